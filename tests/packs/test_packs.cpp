// Level packs from folders and zips: what they are listed as, and what an
// untrusted pack cannot do.
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "brakkel.h"
#include "packs.h"
#include "scratch.h"

namespace {

// The folders on the way are made first, because an ofstream does not make them and would write
// nothing. Binary mode keeps the bytes as given.
void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A zip of the entries (name, bytes), made with the same library the game reads with.
void make_zip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the file exists, so no entries from before
    // can remain.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT_ returns from this helper only; the test that called it goes on.
    ASSERT_TRUE(z);
    for (const auto& [name, bytes] : entries) {
        // The 0 tells libzip not to free the bytes. It does not copy them either, and reads them
        // at zip_close, so entries must live until then, as the caller's reference does.
        zip_source_t* source = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        ASSERT_TRUE(source);
        // The name goes in as given, which lets the tests make archives with names such as
        // "../escape.txt".
        ASSERT_GE(zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // The archive is written to disk here, so an error in writing it shows at this call and not at
    // the ones above.
    ASSERT_EQ(zip_close(z), 0);
}

// Folders are walked but not counted, so empty ones left behind do not show. A folder that is
// missing gives the end iterator at once, and so 0.
size_t files_under(const std::string& folder) {
    size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); ++it)
        n += it->is_regular_file();
    return n;
}

}  // namespace

TEST(PackInfo, ReadsWhatItKnowsAndNothingElse) {
    // A key counts only at the start of its line and with its capital letter. Spaces, tabs and the
    // CR around a value are taken off, and of two lines with one key the later wins. A byte that
    // is not printable ASCII becomes one '?', so \x01\x80 gives two. A name that is too long is
    // cut, not refused, and a missing key leaves its field empty.
    const struct {
        const char* text;
        const char* name;
        const char* author;
        const char* description;
    } cases[] = {
        {"Name: Ice Trials\nAuthor: Ann\nDescription: two cold ones\n", "Ice Trials", "Ann", "two cold ones"},
        {"Name:Tight\r\nAuthor:\t B \r\n", "Tight", "B", ""},
        {"name: lower case\nTitle: not a key\n\"Name: a comment\n", "", "", ""},
        {"Name: first\nName: last wins\n", "last wins", "", ""},
        {"Name: bytes \x01\x80 here\n", "bytes ?? here", "", ""},
        {"Name: 0123456789012345678901234567890123456789012345678901234567890123456789",
         "012345678901234567890123456789012345678901234567890123456789", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const packs::PackInfo info = packs::parse_pack_info(c.text);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.author, c.author);
        EXPECT_EQ(info.description, c.description);
    }
}

// A folder is a pack when its levels run from level001.txt with none
// missing, each a regular file the level loader would read.
TEST(PackFolder, LevelsAndWhatIsWrongWithThem) {
    ScratchDir dir("packs-");
    const auto pack = [&](const char* name) { return dir / name; };
    write(pack("good") + "/pack.txt", "Name: Good One\n");
    write(pack("good") + "/level001.txt", "#");
    write(pack("good") + "/level002.txt", "#");
    // Two digits instead of three: the name does not count as a level, so the pack still has 2 and
    // no problem.
    write(pack("good") + "/level02.txt", "not a level name");
    write(pack("gap") + "/level001.txt", "#");
    // With level 2 missing, the pack is refused as a whole instead of being offered as one level
    // long.
    write(pack("gap") + "/level003.txt", "#");
    write(pack("none") + "/level002.txt", "#");
    write(pack("huge") + "/level001.txt", "#");
    // truncate lengthens the file without its bytes being written, which makes a level one byte
    // too large cheaply. The file must exist already, hence the write before it.
    ASSERT_EQ(truncate((pack("huge") + "/level001.txt").c_str(), MAX_LEVEL_FILE_BYTES + 1), 0);
    write(pack("bigpack") + "/level001.txt", "#");
    write(pack("bigpack") + "/pack.txt", std::string(packs::MAX_INFO_BYTES + 1, 'x'));
    // Writing a file x below level001.txt makes level001.txt itself a folder.
    write(pack("dirlevel") + "/level001.txt/x", "a folder in the level's place");
    write(pack("file.txt"), "not a pack");
    // A pack with a problem has 0 levels, whatever levels its folder holds. Its title falls back
    // to the last part of its path, so there is still something to call it by in a list.
    const struct {
        const char* name;
        int levels;
        const char* problem;
        const char* title;
    } cases[] = {
        {"good", 2, "", "Good One"},
        {"gap", 0, "level002.txt is missing", "gap"},
        {"none", 0, "no level001.txt", "none"},
        {"huge", 0, "level001.txt: is larger than 64 MB", "huge"},
        {"bigpack", 0, "pack.txt: is larger than 16,384 bytes", "bigpack"},
        {"dirlevel", 0, "level001.txt: is a directory, not a file", "dirlevel"},
        {"file.txt", 0, "not a pack: neither a folder nor a .zip", "file.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is where zips are unpacked; a folder is read in place, so it may be
        // empty.
        const packs::Pack p = packs::open_pack(pack(c.name), "");
        EXPECT_EQ(p.problem, c.problem);
        EXPECT_EQ(p.levels, c.levels);
        EXPECT_EQ(packs::pack_title(p), c.title);
    }
    const packs::Pack good = packs::open_pack(pack("good"), "");
    // Levels are numbered from 1. For a folder the file to load and the name in the records are
    // the same path; for a zip they differ, as the next test shows.
    EXPECT_EQ(packs::level_file(good, 2), pack("good") + "/level002.txt");
    EXPECT_EQ(packs::record_name(good, 2), pack("good") + "/level002.txt");
}

// A zip is unpacked into a private folder, its one top folder taken off;
// records name its levels by the zip, wherever it was unpacked.
TEST(PackZip, UnpackedAndNamedByTheZip) {
    ScratchDir dir("packs-");
    // All the entries are below trip/, so that folder is taken off. The music folder beneath it is
    // not the top one and stays.
    make_zip(dir / "trip.zip", {{"trip/pack.txt", "Name: Trip\nAuthor: Zed\n"},
                                {"trip/level001.txt", "#"},
                                {"trip/music/song.ogg", "music"},
                                {"trip/level002.txt", "##"}});
    std::filesystem::create_directory(dir / "root");
    const packs::Pack p = packs::open_pack(dir / "trip.zip", dir / "root");
    ASSERT_EQ(p.problem, "");
    EXPECT_EQ(p.levels, 2);
    EXPECT_EQ(packs::pack_title(p), "Trip");
    EXPECT_EQ(p.info.author, "Zed");
    // rfind at position 0 is a test of the beginning: the pack must lie under root, while the name
    // of its own folder is left open.
    EXPECT_EQ(p.folder.rfind(dir / "root" + "/", 0), 0u) << p.folder;
    EXPECT_TRUE(std::filesystem::is_regular_file(p.folder + "/music/song.ogg"));
    // The name is made from the zip's path and not from p.folder. Records made from one unpacking
    // are therefore found again after another one into a different folder.
    EXPECT_EQ(packs::record_name(p, 1), dir / "trip.zip" + "/level001.txt");

    // Without the top folder, and named after the zip without pack.txt.
    make_zip(dir / "flat.zip", {{"level001.txt", "#"}});
    EXPECT_EQ(packs::pack_title(packs::open_pack(dir / "flat.zip", dir / "root")), "flat");
}

// Nothing a zip holds is written outside its folder, and none can fill the
// disk: the unpacking stops and what it wrote is gone.
TEST(PackZip, HostileZipsSayWhy) {
    ScratchDir dir("packs-");
    // One byte over the limit by itself, so the entry breaks it whatever else is in the archive.
    const std::string zeros(packs::MAX_ZIP_BYTES + 1, '\0');  // packs to some 64 KB
    // The bad name need not be the first one: inner.zip starts with a good entry, and its ".."
    // stands in the middle of a path. A name starting with a dot is refused even without "..". The
    // reason quotes the entry's name as it is in the archive, before any top folder is taken off.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* problem;
    } cases[] = {
        {"up.zip", {{"../escape.txt", "x"}, {"level001.txt", "#"}}, "unsafe name ../escape.txt"},
        {"inner.zip", {{"p/level001.txt", "#"}, {"p/../../escape.txt", "x"}}, "unsafe name p/../../escape.txt"},
        {"absolute.zip", {{"/tmp/escape.txt", "x"}}, "unsafe name /tmp/escape.txt"},
        {"hidden.zip", {{".profile", "x"}}, "unsafe name .profile"},
        {"deep.zip", {{"a/b/c/level001.txt", "#"}}, "holds folders within folders"},
        {"bomb.zip", {{"level001.txt", "#"}, {"music/zeros.it", zeros}}, "unpacks to more than 64 MB"},
    };
    // The cases share one root, so the count after the loop covers what any of them left behind.
    std::filesystem::create_directory(dir / "root");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_zip(dir / c.name, c.entries);
        const packs::Pack p = packs::open_pack(dir / c.name, dir / "root");
        EXPECT_EQ(p.problem, c.problem);
        EXPECT_EQ(p.levels, 0);
    }
    // From a folder directly in root, one step up lands in root, where the count below would find
    // the file, and two steps up land here in dir.
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/escape.txt"));
    EXPECT_EQ(files_under(dir / "root"), 0u) << "what a refused zip unpacked is removed";

    // The first two letters are those of a zip, but there is no archive behind them. Only the
    // start of the reason is compared, since what follows says how the reading failed.
    write(dir / "fake.zip", "PK not really");
    EXPECT_EQ(packs::open_pack(dir / "fake.zip", dir / "root").problem.rfind("not a zip that can be read: ", 0), 0u);
}

TEST(PackFolders, FoundInOrderPassingOverWhatIsNoPack) {
    ScratchDir dir("packs-");
    // b-pack is made before a-pack, so the expected order is that of the names and not that in
    // which they were made.
    write(dir / "mine/b-pack/level001.txt", "#");
    write(dir / "mine/a-pack/level001.txt", "#");
    // This folder holds a good level and is passed over only for the dot in its name.
    write(dir / "mine/.hidden/level001.txt", "#");
    write(dir / "mine/notes.txt", "not a pack");
    write(dir / "data/c-pack/level001.txt", "#");
    make_zip(dir / "mine/z.zip", {{"level001.txt", "#"}});
    std::filesystem::create_directory(dir / "root");
    // The folders are searched in the order given and sorted one by one, which is why c-pack comes
    // after z. One that does not exist is passed over without an error, as is a plain file such as
    // notes.txt, for which open_pack would give a problem.
    const std::vector<packs::Pack> found =
        packs::find_packs({dir / "mine", dir / "nowhere", dir / "data"}, dir / "root");
    std::vector<std::string> titles;
    for (const packs::Pack& p : found) titles.push_back(packs::pack_title(p));
    EXPECT_EQ(titles, (std::vector<std::string>{"a-pack", "b-pack", "z", "c-pack"}));
}
