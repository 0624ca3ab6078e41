// The demo recorder: its file is made before play, the demo it replaces stays
// until the new one is whole, and a demo that cannot be written is said to
// have failed.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files.h"
#include "frontend_test_support.h"

namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so a comparison with the
// expected text fails instead of throwing.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts each name in the folder whatever it is, so a temporary left beside the demo shows up as a
// second entry.
size_t entries_in(const std::string& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A session of `frames` frames of four ticks, a jump in each tenth.
void play_frames(int frames) {
    for (int f = 0; f < frames; f++) {
        // Inputs are recorded ahead of the frame they belong to: 50 frames give jumps before
        // frames 0, 10, 20, 30 and 40.
        if (f % 10 == 0) record_input({0, true, DemoInput::jump});
        record_frame(4);
    }
}

class Recording : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        new_game();
        new_level(1);  // the built-in level: the test directory has no data
    }
    TempDir dir;
};

TEST_F(Recording, TheOldDemoStaysUntilTheNewOneIsWhole) {
    write_file("play.demo", "the old demo");
    ASSERT_TRUE(start_recording(dir.path() + "/play.demo"));
    play_frames(50);
    // Read while the recording is still open: the new demo may take over the name only in
    // finish_demo().
    EXPECT_EQ(file_text("play.demo"), "the old demo");
    ASSERT_TRUE(finish_demo());
    Demo demo;
    std::string why;
    ASSERT_TRUE(read_demo("play.demo", demo, why)) << why;
    // play_frames(50) records 50 frames, and finish_demo() closes the demo with one more.
    EXPECT_EQ(demo.frames.size(), 51u) << "and the last frame's inputs";
    EXPECT_EQ(entries_in(dir.path()), 1u) << "no temporary left";
}

TEST_F(Recording, AFolderWhereNothingCanBeMadeFailsBeforePlay) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(start_recording(dir.path() + "/none/play.demo"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "brakkel: --record " + dir.path() + "/none/play.demo: cannot make a file in " + dir.path() +
                  "/none: No such file or directory\n");
    EXPECT_FALSE(demo_playing());
    EXPECT_TRUE(finish_demo()) << "nothing was being recorded";
}

TEST_F(Recording, AFullDiskFailsAndKeepsTheOldDemo) {
    const std::string disk = dir.path() + "/disk";
    fs::create_directory(disk);
    // Mounting needs privileges, so an ordinary user's run skips here, before anything has to be
    // undone.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "): the full disk is not tried";
    // Written after the mount, since a file put there earlier would be hidden beneath it.
    write_file(disk + "/play.demo", "the old demo");
    ::testing::internal::CaptureStderr();
    // Results are kept in locals and checked only after umount(): an ASSERT that returned early
    // would leave the disk mounted inside the temporary folder.
    const bool started = start_recording(disk + "/play.demo");
    play_frames(20000);
    const bool finished = finish_demo();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string after = file_text(disk + "/play.demo");
    const size_t entries = entries_in(disk);
    umount(disk.c_str());
    EXPECT_TRUE(started);
    EXPECT_FALSE(finished);
    EXPECT_EQ(err, "brakkel: the demo " + disk + "/play.demo could not be saved: cannot be written: No space left on device\n");
    EXPECT_EQ(after, "the old demo");
    EXPECT_EQ(entries, 1u) << "no temporary left";
}

// A session longer than a demo may last keeps its first six hours, and says so.
TEST_F(Recording, StopsAtTheLongestDemo) {
    ASSERT_TRUE(start_recording(dir.path() + "/long.demo"));
    const int frameTicks = 100000;
    // Five frames more than fit. At 5 ms a tick six hours are 4,320,000 ticks, so 43 frames fit
    // and 48 are recorded.
    const int frames = static_cast<int>(MAX_DEMO_TICKS / frameTicks) + 5;
    for (int f = 0; f < frames; f++) record_frame(frameTicks);
    ::testing::internal::CaptureStderr();
    // Running past the limit is a warning, not a failure: the demo is still saved.
    ASSERT_TRUE(finish_demo());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("ran past the six hours a demo may last"), std::string::npos);
    Demo demo;
    std::string why;
    ASSERT_TRUE(read_demo("long.demo", demo, why)) << why;
    long long ticks = 0;
    for (const DemoFrame& f : demo.frames) ticks += f.ticks;
    // The division rounds down to whole frames, 4,300,000 ticks here: the frame that would cross
    // the limit is left out, not shortened.
    EXPECT_EQ(ticks, MAX_DEMO_TICKS / frameTicks * frameTicks) << "the frames that fit, and it plays back";
}

}  // namespace
