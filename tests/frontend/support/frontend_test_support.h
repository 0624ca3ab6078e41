// Helpers for the front-end tests: they run the real drawing, text and audio
// code on SDL's dummy video and audio drivers and look at the screen's pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "frontend.h"

// A fresh game record with the lookup tables built and no map, no assets
// loaded, no tips or playlist, the mixer silent, the event queue empty, the
// screen black, and the original flow (--classic).
class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Pixels of the screen, in the screen's format.
Uint32 rgb(int r, int g, int b);
Uint32 pixel_at(int x, int y);
Uint32 sky();
void fill_screen(int r, int g, int b);
// A copy of every screen pixel, to compare two ways of drawing the same thing.
std::vector<Uint32> snapshot();
// How many pixels of the rectangle differ from the colour.
int pixels_other_than(Uint32 colour, int x, int y, int w, int h);

// A surface of the screen's pixel format, filled with one colour.
SurfacePtr make_surface(int w, int h, int r = 0, int g = 0, int b = 0);
void put_pixel(SDL_Surface* s, int x, int y, Uint32 colour);

// A tile sheet whose every pixel tells its tile and its place in the tile.
SurfacePtr coded_sheet();
struct CodedPixel {
    int tile;  // -1 for a pixel that no coded sheet drew
    int px;
    int py;
};
CodedPixel decode(Uint32 pixel);

// 30 x 17 cells: the player stands on five rows of ground.
std::string ground_level();
// Loads the text as a level file would be loaded.
void load_level_text(const std::string& text);

// A Debian font for measuring and drawing real text, or "" when none is
// installed (the test then skips).
std::string test_font_path();
FontPtr open_test_font(int points);

// Works in a fresh temporary directory for its lifetime.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return dir_; }

private:
    std::string dir_;
    std::string previous_;
};

void write_file(const std::string& path, const std::string& contents);

// A 44100 Hz stereo 16-bit WAV file of a quiet tone lasting ms milliseconds.
std::string wav_bytes(int ms);
ChunkPtr make_chunk(int ms);

// Pushes an event onto SDL's queue from another thread after a delay, so
// that a wait that drains the queue first still sees it. Several events come
// in their order, each the delay after the one before.
// Long enough for the waiting side to have drained the queue, even on a
// busy machine.
constexpr int EVENT_DELAY_MS = 100;

class LaterEvent {
public:
    LaterEvent(const SDL_Event& event, int ms);
    LaterEvent(std::vector<SDL_Event> events, int ms);
    ~LaterEvent();
    LaterEvent(const LaterEvent&) = delete;
    LaterEvent& operator=(const LaterEvent&) = delete;

private:
    std::thread thread_;
};

SDL_Event key_event(Uint8 type, SDLKey key);
SDL_Event button_event(Uint8 type, int button);
SDL_Event quit_event();
SDL_Event mouse_motion_event();
