// The sound policy on the real mixer (dummy audio driver), the level music,
// the playlist and the start-up's sound loading.
#include <chrono>
#include <climits>
#include <cstdio>

#include "frontend_test_support.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Scanning more channels than the three that the effects use lets a sound on a wrong channel show
// up in the list.
constexpr int MIXER_CHANNELS = 8;

std::string captured() {
    // Text from printf may still sit in the C library's buffer; without the flush the captured
    // string could miss it.
    std::fflush(stdout);
    return GetCapturedStdout();
}

// Waits for the condition; true once it holds. The mixer plays in real
// time on its own thread, which a busy machine may hold up for a while: the
// limit only keeps a sound that never ends from hanging the test.
template <typename Condition>
bool eventually(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        SDL_Delay(10);
    }
    return condition();
}

// The channels come in ascending order, so a test can compare the whole list with a literal one
// and sees missing and surplus channels alike.
std::vector<int> playing_channels() {
    std::vector<int> channels;
    for (int c = 0; c < MIXER_CHANNELS; c++)
        if (Mix_Playing(c)) channels.push_back(c);
    return channels;
}

// Gives every effect slot a chunk of its own lasting two seconds. The chunk's address then tells
// which effect a channel took, and no effect runs out by itself between two checks unless a test
// puts in a shorter one.
class Sound : public FrontendTest {
protected:
    void SetUp() override {
        // The base set-up leaves no assets loaded, so the slots can only be filled after it.
        FrontendTest::SetUp();
        for (ChunkPtr& c : sfx) c = make_chunk(2000);
    }
    // Music does not run on a numbered channel, so halting all channels with -1 leaves it playing
    // and it needs its own call.
    void silence() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
};

struct RouteCase {
    int id;
    int channel;
};

// Coins have channel 2 to themselves, the jingles and the locked door share
// channel 3, everything else plays on channel 1.
const RouteCase routeCases[] = {
    {0, 2},  {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 3},  {6, 1},  {7, 1},
    {8, 3},  {9, 3},  {10, 1}, {11, 1}, {12, 1}, {13, 3}, {14, 1}, {15, 1},
};

TEST_F(Sound, EachEffectPlaysOnItsChannel) {
    for (const RouteCase& c : routeCases) {
        // The chunk of the round before would still be sounding and would add its channel to the
        // list.
        silence();
        play_sound(c.id);
        EXPECT_EQ(playing_channels(), std::vector<int>{c.channel}) << "id " << c.id;
        // SDL_mixer remembers the last chunk of a channel even after it has ended, so this check
        // tells which sound it was and the list above tells that it is playing.
        EXPECT_EQ(Mix_GetChunk(c.channel), sfx[c.id].get()) << "id " << c.id;
    }
}

TEST_F(Sound, IdsAbove16AndNegativeIdsDoNothing) {
    // 17 and -1 lie just outside the valid ids; the limits of int would show up any arithmetic on
    // the id done before its range is checked.
    for (int id : {17, 100, -1, INT_MIN, INT_MAX}) {
        silence();
        CaptureStdout();
        play_sound(id);
        EXPECT_EQ(captured(), "") << "id " << id;
        EXPECT_TRUE(playing_channels().empty()) << "id " << id;
        EXPECT_FALSE(Mix_PlayingMusic()) << "id " << id;
    }
}

// A new sound on a busy channel cuts the old one off; other channels go on.
TEST_F(Sound, SoundsCutOffOnlyTheirOwnChannel) {
    // The first three sounds fill channels 2, 1 and 3, and the next three replace them in the same
    // order. The coin's chunk is the same both times, so only the other two channels show the
    // change of sound by their address.
    play_sound(SND_COIN);
    play_sound(SND_JUMP);
    play_sound(SND_START);
    play_sound(SND_COIN);
    play_sound(SND_BOMB);
    play_sound(SND_DIE);
    EXPECT_EQ(playing_channels(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Mix_GetChunk(CHANNEL_COINS), sfx[SND_COIN].get());
    EXPECT_EQ(Mix_GetChunk(CHANNEL_EFFECTS), sfx[SND_BOMB].get());
    EXPECT_EQ(Mix_GetChunk(CHANNEL_JINGLES), sfx[SND_DIE].get());

    play_sound(SND_LOCKED);
    play_sound(SND_END);  // a jingle cuts off the locked-door sound too
    EXPECT_EQ(Mix_GetChunk(CHANNEL_JINGLES), sfx[SND_END].get());
}

// The locked door never interrupts a jingle, and sounds again once
// channel 3 is idle.
TEST_F(Sound, LockedDoorWaitsForTheJingleChannel) {
    sfx[SND_START] = make_chunk(150);
    play_sound(SND_START);
    play_sound(SND_LOCKED);
    EXPECT_EQ(Mix_GetChunk(CHANNEL_JINGLES), sfx[SND_START].get());
    ASSERT_TRUE(eventually([] { return Mix_Playing(CHANNEL_JINGLES) == 0; }));
    play_sound(SND_LOCKED);
    EXPECT_EQ(Mix_GetChunk(CHANNEL_JINGLES), sfx[SND_LOCKED].get());
    EXPECT_EQ(Mix_Playing(CHANNEL_JINGLES), 1);

    // Touched again while its clip sounds: the clip is not restarted.
    const ChunkPtr sounding = std::move(sfx[SND_LOCKED]);
    sfx[SND_LOCKED] = make_chunk(2000);
    play_sound(SND_LOCKED);
    EXPECT_EQ(Mix_GetChunk(CHANNEL_JINGLES), sounding.get());
}

TEST_F(Sound, MissingEffectIsSilent) {
    sfx[SND_POWERUP].reset();
    sfx[SND_END].reset();
    play_sound(SND_POWERUP);
    play_sound(SND_END);
    EXPECT_TRUE(playing_channels().empty());
    play_sound(SND_KEY);
    EXPECT_EQ(playing_channels(), std::vector<int>{1});
}

// ---------------------------------------------------------------------------
// Music
// ---------------------------------------------------------------------------

class Music : public Sound {
protected:
    // As a member it exists before SetUp runs, so the relative file names in these tests land in
    // the temporary directory.
    TempDir dir;
    // Each call overwrites the same track.wav, so tracks made in one test share a file name. The
    // result is null if the mixer can't load the file.
    MusicPtr track(int ms) {
        write_file("track.wav", wav_bytes(ms));
        return MusicPtr(Mix_LoadMUS("track.wav"));
    }
};

TEST_F(Music, JinglesPlayOverTheMusic) {
    musicfx = track(3000);
    ASSERT_TRUE(musicfx);
    CaptureStdout();
    play_sound(SND_MUSIC);
    captured();
    for (int id : {SND_START, SND_END, SND_DIE}) {
        play_sound(id);
        EXPECT_TRUE(Mix_PlayingMusic()) << "id " << id;
        EXPECT_FALSE(Mix_PausedMusic()) << "id " << id;
        EXPECT_EQ(Mix_GetChunk(CHANNEL_JINGLES), sfx[id].get());
    }
}

TEST_F(Music, WithoutPlaylistTheFallbackPlaysOnce) {
    musicfx = track(150);
    ASSERT_TRUE(musicfx);
    game.level = 4;
    CaptureStdout();
    play_sound(SND_MUSIC);
    EXPECT_EQ(captured(), "Starting level song as requested\n");
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(eventually([] { return !Mix_PlayingMusic(); }));
}

TEST_F(Music, NoMusicAtAllIsSilent) {
    CaptureStdout();
    play_sound(SND_MUSIC);
    EXPECT_EQ(captured(), "Starting level song as requested\n");
    EXPECT_FALSE(Mix_PlayingMusic());
}

// Level n plays track n mod count, for ever.
TEST_F(Music, PlaylistTrackChosenByLevel) {
    // With three tracks, level 3 gives 3 mod 3 = 0 and plays the first slot, while levels 1 and 4
    // both play slot 1.
    for (int i = 0; i < 3; i++) playlist[i] = track(150);
    playlistCount = 3;
    const std::pair<int, const char*> cases[] = {
        {1, "Starting level song 1 of 3\n"},
        {2, "Starting level song 2 of 3\n"},
        {3, "Starting level song 0 of 3\n"},
        {4, "Starting level song 1 of 3\n"},
    };
    for (const auto& [level, line] : cases) {
        game.level = level;
        CaptureStdout();
        play_sound(SND_MUSIC);
        EXPECT_EQ(captured(), std::string("Starting level song as requested\n") + line);
        EXPECT_TRUE(Mix_PlayingMusic());
    }
    SDL_Delay(600);  // four times the track's length
    EXPECT_TRUE(Mix_PlayingMusic());
}

// ---------------------------------------------------------------------------
// Playlist file
// ---------------------------------------------------------------------------

class Playlist : public FrontendTest {
protected:
    TempDir dir;
    void SetUp() override {
        FrontendTest::SetUp();
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav"})
            write_file(name, wav_bytes(50));
    }
    // Runs load_playlist on the given text and returns what it printed, so that a test can check
    // the order of the attempts as well as the slots.
    std::string load(const std::string& text) {
        write_file("playlist.txt", text);
        CaptureStdout();
        load_playlist();
        return captured();
    }
};

std::string loaded(const std::string& path) {
    return "Attempting to load music '" + path + "'\nloaded music '" + path + "' okay.\n";
}

TEST_F(Playlist, FiveTracksAtMost) {
    const std::string out = load("a.wav\nb.wav\nc.wav\nd.wav\ne.wav\nf.wav\ng.wav\n");
    EXPECT_EQ(playlistCount, 5);
    // The exact match also shows that the sixth and seventh lines are not even attempted once the
    // list is full.
    EXPECT_EQ(out, loaded("a.wav") + loaded("b.wav") + loaded("c.wav") + loaded("d.wav") +
                       loaded("e.wav"));
    for (int i = 0; i < 5; i++) EXPECT_TRUE(playlist[i]) << i;
}

TEST_F(Playlist, BadLineUsesNoSlot) {
    const std::string out = load("a.wav\nmissing.it\nc.wav\n");
    EXPECT_EQ(playlistCount, 2);
    EXPECT_EQ(out, loaded("a.wav") +
                       "Attempting to load music 'missing.it'\ncould not load music 'missing.it'\n" +
                       loaded("c.wav"));
    // c.wav moved up into slot 1, which the failed line left free.
    EXPECT_TRUE(playlist[1]);
    EXPECT_FALSE(playlist[2]);
}

TEST_F(Playlist, LineEndsAreCut) {
    // A carriage return left on the name would make it a different file; the last line has no line
    // end at all.
    const std::string out = load("a.wav\r\nb.wav\r\nc.wav");
    EXPECT_EQ(playlistCount, 3);
    EXPECT_EQ(out, loaded("a.wav") + loaded("b.wav") + loaded("c.wav"));
}

TEST_F(Playlist, EmptyLineIsTriedAndSkipped) {
    const std::string out = load("\na.wav\n");
    EXPECT_EQ(playlistCount, 1);
    EXPECT_EQ(out, "Attempting to load music ''\ncould not load music ''\n" + loaded("a.wav"));
}

// A line naming a folder or an endless device is tried like any other and
// skipped; it must not be read whole.
TEST_F(Playlist, FolderOrDeviceIsSkipped) {
    const std::string out = load(".\n/dev/zero\na.wav\n");
    EXPECT_EQ(playlistCount, 1);
    EXPECT_EQ(out, "Attempting to load music '.'\ncould not load music '.'\n"
                   "Attempting to load music '/dev/zero'\ncould not load music '/dev/zero'\n" +
                       loaded("a.wav"));
}

TEST_F(Playlist, NoFileNoTracks) {
    CaptureStdout();
    load_playlist();
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(playlistCount, 0);
}

// ---------------------------------------------------------------------------
// Sound files at start-up
// ---------------------------------------------------------------------------

class StartUp : public FrontendTest {};

TEST_F(StartUp, MissingSoundFilesWarnAndStaySilent) {
    TempDir dir;
    write_file("sounds/jump.wav", wav_bytes(50));
    // This file exists but can't be decoded, and is expected to give the same warning as a missing
    // one.
    write_file("sounds/door.wav", "not a sound");
    CaptureStdout();
    load_assets();
    const std::string out = captured();
    std::string expected;
    for (int id = 0; id < SFX_COUNT; id++)
        if (id != SND_JUMP)
            expected += std::string("Warning: missing sound file '") + sfxpath[id] + "'\n";
    // The warnings come in id order, and nothing else is printed for the absent images, font and
    // music.
    EXPECT_EQ(out, expected);
    for (int id = 0; id < SFX_COUNT; id++) EXPECT_EQ(sfx[id] != nullptr, id == SND_JUMP) << id;
    EXPECT_FALSE(gfx);
    EXPECT_FALSE(prompt);
    EXPECT_FALSE(musicfx);
    // load_assets opened the mixer and the font renderer once more.
    Mix_CloseAudio();
    // Both libraries count how often they were opened, so one close each takes back only what
    // load_assets added.
    TTF_Quit();
}

}  // namespace
