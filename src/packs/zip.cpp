// Unpacking a pack's zip with libzip, within limits: names checked before
// anything is written, sizes counted as the bytes come out.
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "packs.h"

namespace packs {

namespace {

// Unpacks a zip into a new folder and looks after the run's own folder for such unpacking.
// unpack_zip has zip_entries check the files' names before the folder is made, then calls
// write_entry for each file, with one total of bytes running through them all. A failure gives its
// reason in `why`, and one during the writing has the folder removed again. unpack_root and
// remove_unpacked share `root`, which is empty while there is no such folder.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

bool plain_part(const std::string& part) {
    // The leading dot rules out "." and ".." along with hidden names.
    if (part.empty() || part[0] == '.' || part.size() > 100) return false;
    for (unsigned char c : part)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-' && c != ' ') return false;
    return true;
}

// Empty parts are kept so that plain_part can refuse them: "/a/b" gives "", "a" and "b".
std::vector<std::string> parts_of(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(name.substr(start, slash - start));
    parts.push_back(name.substr(start));
    return parts;
}

// A result other than 0 ends nftw's walk, so the first entry that cannot be removed stops the
// removal.
int remove_entry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// FTW_DEPTH gives a folder after its contents, as remove needs it empty; FTW_PHYS has links
// removed themselves and not followed.
void remove_tree(const std::string& folder) { nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

struct Entry {
    zip_uint64_t index;
    std::vector<std::string> parts;
};

// The file entries, their names checked; one top folder holding them all
// is taken off.
bool zip_entries(zip_t* z, std::vector<Entry>& entries, std::string& why) {
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count < 0 || count > MAX_ZIP_ENTRIES) {
        why = "holds more than " + std::to_string(MAX_ZIP_ENTRIES) + " files";
        return false;
    }
    for (zip_int64_t i = 0; i < count; i++) {
        const char* raw = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // A name that cannot be had becomes "", whose single empty part is refused below.
        const std::string name = raw ? raw : "";
        if (!name.empty() && name.back() == '/') continue;  // a folder: made as its files need it
        std::vector<std::string> parts = parts_of(name);
        for (const std::string& part : parts)
            if (!plain_part(part)) {
                why = "unsafe name " + name.substr(0, 80);
                return false;
            }
        entries.push_back({static_cast<zip_uint64_t>(i), std::move(parts)});
    }
    bool oneTop = !entries.empty();
    // "ice/pack.txt" and "ice/level001.txt" share the top folder "ice"; one file beside that
    // folder is enough to keep it.
    for (const Entry& e : entries) oneTop = oneTop && e.parts.size() >= 2 && e.parts[0] == entries[0].parts[0];
    for (Entry& e : entries) {
        if (oneTop) e.parts.erase(e.parts.begin());
        // Tested after the top folder is off: "ice/a/b.txt" passes as "a/b.txt", but is refused
        // where "ice" stays.
        if (e.parts.size() > 2) {
            why = "holds folders within folders";
            return false;
        }
    }
    return true;
}

bool write_entry(zip_t* z, const Entry& e, const std::string& folder, size_t& total, std::string& why) {
    std::string path = folder;
    for (size_t i = 0; i < e.parts.size(); i++) {
        path += "/" + e.parts[i];
        // Only the parts before the last are folders, and an earlier entry may have made one
        // already.
        if (i + 1 < e.parts.size() && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            why = "cannot make " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    const std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(z, e.index, 0));
    if (!in) {
        why = std::string("cannot read it: ") + zip_strerror(z);
        return false;
    }
    // O_EXCL makes a name that comes twice in the zip fail instead of overwriting the first file.
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        why = "cannot unpack " + path.substr(folder.size() + 1) + ": " + std::strerror(errno);
        return false;
    }
    char buffer[64 << 10];
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            why = std::string("cannot read it: ") + zip_file_strerror(in.get());
            ok = false;
            break;
        }
        if (got == 0) break;
        total += static_cast<size_t>(got);
        // Tested before the write, with earlier files included in `total`, so no more than the
        // limit reaches the disk.
        if (total > MAX_ZIP_BYTES) {
            why = "unpacks to more than " + std::to_string(MAX_ZIP_BYTES >> 20) + " MB";
            ok = false;
            break;
        }
        // A short write counts as a failure too; the part already written goes when unpack_zip
        // removes the folder.
        if (write(out, buffer, static_cast<size_t>(got)) != got) {
            why = "cannot unpack it: " + std::string(std::strerror(errno));
            ok = false;
            break;
        }
    }
    close(out);
    return ok;
}

std::string root;

}  // namespace

bool unpack_zip(const std::string& zip, const std::string& folder, std::string& why) {
    int error = 0;
    const std::unique_ptr<zip_t, ZipCloser> z(zip_open(zip.c_str(), ZIP_RDONLY, &error));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        why = std::string("not a zip that can be read: ") + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    std::vector<Entry> entries;
    if (!zip_entries(z.get(), entries, why)) return false;
    // This fails when the folder exists, so remove_tree below only ever takes away a folder made
    // by this call.
    if (mkdir(folder.c_str(), 0700) != 0) {
        why = "cannot make " + folder + ": " + std::strerror(errno);
        return false;
    }
    size_t total = 0;
    for (const Entry& e : entries)
        if (!write_entry(z.get(), e, folder, total, why)) {
            remove_tree(folder);
            return false;
        }
    return true;
}

std::string unpack_root(std::string& why) {
    if (!root.empty()) return root;
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over for /tmp. mkdtemp replaces the X's in place and makes the
    // folder open to its owner only.
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/brakkel-packs-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        why = "cannot make a folder to unpack packs in: " + std::string(std::strerror(errno));
        return "";
    }
    root = pattern;
    static bool removedAtExit = false;
    // Registered once, though `root` may be made again after a removal. At exit the handler runs
    // before `root` is destroyed, as `root` was constructed earlier.
    if (!removedAtExit) std::atexit(remove_unpacked);
    removedAtExit = true;
    return root;
}

void remove_unpacked() {
    // Makes a second call harmless and keeps an empty path from remove_tree.
    if (root.empty()) return;
    remove_tree(root);
    root.clear();
}

}  // namespace packs
