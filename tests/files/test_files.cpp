// The bounded reader and the atomic save, against the files a careless or a
// hostile folder can hold: directories, named pipes, devices, symlinks,
// read-only files and folders, a full disk, and a kill in the middle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "files.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// Here dir / name yields a string, while dir.path is a filesystem path.
struct TempDir : ScratchDir {
    TempDir() : ScratchDir("brakkel-files-") {}
};

// The stream is a temporary, so it is flushed and closed at the end of the statement: the bytes
// are in the file before put returns.
void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Reads through the code under test, with a limit of 16 MiB, far above the largest file here (300
// KiB). A failed read is recorded with its reason and the test goes on.
std::string got(const std::string& path) {
    std::string bytes;
    const files::ReadResult read = files::read_file(path, 1 << 24, bytes);
    EXPECT_TRUE(read.ok) << path << ": " << read.why;
    return bytes;
}

mode_t mode_of(const std::string& path) {
    struct stat st{};
    // lstat looks at the link itself, so a target swapped for a symlink would show the link's
    // mode, not that of the file behind it.
    lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Every entry of the folder but the names given: what a save left behind.
std::vector<std::string> leftovers(const fs::path& dir, std::initializer_list<std::string> expected) {
    // Directory iteration skips . and .. but lists other dot names, as it must to find temporaries
    // such as .level.txt.saving-PID-0. Subfolders are not entered, and the order is unspecified.
    std::vector<std::string> extra;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) extra.push_back(name);
    }
    return extra;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

TEST(BoundedRead, OnlyRegularFilesWithinTheLimit) {
    TempDir dir;
    put(dir / "level.txt", "####\n");
    // 101 bytes here and 100 in the next file lie on both sides of the limit: exactly 100 must
    // still be read.
    put(dir / "big.txt", std::string(101, 'x'));
    put(dir / "just.txt", std::string(100, 'x'));
    // Nobody opens the other end, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "level.txt", dir / "link.txt");
    const struct {
        std::string path;
        bool ok, missing;
        const char* why;
    } cases[] = {
        {dir / "level.txt", true, false, ""},
        {dir / "link.txt", true, false, ""},
        {dir / "just.txt", true, false, ""},
        {dir / "big.txt", false, false, "is larger than 100 bytes"},
        {dir.path.string(), false, false, "is a directory, not a file"},
        {dir / "pipe", false, false, "is a named pipe, not a file"},  // and does not wait for a writer
        {"/dev/zero", false, false, "is a device, not a file"},
        {dir / "none.txt", false, true, "No such file or directory"},
        {dir / "level.txt/x", false, true, "Not a directory"},
    };
    for (const auto& c : cases) {
        // Starts out filled, so that the check after a failure shows that read_file emptied it.
        std::string bytes = "old";
        const files::ReadResult r = files::read_file(c.path, 100, bytes);
        EXPECT_EQ(r.ok, c.ok) << c.path;
        // missing covers an absent name and also a path that runs through a plain file
        // (level.txt/x), but not things that exist and are refused.
        EXPECT_EQ(r.missing, c.missing) << c.path;
        EXPECT_EQ(r.why, c.why) << c.path;
        EXPECT_EQ(files::check_file(c.path, 100).why, c.why) << c.path << ": the check without the reading";
        if (!c.ok) {
            EXPECT_EQ(bytes, "") << c.path;
        }
    }
    std::string bytes;
    EXPECT_TRUE(files::read_file_start(dir / "big.txt", 100, bytes).ok);
    EXPECT_EQ(bytes, std::string(100, 'x')) << "the start of a longer file";
    // bytes still holds 100 x's, so this also shows that a read replaces old contents instead of
    // adding to them.
    EXPECT_TRUE(files::read_file(dir / "level.txt", 100, bytes).ok);
    EXPECT_EQ(bytes, "####\n");
}

TEST(BoundedRead, AnUnreadableFileSaysSo) {
    TempDir dir;
    put(dir / "secret.txt", "x");
    ASSERT_EQ(chmod((dir / "secret.txt").c_str(), 0), 0);
    // Others need search permission on the folder; without it the same "Permission denied" could
    // come from the path and not from the file.
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    // Root bypasses file modes, so the refusal shows only without its privileges. The file exists,
    // hence missing must stay false.
    expect_as_unprivileged([&] {
        std::string bytes;
        const files::ReadResult r = files::read_file(dir / "secret.txt", 100, bytes);
        return !r.ok && !r.missing && r.why == "Permission denied";
    });
}

// 64 << 20 is a whole number of MiB and is said in MB; 1234567 is no multiple of 1,048,576 and is
// spelled out in bytes with commas.
TEST(BoundedRead, LimitsAsMessagesSayThem) {
    EXPECT_EQ(files::size_text(size_t{1} << 20), "1 MB");
    EXPECT_EQ(files::size_text(size_t{64} << 20), "64 MB");
    EXPECT_EQ(files::size_text(1234567), "1,234,567 bytes");
    EXPECT_EQ(files::size_text(100), "100 bytes");
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

TEST(AtomicSave, KeepsPermissionsAndRefusesReadOnlyFiles) {
    TempDir dir;
    // umask returns the old mask only while setting a new one, so it is set and put straight back.
    // With 022 a new file should get 0666 & ~022 = 0644.
    const mode_t mask = umask(022);
    umask(mask);
    const struct {
        const char* what;
        mode_t before;  // 0: no file yet
        bool saved;
        mode_t after;
    } cases[] = {
        {"a new file", 0, true, static_cast<mode_t>(0666 & ~mask)},
        {"a private file", 0600, true, 0600},
        {"a shared file", 0664, true, 0664},
        {"a read-only file", 0444, false, 0444},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "level.txt";
        std::remove(path.c_str());
        if (c.before) {
            put(path, "old");
            // The mode is set after creation because the umask trims what creation asks for: under
            // 022 a file cannot be created as 0664.
            ASSERT_EQ(chmod(path.c_str(), c.before), 0);
        }
        std::string why;
        // A rename over a 0444 file needs write permission only on the folder, so refusing a
        // read-only target has to be the save's own decision.
        EXPECT_EQ(files::save_file(path, "new", why), c.saved) << c.what << ": " << why;
        EXPECT_EQ(got(path), c.saved ? "new" : "old") << c.what;
        EXPECT_EQ(mode_of(path), c.after) << c.what;
        EXPECT_EQ(why, c.saved ? "" : "is read-only") << c.what;
        EXPECT_EQ(leftovers(dir.path, {"level.txt"}), std::vector<std::string>{}) << c.what;
    }
}

TEST(AtomicSave, ASymlinkedTargetIsWrittenThroughAndStays) {
    TempDir dir;
    fs::create_directory(dir.path / "real");
    put(dir / "real/level.txt", "old");
    // A relative link target is resolved from the link's own folder, not the working directory.
    // The chain is link2.txt to link.txt to real/level.txt.
    fs::create_symlink("real/level.txt", dir.path / "link.txt");
    fs::create_symlink("link.txt", dir.path / "link2.txt");
    std::string why;
    ASSERT_TRUE(files::save_file(dir / "link2.txt", "new", why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir.path / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "link2.txt"));
    EXPECT_EQ(got(dir / "real/level.txt"), "new");
    EXPECT_EQ(leftovers(dir.path / "real", {"level.txt"}), std::vector<std::string>{});

    // A link to nothing yet makes the file it names.
    fs::create_symlink("real/new.txt", dir.path / "dangling.txt");
    ASSERT_TRUE(files::save_file(dir / "dangling.txt", "made", why)) << why;
    EXPECT_EQ(got(dir / "real/new.txt"), "made");

    // The link names itself, so following it can never reach a file.
    fs::create_symlink("loop.txt", dir.path / "loop.txt");
    EXPECT_FALSE(files::save_file(dir / "loop.txt", "x", why));
    EXPECT_EQ(why, "Too many levels of symbolic links");
}

// Someone who may write the folder plants symlinks at the temporary's names,
// to make the save write through them into another file.
TEST(AtomicSave, PlantedSymlinksAreNeverFollowed) {
    TempDir dir;
    put(dir / "level.txt", "old");
    put(dir / "victim.txt", "precious");
    // Takes the names of attempts 0 to TEMPORARY_ATTEMPTS - 1, so the save runs out of them.
    // Exclusive creation fails on an existing symlink without following it, hence the File exists
    // below.
    for (int i = 0; i < files::TEMPORARY_ATTEMPTS; i++)
        fs::create_symlink(dir / "victim.txt", files::temporary_name(dir / "level.txt", i));
    std::string why;
    EXPECT_FALSE(files::save_file(dir / "level.txt", "new", why));
    EXPECT_EQ(why, "cannot make a file in " + dir.path.string() + ": File exists");
    EXPECT_EQ(got(dir / "victim.txt"), "precious");
    EXPECT_EQ(got(dir / "level.txt"), "old");

    // With one name free the save takes it, and the links stay links.
    fs::remove(files::temporary_name(dir / "level.txt", 57));
    // 57 must lie below TEMPORARY_ATTEMPTS, or the freed name would not be tried. Removing it took
    // away the link, not victim.txt.
    ASSERT_TRUE(files::save_file(dir / "level.txt", "new", why)) << why;
    EXPECT_EQ(got(dir / "level.txt"), "new");
    EXPECT_EQ(got(dir / "victim.txt"), "precious");
    EXPECT_TRUE(fs::is_symlink(files::temporary_name(dir / "level.txt", 0)));
}

TEST(AtomicSave, NotAFileOrNoPlaceToWrite) {
    TempDir dir;
    fs::create_directory(dir.path / "sub");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(files::save_file(dir / "sub", "x", why));
    EXPECT_EQ(why, "is a directory, not a file");
    EXPECT_FALSE(files::save_file(dir / "pipe", "x", why));
    EXPECT_EQ(why, "is a named pipe, not a file");
    EXPECT_FALSE(files::save_file(dir / "none/level.txt", "x", why));
    EXPECT_EQ(why, "cannot make a file in " + (dir / "none") + ": No such file or directory");

    // A read-only folder: nothing is made in it, nothing is left.
    fs::create_directory(dir.path / "shut");
    put(dir / "shut/level.txt", "old");
    // The file itself is writable by all, which leaves the folder's 0555 as the only thing that
    // can refuse: it allows listing and entering, but no new names.
    ASSERT_EQ(chmod((dir / "shut/level.txt").c_str(), 0666), 0);
    ASSERT_EQ(chmod((dir / "shut").c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    expect_as_unprivileged([&] {
        std::string why;
        return !files::save_file(dir / "shut/level.txt", "new", why) &&
               why == "cannot make a file in " + (dir / "shut") + ": Permission denied";
    });
    EXPECT_EQ(got(dir / "shut/level.txt"), "old");
    EXPECT_EQ(leftovers(dir.path / "shut", {"level.txt"}), std::vector<std::string>{});
}

TEST(AtomicSave, AFullDiskKeepsTheOldFile) {
    TempDir dir;
    const std::string disk = dir / "disk";
    fs::create_directory(disk);
    // Mounting needs privileges that a test run may lack, so a refusal skips the test instead of
    // failing it.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "): the full disk is not tried";
    put(disk + "/level.txt", "old");
    std::string why;
    const bool saved = files::save_file(disk + "/level.txt", std::string(200 * 1024, '#'), why);
    // The results are gathered before umount, which takes the files with it, and checked after, so
    // that the mount is gone when dir is destroyed.
    const std::string after = got(disk + "/level.txt");
    const std::vector<std::string> extra = leftovers(disk, {"level.txt"});
    umount(disk.c_str());
    EXPECT_FALSE(saved);
    EXPECT_EQ(why, "cannot be written: No space left on device");
    EXPECT_EQ(after, "old");
    EXPECT_EQ(extra, std::vector<std::string>{});
}

// A save killed at any moment leaves the target whole: the old version or the new.
TEST(AtomicSave, AKillDuringSavesLeavesOneWholeVersion) {
    TempDir dir;
    const std::string path = dir / "level.txt";
    // The versions differ in length and letter, so a cut file or a mix of both equals neither.
    const std::string a(300 * 1024, 'a');
    const std::string b(200 * 1024, 'b');
    put(path, a);
    for (int round = 0; round < 30; round++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only a signal ends this loop, so the child never goes on into the parent's part of
            // the test. The target starts as a, so i = 0 writes b and each completed save changes
            // the file.
            for (int i = 0;; i++) {
                std::string why;
                files::save_file(path, i % 2 ? a : b, why);
            }
        }
        // The delay grows from 0.5 ms in round 0 to 38.2 ms in round 29 (500 + 1300 * 29
        // microseconds), to hit different moments of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 1300 * round));
        kill(child, SIGKILL);
        // Once the child is reaped no write of its can follow the read below, and its process id
        // no longer exists, as a zombie's still would.
        waitpid(child, nullptr, 0);
        const std::string now = got(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
    // What the killed saves left behind goes with the next save.
    std::string why;
    ASSERT_TRUE(files::save_file(path, "last", why)) << why;
    EXPECT_EQ(leftovers(dir.path, {"level.txt"}), std::vector<std::string>{});
}

// A temporary of a process that has ended is removed; one of a running
// process is left to it.
TEST(AtomicSave, StaleTemporariesAreRemovedAndNeverRead) {
    TempDir dir;
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    // Reaping frees the id, which is what makes a temporary named after it stale.
    waitpid(gone, nullptr, 0);
    const std::string stale = dir / (".level.txt.saving-" + std::to_string(gone) + "-0");
    // The parent of the test program is a running process other than this one, so its temporary
    // must be spared.
    const std::string running = dir / (".level.txt.saving-" + std::to_string(getppid()) + "-0");
    const std::string other = dir / ".other.txt.saving-1-0";
    put(stale, "stale");
    put(running, "running");
    put(other, "another file's");
    put(dir / "level.txt", "old");
    std::string why;
    ASSERT_TRUE(files::save_file(dir / "level.txt", "new", why)) << why;
    EXPECT_EQ(got(dir / "level.txt"), "new");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other));
}

// The recorder's way: the temporary is made first, written later, and
// dropped on a failure or when the session ends without a demo.
TEST(AtomicSave, InStepsAndAbandoned) {
    TempDir dir;
    put(dir / "play.demo", "old demo");
    {
        // Never finished: leaving the block destroys save, and that alone must remove the
        // temporary and leave play.demo untouched.
        files::PendingSave save;
        std::string why;
        ASSERT_TRUE(files::begin_save(dir / "play.demo", save, why)) << why;
        EXPECT_EQ(leftovers(dir.path, {"play.demo"}).size(), 1u) << "the temporary is there";
        ASSERT_TRUE(files::write_save(save, "new ", 4, why));
        EXPECT_EQ(got(dir / "play.demo"), "old demo") << "until it is finished";
    }
    EXPECT_EQ(got(dir / "play.demo"), "old demo");
    EXPECT_EQ(leftovers(dir.path, {"play.demo"}), std::vector<std::string>{});

    files::PendingSave save;
    std::string why;
    ASSERT_TRUE(files::begin_save(dir / "play.demo", save, why)) << why;
    // Writes add up in order: the 4 bytes here and the 4 of the next call give "new demo".
    ASSERT_TRUE(files::write_save(save, "new ", 4, why));
    ASSERT_TRUE(files::write_save(save, "demo", 4, why));
    ASSERT_TRUE(files::finish_save(save, why)) << why;
    EXPECT_EQ(got(dir / "play.demo"), "new demo");
    EXPECT_FALSE(files::finish_save(save, why)) << "once only";
}

}  // namespace
