// The saved settings and progress: what is written reads back the same, a
// value out of its range keeps its default, a file that makes no sense is
// set aside, bindings never clash, and the files go where XDG says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "save.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;
using save::PlayAction;

// Gives the scratch folders of these tests one name prefix, so that a test only has to declare a
// TempDir.
struct TempDir : ScratchDir {
    TempDir() : ScratchDir("brakkel-save-") {}
};

// A file that cannot be opened gives an empty string, the same as an empty file. A test that must
// tell them apart asks fs::exists as well.
std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary and closes at the end of the statement, so the text is in the file
// before the next line runs. The folder must exist.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Reads the text over the defaults. A line that is refused leaves its default in place, so callers
// can compare the result with default_settings() and find in notes what was said.
save::Settings parsed_settings(const std::string& text, std::vector<std::string>& notes) {
    save::Settings s = save::default_settings();
    EXPECT_TRUE(save::parse_settings(text, s, notes)) << text;
    return s;
}

// Compares field by field. A field added to Settings must be added here too, or the round trip
// would not notice that it is lost.
bool same(const save::Settings& a, const save::Settings& b) {
    return a.musicVolume == b.musicVolume && a.soundVolume == b.soundVolume && a.fullscreen == b.fullscreen &&
           a.scale == b.scale && a.renderer == b.renderer && a.fillScreen == b.fillScreen && a.keys == b.keys &&
           a.padButtons == b.padButtons;
}

// Slots count from 0 here and from 1 in the file: "key.left.2" is slot 1. The reference points
// into s, so s must outlive it.
const std::string& key(const save::Settings& s, PlayAction a, int slot) {
    return s.keys[static_cast<size_t>(a)][static_cast<size_t>(slot)];
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

TEST(Settings, RoundTripsAtEveryLimit) {
    save::Settings s = save::default_settings();
    const std::string plain = save::format_settings(s);
    std::vector<std::string> notes;
    EXPECT_TRUE(same(parsed_settings(plain, notes), s));
    EXPECT_EQ(notes, std::vector<std::string>{});

    PlayAction clash;
    using save::Renderer;
    // The values stand at both ends of their ranges, 0 and 10 for the volumes and 0 and 16 for the
    // scale, and cover the three renderers. s is carried from round to round, so from the second
    // on each bind repeats what the action already has, and must still succeed.
    for (const auto& [music, sound, full, scale, renderer, fill] :
         {std::tuple{0, 10, true, 16, Renderer::software, true}, std::tuple{10, 0, false, 1, Renderer::opengl, false},
          std::tuple{5, 5, true, 0, Renderer::automatic, true}}) {
        s.musicVolume = music;
        s.soundVolume = sound;
        s.fullscreen = full;
        s.scale = scale;
        s.renderer = renderer;
        s.fillScreen = fill;
        // Thirty-two characters is the longest name allowed; one of thirty-three is refused
        // further down.
        ASSERT_TRUE(save::bind_key(s, PlayAction::jump, 1, "a key of thirty-two characters!!", clash));
        // The file then has "key.skip.1 = =", so the line must be split at its first '=' and the
        // rest taken as the value.
        ASSERT_TRUE(save::bind_key(s, PlayAction::skip, 0, "=", clash));
        ASSERT_TRUE(save::bind_pad_button(s, PlayAction::skip, save::MAX_PAD_BUTTON, clash));
        // An action without a button has to be written as such. If its line were left out, reading
        // would bring the default button back.
        ASSERT_TRUE(save::bind_pad_button(s, PlayAction::left, save::NO_BUTTON, clash));
        // The slot is cleared directly because bind_key refuses an empty name. Like the missing
        // button, an empty slot must not come back as its default key.
        s.keys[static_cast<size_t>(PlayAction::up)][0].clear();
        const save::Settings again = parsed_settings(save::format_settings(s), notes);
        EXPECT_TRUE(same(again, s)) << save::format_settings(s) << "\n---\n" << save::format_settings(again);
        EXPECT_EQ(notes, std::vector<std::string>{});
    }
}

// A file's bindings replace the defaults before any is bound: the order of
// its lines does not matter.
TEST(Settings, BindingsReadTheSameInAnyOrder) {
    // By default space is jump's key and 2 is jump's button. The first text gives both away before
    // the lines that move jump to w and 5. Checked one by one against the defaults, those lines
    // would clash; taken together they do not.
    for (const char* text : {"version = 1\nkey.left.2 = space\nkey.jump.1 = w\npad.bomb = 2\npad.jump = 5\n",
                             "version = 1\npad.jump = 5\nkey.jump.1 = w\npad.bomb = 2\nkey.left.2 = space\n"}) {
        std::vector<std::string> notes;
        const save::Settings s = parsed_settings(text, notes);
        // A clash would be reported here, so an empty list shows that no line was skipped.
        EXPECT_EQ(notes, std::vector<std::string>{}) << text;
        EXPECT_EQ(key(s, PlayAction::left, 1), "space") << text;
        EXPECT_EQ(key(s, PlayAction::jump, 0), "w") << text;
        EXPECT_EQ(s.padButtons[static_cast<size_t>(PlayAction::bomb)], 2) << text;
        EXPECT_EQ(s.padButtons[static_cast<size_t>(PlayAction::jump)], 5) << text;
    }
}

TEST(Settings, BadValuesKeepTheirDefaultsAndUnknownLinesAreSkipped) {
    const std::string text =
        "# written by hand\n"
        "version = 1\n"
        "music_volume = 11\n"
        "sound_volume = -1\n"
        "fullscreen = maybe\n"
        "scale = 17\n"
        "renderer = direct3d\n"
        "fill_screen = 1\n"
        "colour = blue\n"
        "key.fly.1 = f\n"
        "key.jump.3 = f\n"
        "key.jump.2 = left\n"
        "key.bomb.2 = \x01\n"
        "pad.jump = 32\n"
        "pad.bomb = 2\n"
        "no equals sign\n"
        "\n"
        "sound_volume = 3\n";
    std::vector<std::string> notes;
    const save::Settings s = parsed_settings(text, notes);
    const save::Settings d = save::default_settings();
    EXPECT_EQ(s.musicVolume, d.musicVolume);
    EXPECT_EQ(s.soundVolume, 3) << "a later good line is taken";
    EXPECT_EQ(s.fullscreen, d.fullscreen);
    EXPECT_EQ(s.scale, d.scale);
    EXPECT_EQ(s.renderer, d.renderer);
    EXPECT_EQ(s.fillScreen, d.fillScreen);
    // left is still left's key, as no line here moves it, so "key.jump.2 = left" is a clash and
    // not a change.
    EXPECT_EQ(s.keys, d.keys);
    // The two pad lines hang together: 32 is out of range, so jump keeps its button 2, and that is
    // why "pad.bomb = 2" clashes on the next line.
    EXPECT_EQ(s.padButtons, d.padButtons);
    // The notes come in the order of the lines, even though bindings are settled together. A note
    // quotes its line as written, and its end tells whether a default was kept or the line
    // skipped.
    const std::vector<std::string> expected = {
        "line 3: music_volume = 11: not a value it can have: the default is kept",
        "line 4: sound_volume = -1: not a value it can have: the default is kept",
        "line 5: fullscreen = maybe: not a value it can have: the default is kept",
        "line 6: scale = 17: not a value it can have: the default is kept",
        "line 7: renderer = direct3d: not a value it can have: the default is kept",
        "line 8: fill_screen = 1: not a value it can have: the default is kept",
        "line 9: colour = blue: unknown: skipped",
        "line 10: key.fly.1 = f: unknown: skipped",
        "line 11: key.jump.3 = f: unknown: skipped",
        "line 12: key.jump.2 = left: the key is left's already: skipped",
        "line 13: key.bomb.2 = \x01: not a key name: skipped",
        "line 14: pad.jump = 32: not a button from 0 to 31: the default is kept",
        "line 15: pad.bomb = 2: the button is jump's already: skipped",
        "line 16: no \"key = value\": skipped",
    };
    EXPECT_EQ(notes, expected);
}

TEST(Settings, TextsThatAreNoSettings) {
    // The version must come before any setting, have a value and be one that is known. Without
    // that the whole text is refused, and not just noted line by line, so that load_settings can
    // set the file aside.
    for (const char* text : {"", "\n\n# only a comment\n", "music_volume = 3\nversion = 1\n", "version = 2\n",
                             "\x89PNG\r\n\x1a\n", "version\n"}) {
        save::Settings s = save::default_settings();
        std::vector<std::string> notes;
        EXPECT_FALSE(save::parse_settings(text, s, notes)) << text;
    }
}

TEST(Settings, BindingsNeverClash) {
    save::Settings s = save::default_settings();
    PlayAction clash = PlayAction::left;
    EXPECT_FALSE(save::bind_key(s, PlayAction::jump, 1, "left", clash));
    EXPECT_EQ(clash, PlayAction::left);
    // A refused binding leaves the slot as it was, here empty, as is jump's default for it.
    EXPECT_EQ(key(s, PlayAction::jump, 1), "");

    // A key is held by one slot only: binding it to the action's second slot empties the first.
    EXPECT_TRUE(save::bind_key(s, PlayAction::jump, 1, "space", clash)) << "its own key moves to the other slot";
    EXPECT_EQ(key(s, PlayAction::jump, 0), "");
    EXPECT_EQ(key(s, PlayAction::jump, 1), "space");
    EXPECT_TRUE(save::bind_key(s, PlayAction::jump, 0, "w", clash));
    // An empty name, a space at either end and a thirty-third character are each refused, so
    // clearing a slot is not done through bind_key.
    for (const char* bad : {"", " w", "w ", "a key name of thirty-three chars!"})
        EXPECT_FALSE(save::bind_key(s, PlayAction::jump, 0, bad, clash)) << '"' << bad << '"';
    EXPECT_FALSE(save::bind_key(s, PlayAction::jump, 2, "q", clash)) << "two slots only";

    EXPECT_FALSE(save::bind_pad_button(s, PlayAction::bomb, 2, clash));
    // clash names the action that holds the button, so the caller can say whose it is.
    EXPECT_EQ(clash, PlayAction::jump);
    EXPECT_TRUE(save::bind_pad_button(s, PlayAction::jump, 2, clash)) << "its own button";
    EXPECT_TRUE(save::bind_pad_button(s, PlayAction::bomb, save::NO_BUTTON, clash));
    // bomb already has no button at this point. NO_BUTTON is left out of the check for clashes, so
    // several actions can be without one.
    EXPECT_TRUE(save::bind_pad_button(s, PlayAction::skip, save::NO_BUTTON, clash)) << "no button never clashes";
    // Buttons run from 0 to 31, so 32 is the first that is refused.
    EXPECT_FALSE(save::bind_pad_button(s, PlayAction::bomb, 32, clash));
}

// ---------------------------------------------------------------------------
// Progress and records
// ---------------------------------------------------------------------------

TEST(Progress, RecordsKeepTheBestOfEachGo) {
    save::Progress p;
    // A level is known by its path and by a second text that differs when the level has changed.
    // The two keys here share the path and differ only in that text.
    const save::LevelKey one{"map/level001.txt", "4facb149b8c4388c"};
    const save::LevelKey changed{"map/level001.txt", "0000000000000001"};
    // This go was not finished, and its 900 ticks are fewer than those of any later one. They must
    // not become the best time, but its 10 coins do count and stay the most.
    EXPECT_TRUE(save::note_result(p, one, {false, 900, 10, 67, 1}));
    EXPECT_TRUE(save::note_result(p, one, {true, 24000, 5, 67, 0}));
    EXPECT_TRUE(save::note_result(p, one, {true, 20000, 3, 67, 2}));
    // The result is true only if something in the record got better. This go is slower, with fewer
    // coins and fewer rings, so there is nothing to save.
    EXPECT_FALSE(save::note_result(p, one, {true, 30000, 1, 67, 0})) << "nothing better";
    const save::LevelRecord* r = save::find_record(p, one);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->finished);
    // The record is put together from several goes: the time and the rings are from the third, the
    // coins from the first.
    EXPECT_EQ(r->bestTicks, 20000);
    EXPECT_EQ(r->coins, 10);
    EXPECT_EQ(r->rings, 2);
    EXPECT_EQ(save::find_record(p, changed), nullptr) << "a changed level has records of its own";
}

TEST(Progress, RoundTripsAndSkipsWhatItCannotRead) {
    save::Progress p;
    p.lastLevel = 9;
    save::note_result(p, {"map/level001.txt", "4facb149b8c4388c"}, {true, 24000, 60, 67, 3});
    // The path holds spaces, and spaces also part the fields of a record's line, so it must still
    // be read back whole. The go was not finished: a record that says "no" may only have the time
    // 0, so the 700 ticks must not be written.
    save::note_result(p, {"/home/me/my levels/try 2.txt", "00000000000000ff"}, {false, 700, 0, 5, 0});
    const std::string text = save::format_progress(p);
    save::Progress again;
    std::vector<std::string> notes;
    ASSERT_TRUE(save::parse_progress(text, again, notes));
    EXPECT_EQ(notes, std::vector<std::string>{});
    EXPECT_EQ(again.lastLevel, 9);
    // Comparing the written texts covers the records and their order without comparing field by
    // field.
    EXPECT_EQ(save::format_progress(again), text);

    // Each line is added after the six good ones. A last_level out of range leaves the 9 read
    // before it, and of two records for one level the first is kept.
    const struct {
        const char* line;
        const char* note;
    } bad[] = {
        {"last_level = 1000", "not a level from 1 to 999: the default is kept"},
        {"record = map/level002.txt abc yes 100 1 2", "not a record: skipped"},
        {"record = map/level002.txt abc maybe 100 1 2 3", "not a record: skipped"},
        {"record = map/level002.txt abc yes 100 1 2 4", "not a record: skipped"},
        {"record = map/level002.txt abc yes 0 1 2 3", "not a record: skipped"},  // finished in no time
        {"record = map/level002.txt abc no 100 1 2 3", "not a record: skipped"},
        {"record = map/level001.txt 4facb149b8c4388c no 0 1 67 0", "a second record of the level: skipped"},
        {"best = 3", "unknown: skipped"},
    };
    for (const auto& b : bad) {
        save::Progress q;
        notes.clear();
        ASSERT_TRUE(save::parse_progress(text + b.line + "\n", q, notes)) << b.line;
        // The bad line leaves no trace: written out again, the progress is the good text alone.
        EXPECT_EQ(save::format_progress(q), text) << b.line;
        ASSERT_EQ(notes.size(), 1u) << b.line;
        EXPECT_EQ(notes[0], std::string("line 7: ") + b.line + ": " + b.note);
    }
}

TEST(Progress, TimesAsTheRecordsShowThem) {
    // At 200 ticks a second one tick is 0.005 s. Hundredths are cut off and not rounded: 12345
    // ticks are 61.725 s and show as 1:01.72. Minutes run on past 59, so an hour is 60:00.00.
    EXPECT_EQ(save::time_text(0), "0:00.00");
    EXPECT_EQ(save::time_text(1), "0:00.00");
    EXPECT_EQ(save::time_text(2), "0:00.01");
    EXPECT_EQ(save::time_text(12345), "1:01.72");
    EXPECT_EQ(save::time_text(200 * 3600), "60:00.00") << "200 ticks a second";
}

// ---------------------------------------------------------------------------
// The files
// ---------------------------------------------------------------------------

TEST(SavedFiles, XdgFoldersAndTheirDefaults) {
    const char* oldHome = std::getenv("HOME");
    // The value is copied before setenv runs, as the pointer from getenv may no longer be good
    // after it.
    const std::string home = oldHome ? oldHome : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // XDG counts only absolute paths, so a relative one is treated as if it were not set, and the
    // default under HOME is used.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(save::config_folder(), "/cfg/brakkel");
    EXPECT_EQ(save::data_folder(), "/home/player/.local/share/brakkel");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(save::config_folder(), "/home/player/.config/brakkel");
    // The environment belongs to the whole test program, so HOME is put back for the tests that
    // run after this one.
    if (oldHome) setenv("HOME", home.c_str(), 1);
}

// Garbage, a truncated file, a file over the limit and a folder in its
// place: set aside as NAME.bad, said in one line, and the defaults used.
TEST(SavedFiles, WhatCannotBeReadIsSetAside) {
    TempDir dir;
    const std::string path = dir / "settings.txt";
    const std::string good = save::format_settings(save::default_settings());
    // The garbage has NULs inside, so its length is given. Its literal is split after \x7f because
    // the E that follows would be read as another hex digit. The truncated case relies on the
    // version line not being complete within the first 40 characters. The too large text is a
    // single comment, so only its size speaks against it.
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"garbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "not a file of settings"},
        {"truncated before its version", good.substr(0, 40), "not a file of settings"},
        {"too large", std::string(save::MAX_SETTINGS_BYTES + 1, '#'), "is larger than 65,536 bytes"},
    };
    for (const auto& c : cases) {
        // The path and its .bad file are the same in each round, so setting a file aside must
        // replace the one from the round before.
        put(path, c.text);
        save::Settings s = save::default_settings();
        s.musicVolume = 3;  // what the game has before: kept
        const std::vector<std::string> notes = save::load_settings(path, s);
        EXPECT_EQ(notes, std::vector<std::string>{path + ": " + c.why + ": set aside as " + path +
                                                  ".bad, the defaults are used"})
            << c.what;
        EXPECT_EQ(s.musicVolume, 3) << c.what;
        EXPECT_FALSE(fs::exists(path)) << c.what;
        EXPECT_EQ(text_of(path + ".bad"), c.text) << c.what << ": the file is kept aside";
    }

    // Cut in the middle of a line: what is there is read.
    const std::string cut = good.substr(0, good.find("sound_volume") + 15);
    put(path, cut);
    save::Settings s = save::default_settings();
    // The version was read before the cut, so the text counts as settings: the cut line gets a
    // note, and the file is not set aside.
    EXPECT_EQ(save::load_settings(path, s).size(), 1u) << "the cut line";
    EXPECT_EQ(text_of(path), cut) << "a file that makes sense stays";

    save::Progress p;
    // A missing file is the normal state at a first start, so it gives no note, unlike one that
    // cannot be read.
    EXPECT_TRUE(save::load_progress(dir / "none.txt", p).empty()) << "no file yet: nothing to say";
}

TEST(SavedFiles, StoredInFoldersMadeForThem) {
    TempDir dir;
    // Neither a nor b nor brakkel exists yet, so store has to make the whole way down to the file.
    const std::string path = dir / "a/b/brakkel/progress.txt";
    std::string why;
    save::Progress p;
    p.lastLevel = 4;
    ASSERT_TRUE(save::store(path, save::format_progress(p), why)) << why;
    struct stat st{};
    ASSERT_EQ(stat((dir / "a/b/brakkel").c_str(), &st), 0);
    // The mask leaves out the bits for the kind of file. 0700 lets only the player into the folder
    // that store made.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    save::Progress again;
    EXPECT_TRUE(save::load_progress(path, again).empty());
    EXPECT_EQ(again.lastLevel, 4);
}

// A folder that cannot be written: the store fails and says why; the game
// then plays on without saving.
TEST(SavedFiles, AReadOnlyFolderSaysWhy) {
    TempDir dir;
    fs::create_directory(dir.path / "shut");
    // 0555 still lets a user enter and list the folder but not add anything to it, so both making
    // a file and making a folder in it fail.
    ASSERT_EQ(chmod((dir / "shut").c_str(), 0555), 0);
    // Other users must be able to pass through the scratch folder to reach "shut"; otherwise the
    // failure could come from here instead.
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    // Permission bits do not hold back root, for whom both stores would succeed, so the calls have
    // to run without its rights.
    expect_as_unprivileged([&] {
        std::string why;
        const bool stored = save::store(dir / "shut/settings.txt", "version = 1\n", why);
        // The second store writes over why, so the reason compared below is the one for the folder
        // that could not be made.
        const bool madeFolder = save::store(dir / "shut/new/settings.txt", "version = 1\n", why);
        return !stored && !madeFolder && why == "cannot make the folder " + (dir / "shut/new") + ": Permission denied";
    });
}

}  // namespace
