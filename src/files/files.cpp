// The bounded reader and the atomic save.
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace files {

namespace {

constexpr int MAX_LINKS = 40;  // the kernel's own limit on a chain of symlinks

std::string error_text(int error) { return std::strerror(error); }

// What a name that is not a regular file is, for a message.
std::string not_regular(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

ReadResult failed(int error) {
    ReadResult r;
    r.missing = error == ENOENT || error == ENOTDIR;
    r.why = error_text(error);
    return r;
}

ReadResult refused(std::string why) {
    ReadResult r;
    r.why = std::move(why);
    return r;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// Opens a regular file of at most `limit` bytes (of any size unless
// `whole`). The name is looked at before it is opened, so that opening
// cannot block on a named pipe or wake a device; then what was opened is
// looked at again, in case the name changed in between.
ReadResult open_regular(const std::string& path, size_t limit, bool whole, int& fd, struct stat& st) {
    fd = -1;
    if (stat(path.c_str(), &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return refused(not_regular(st.st_mode));
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    if (fstat(fd, &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return refused(not_regular(st.st_mode));
    if (whole && static_cast<unsigned long long>(st.st_size) > limit)
        return refused("is larger than " + size_text(limit));
    ReadResult r;
    r.ok = true;
    return r;
}

ReadResult read_regular(const std::string& path, size_t limit, bool whole, std::string& bytes) {
    bytes.clear();
    struct stat st;
    Fd file{-1};
    const ReadResult opened = open_regular(path, limit, whole, file.fd, st);
    if (!opened.ok) return opened;

    // The file may grow while it is read: reading stops one byte past the
    // limit either way.
    const size_t expected = static_cast<size_t>(st.st_size) < limit ? static_cast<size_t>(st.st_size) : limit;
    bytes.resize(expected + 1);
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() > limit) break;
            bytes.resize(bytes.size() * 2 < limit + 1 ? bytes.size() * 2 : limit + 1);
        }
        const ssize_t n = read(file.fd, &bytes[have], bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            bytes.clear();
            return failed(error);
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    if (have > limit) {
        if (whole) {
            bytes.clear();
            return refused("is larger than " + size_text(limit));
        }
        have = limit;
    }
    bytes.resize(have);
    return opened;
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once its symlinks are followed; it need not exist.
bool follow_links(const std::string& path, std::string& target, std::string& why) {
    target = path;
    for (int hop = 0; hop <= MAX_LINKS; hop++) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;
            why = error_text(errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(target.c_str(), &link[0], link.size());
        if (n < 0 || static_cast<size_t>(n) >= link.size()) {
            why = n < 0 ? error_text(errno) : "is a symlink that changed while it was read";
            return false;
        }
        link.resize(static_cast<size_t>(n));
        target = link[0] == '/' ? link : folder_of(target) + "/" + link;
    }
    why = error_text(ELOOP);
    return false;
}

// Temporaries left by a process that has ended (a crash, a kill during a
// save) are removed; those of a running process are its own business.
void remove_stale_temporaries(const std::string& target) {
    const std::string folder = folder_of(target);
    const std::string prefix = "." + name_of(target) + ".saving-";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
}

bool fail_save(PendingSave& save, std::string& why, const std::string& what) {
    why = what;
    abandon_save(save);
    return false;
}

}  // namespace

ReadResult read_file(const std::string& path, size_t limit, std::string& bytes) {
    return read_regular(path, limit, true, bytes);
}

ReadResult read_file_start(const std::string& path, size_t limit, std::string& bytes) {
    return read_regular(path, limit, false, bytes);
}

ReadResult check_file(const std::string& path, size_t limit) {
    struct stat st;
    Fd file{-1};
    return open_regular(path, limit, true, file.fd, st);
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string size_text(size_t bytes) {
    constexpr size_t MB = 1 << 20;
    if (bytes >= MB && bytes % MB == 0) return std::to_string(bytes / MB) + " MB";
    std::string digits = std::to_string(bytes);
    for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
    return digits + " bytes";
}

std::string temporary_name(const std::string& target, int attempt) {
    return folder_of(target) + "/." + name_of(target) + ".saving-" + std::to_string(getpid()) + "-" +
           std::to_string(attempt);
}

PendingSave::~PendingSave() { abandon_save(*this); }

bool begin_save(const std::string& path, PendingSave& save, std::string& why) {
    abandon_save(save);
    if (!follow_links(path, save.target, why)) return false;
    struct stat st;
    const bool exists = stat(save.target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        why = not_regular(st.st_mode);
        return false;
    }
    // The write bits decide, for root too: a file made read-only is not
    // replaced behind its owner's back.
    if (exists && ((st.st_mode & 0222) == 0 || access(save.target.c_str(), W_OK) != 0)) {
        why = "is read-only";
        return false;
    }
    remove_stale_temporaries(save.target);

    // O_EXCL with O_NOFOLLOW: a name planted in the folder, a symlink
    // above all, is never opened; the next name is tried instead.
    int error = 0;
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; attempt++) {
        const std::string name = temporary_name(save.target, attempt);
        save.fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exists ? 0600 : 0666);
        if (save.fd >= 0) {
            save.temporary = name;
            break;
        }
        error = errno;
        if (error != EEXIST) break;
    }
    if (save.fd < 0) {
        why = "cannot make a file in " + folder_of(save.target) + ": " + error_text(error);
        return false;
    }
    if (exists) {
        if (fchmod(save.fd, st.st_mode & 07777) != 0)
            return fail_save(save, why, "cannot keep its permissions: " + error_text(errno));
        // Only root can give a file away: anyone else saves as its new owner.
        if (st.st_uid != geteuid() || st.st_gid != getegid()) {
            [[maybe_unused]] const bool givenBack = fchown(save.fd, st.st_uid, st.st_gid) == 0;
        }
    }
    return true;
}

bool write_save(PendingSave& save, const char* data, size_t size, std::string& why) {
    if (save.fd < 0) {
        why = "is not being saved";
        return false;
    }
    while (size > 0) {
        const ssize_t n = write(save.fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail_save(save, why, "cannot be written: " + error_text(n < 0 ? errno : ENOSPC));
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool finish_save(PendingSave& save, std::string& why) {
    if (save.fd < 0) {
        why = "is not being saved";
        return false;
    }
    if (fsync(save.fd) != 0) return fail_save(save, why, "cannot be written: " + error_text(errno));
    const int fd = save.fd;
    save.fd = -1;
    if (close(fd) != 0) return fail_save(save, why, "cannot be written: " + error_text(errno));
    if (rename(save.temporary.c_str(), save.target.c_str()) != 0)
        return fail_save(save, why, "cannot be replaced: " + error_text(errno));
    save.temporary.clear();
    // The rename is only lasting once the folder is on the disk too.
    const Fd folder{open(folder_of(save.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0 && fsync(folder.fd) != 0 && errno != EINVAL && errno != EROFS) {
        why = "was written, but its folder cannot be synced: " + error_text(errno);
        return false;
    }
    return true;
}

void abandon_save(PendingSave& save) {
    if (save.fd >= 0) close(save.fd);
    save.fd = -1;
    if (!save.temporary.empty()) unlink(save.temporary.c_str());
    save.temporary.clear();
}

bool save_file(const std::string& path, const std::string& bytes, std::string& why) {
    PendingSave save;
    return begin_save(path, save, why) && write_save(save, bytes.data(), bytes.size(), why) &&
           finish_save(save, why);
}

}  // namespace files
