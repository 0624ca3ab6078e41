// The game program around the engine: start-up, the main loop, drawing,
// text and screens, and audio. Only this half of the code talks to SDL.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brakkel.h"
#include "demo.h"

// ---------------------------------------------------------------------------
// Owners of the SDL resources
// ---------------------------------------------------------------------------

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicFree {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
using FontPtr = std::unique_ptr<TTF_Font, FontClose>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicFree>;
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// "tips.txt" and "playlist.txt" are read through a 512-byte buffer, at most
// 510 characters a read; each line is cut at its first line feed, then at
// its first carriage return.
constexpr int READ_BUFFER = 512;
constexpr int READ_LIMIT = 510;

inline void cut_line_end(char* line) {
    line[std::strcspn(line, "\n")] = '\0';
    line[std::strcspn(line, "\r")] = '\0';
}

// The start of such a file, at most `limit` bytes: a regular file only, so
// that a named pipe in its place cannot block the game ("" when there is
// none, with a line on standard error when it is there but is refused).
std::string read_data_text(const char* path, size_t limit);
// The next read of READ_LIMIT characters at most, or up to a line feed,
// from `pos` on, cut as above (and at a zero byte); false at the end.
bool next_data_line(const std::string& text, size_t& pos, std::string& line);

// ---------------------------------------------------------------------------
// Assets (assets.cpp): filled once at start-up, kept until the process ends
// ---------------------------------------------------------------------------

constexpr int SCREEN_W = 480;
constexpr int SCREEN_H = 272;

extern SDL_Surface* screen;  // the display surface; SDL owns it
extern SurfacePtr gfx;       // tile sheet, "gfx.png"
extern SurfacePtr bg;        // parallax background, "bg.png"
extern SurfacePtr title;     // "title.png"
extern SurfacePtr compo;     // splash, "1.png"

extern FontPtr prompt;    // "BoomBox.ttf" 9
extern FontPtr headline;  // "Anaconda Regular.ttf" 48
extern FontPtr body;      // "Arial.ttf" 24
extern FontPtr hint;      // "Arial.ttf" 18

constexpr int SFX_COUNT = 16;

// The sound effect files, by sound id.
inline constexpr std::array<const char*, SFX_COUNT> sfxpath = {
    "sounds/coin.wav",       // 0
    "sounds/jump.wav",       // 1
    "sounds/trampoline.wav", // 2
    "sounds/shoot.wav",      // 3
    "sounds/spin.wav",       // 4
    "sounds/start.wav",      // 5
    "sounds/powerup.wav",    // 6
    "sounds/checkpoint.wav", // 7
    "sounds/end.wav",        // 8
    "sounds/die.wav",        // 9
    "sounds/bomb.wav",       // 10
    "sounds/empty.wav",      // 11
    "sounds/teleport.wav",   // 12
    "sounds/locked.wav",     // 13
    "sounds/key.wav",        // 14
    "sounds/door.wav",       // 15
};

extern std::array<ChunkPtr, SFX_COUNT> sfx;
extern MusicPtr musicfx;  // the fallback module "rush.it"

constexpr int PLAYLIST_SLOTS = 5;
extern std::array<MusicPtr, PLAYLIST_SLOTS> playlist;
extern int playlistCount;

constexpr int TIP_SLOTS = 64;
extern std::array<std::string, TIP_SLOTS> tips;
extern int tipsCount;
extern int activeTip;

// Start-up steps 4 to 9: images, fonts, joystick, audio, sounds, music.
void load_assets();
// Steps 4 and 5 alone, for a program that draws but plays nothing: no audio
// device is opened, so no mixer thread runs beside it.
void load_images_and_fonts();
// Frees every asset in an order the libraries accept, then shuts SDL down.
// A program registers it with std::atexit as soon as SDL has started: it
// then runs before the globals above are destroyed, on a return from main
// and on exit() alike. Left open, the mixer's thread plays on while the
// sounds and music go and the libraries are torn down under it.
void release_assets();

// ---------------------------------------------------------------------------
// Start-up and main loop (shell.cpp)
// ---------------------------------------------------------------------------

constexpr int TICK_MS = 5;

int SDL_main(int argc, char** argv);

// 1 when the user asked to quit before or while it waited, else 0.
int wait_button();

// Ticks a frame runs for ms, the time since the last ticks plus 5: one per
// started 5 ms beyond the first 5.
constexpr int ticks_due(int ms) { return ms > TICK_MS ? (ms - 1) / TICK_MS : 0; }
void run_ticks(int ticks);

// What the main loop keeps between frames.
struct LoopState {
    int heldDir = -1;        // direction key or button held, -1 none
    int passedDir = -2;      // held direction at the end of the previous frame
    Uint32 tickClock = 0;    // SDL_GetTicks after the last ticks or screen
    bool quit = false;
    bool pause = false;      // the player asked for a pause, or the window lost focus
};

// One pass of the main loop; true when the program is to end after it.
bool run_frame(LoopState& state);

// The pace of frames, as on the handheld, whose flip waits for the display's
// retrace: a frame is presented when a refresh of a 60 Hz display is due,
// and the next one starts half a refresh later, so that every frame reads
// the time at the same point of a refresh and runs the same ticks. Before
// the flip, wait_for_refresh sleeps until the refresh is due; a frame that
// comes later is presented at once, and one later by a whole refresh (after
// a screen or the pause, or on a machine too slow for the pace) starts the
// count of refreshes anew. After the flip, wait_for_frame_start sleeps until
// the next frame is to start. The desktop (refresh.cpp) and the browser each
// have their own.
void wait_for_refresh();
void wait_for_frame_start();

// ---------------------------------------------------------------------------
// Input: keys, pad buttons, hats and sticks (input.cpp, gamepad.cpp)
// ---------------------------------------------------------------------------

enum class Command {
    none, quit, jump, release_jump, bomb, special, attack, restart, skip, hold, let_go,
    pause,       // pauses play; while paused, resumes it
    fullscreen,  // toggles between the window and the full screen
};

// What a key or button does when pressed and released in play, and when
// pressed while the game is paused.
struct Binding {
    int code;  // key code or button number
    Command press;
    Command release;
    int dir;   // the direction of hold and let_go
    Command pausedPress;
};

struct Action {
    Command command;
    int dir;
};

constexpr Action NO_ACTION = {Command::none, -1};

// While paused a press does its pausedPress; releases end holds as in play.
Action binding_action(const Binding* binding, bool pressed, bool paused);

// The handheld's buttons as its port of SDL numbers them: the table for a
// pad whose layout SDL does not know.
extern const std::array<Binding, 10> handheldButtons;

// What an input event asks for, in play or while paused.
Action event_action(const SDL_Event& event, bool paused);
void run_action(const Action& action, LoopState& state);
// Maps one input event through the key and pad tables.
void handle_event(const SDL_Event& event, LoopState& state);

// A pad's controls in the common layout (south, east, west and north
// buttons, Back, Start, d-pad, left stick), as raw button and axis numbers.
struct PadLayout {
    std::vector<Binding> buttons;
    int stickX = -1;  // axis numbers, -1 none
    int stickY = -1;
};

// What SDL 1.2 cannot tell (sdl2_bridge.cpp): false when unknown.
bool known_pad_layout(int index, PadLayout& layout);
bool usable_desktop_area(int& w, int& h);

// Opens every connected pad and learns the layout of those SDL knows.
void open_gamepads();
// A pad's button or hat event.
Action gamepad_action(const SDL_Event& event, bool paused);
// The sticks are read once a frame rather than from their flood of events;
// a stick that leaves or enters its dead zone holds or lets go of a
// direction.
void poll_gamepad_sticks(LoopState& state);

// ---------------------------------------------------------------------------
// The window (window.cpp) and the pause (pause.cpp)
// ---------------------------------------------------------------------------

struct WindowOptions {
    int scale = 0;  // the window's magnification; 0: the largest that fits the desktop
    bool fullscreen = false;
};

// The largest whole magnification of the screen that fits the area, at
// least 1.
int fitting_scale(int areaW, int areaH);
// Before SDL starts: sharp pixels when SDL magnifies.
void prepare_window();
// After SDL has started: the video mode, magnified, or the full screen.
SDL_Surface* open_window(const WindowOptions& options);
void toggle_fullscreen();

// F11 and Alt+Enter while a screen waits for a button: they toggle the full
// screen and are no button. An Alt press waits for the next key to tell
// whether it starts Alt+Enter.
struct WindowKeys {
    bool altDown = false;
    bool enterOwed = false;  // after Alt+Enter the releases of both keys are the window's
    bool altOwed = false;
};
bool take_window_key(const SDL_Event& event, WindowKeys& keys);
// Toggles, and shows the picture again at once (a screen or the pause waits).
void toggle_fullscreen_and_show();
// The window manager asks for the picture again (after a resize): shown.
void show_again(const SDL_Event& event);

// The command line (options.cpp). A bad option or value prints the usage on
// standard error and ends the program with EXIT_USAGE; 1 and 2 are SDL's.
constexpr int EXIT_USAGE = 64;
// A demo to record whose file cannot be made, and one that could not be
// written at the end (sysexits.h's EX_CANTCREAT and EX_IOERR).
constexpr int EXIT_CANNOT_CREATE = 73;
constexpr int EXIT_IO_ERROR = 74;
struct Options {
    WindowOptions window;
    std::string record;     // --record, made absolute
    std::string play;       // --play, made absolute
    std::string dataDir;    // --data; "" to search
    int level = 1;          // the level a new game starts at
    std::string levelFile;  // --level-file, made absolute; "" for the level files of the data
    std::string edit;       // --edit, made absolute; "" to play
};
Options parse_options(int argc, char** argv);

// Finding the data (data_dir.cpp): --data when given; else the working
// directory when it holds the game's data (gfx.png or the map folder), else
// BRAKKEL_DATA_DIR, the data beside the installed program, and where this
// build installs it.
struct DataPlace {
    std::string dir;
    const char* what;
};
bool holds_game_data(const std::string& dir);
std::vector<DataPlace> data_places();  // the searched places, in order
// Makes the first that holds the data the working directory. With none,
// says on standard error where it looked and stays where it is.
bool enter_data_dir(const std::string& optionDir);

// Demos (demo_io.cpp): a session recorded with --record, or played back with
// --play in place of the player's inputs and the clock's ticks.
// Both say why on standard error when they return false: the demo's file
// cannot be made, or the file played is not a demo or lacks its level file.
bool start_recording(const std::string& path);
bool start_playing(const std::string& path, const std::string& chosenLevelFile);
int demo_start_level(int level);  // the level a played demo starts at
bool demo_playing();
void record_input(const DemoEvent& event);
void record_frame(int ticks);
const DemoFrame* next_demo_frame();  // nullptr when the demo is over
// Writes the recording, and prints the state the session ended in; false
// (and why, on standard error) when the recording could not be saved.
bool finish_demo();

// The level editor (editor_view.cpp) on the game's window, its assets
// loaded: edits the level file until the author quits; the exit status.
int run_editor(const std::string& path);

// The editor's view without its loop, for the benchmarks: a level opened
// as the editor opens it, a click as the mouse makes it, a frame as the
// editor draws it.
struct EditorHarness;
struct EditorHarnessClose {
    void operator()(EditorHarness* harness) const;
};
using EditorHarnessPtr = std::unique_ptr<EditorHarness, EditorHarnessClose>;
EditorHarnessPtr open_editor_harness(const std::string& path);
// A left click (press and release) at the screen's pixel.
void harness_click(EditorHarness& harness, int x, int y);
void harness_choose(EditorHarness& harness, int ch);  // the object placed
void harness_draw(EditorHarness& harness);
int harness_undo_steps(const EditorHarness& harness);

// Play stands still until the player resumes or quits (state.quit).
void run_pause(LoopState& state);

// ---------------------------------------------------------------------------
// Map and sprite drawing (render.cpp)
// ---------------------------------------------------------------------------

constexpr int SKY_R = 136;
constexpr int SKY_G = 204;
constexpr int SKY_B = 255;

// Top-left of the 480 x 272 part of bg shown for the current camera.
struct BgSource {
    int x;
    int y;
};
// The parallax divisor and offsets; only for a background larger than the
// screen both ways.
BgSource parallax_source(int bgW, int bgH);
void draw_background();

void draw_tile(int tile, int x, int y);
void draw_tile_rect(int tile, int x, int y, int cols, int rows);
void draw_map();

// ---------------------------------------------------------------------------
// Text, status line and screens (text.cpp)
// ---------------------------------------------------------------------------

constexpr int STYLE_STATUS = 7;
constexpr int STYLE_TIP = 10;
constexpr int STYLE_BODY = 12;
constexpr int STYLE_HEADLINE = 18;
constexpr int WRAP_LIMIT = 453;

TTF_Font* style_font(int style);
void draw_text_line(int style, int x, int y, const char* text);
void draw_text(int style, int x, int y, const char* text);
// Writes the status line into buf (512 bytes in the game).
void format_status(char* buf, size_t size);
void draw_status();
void draw_bg();
void load_tips();
void draw_tip();
void show_getready();
void show_levelover();
void show_gameover();

// ---------------------------------------------------------------------------
// Sound effects and music (audio.cpp); play_sound is declared in brakkel.h
// ---------------------------------------------------------------------------

// Mixer channels that the sound policy uses.
constexpr int CHANNEL_EFFECTS = 1;
constexpr int CHANNEL_COINS = 2;
constexpr int CHANNEL_JINGLES = 3;

void load_playlist();
// Whether the audio device is open: without it no sound or music loads.
bool audio_open();
bool readable_file(const char* path);
// Mix_LoadMUS(path), the same music from the same file, loaded faster.
Mix_Music* load_music(const char* path);
