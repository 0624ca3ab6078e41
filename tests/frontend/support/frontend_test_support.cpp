/*
 * Resets the front end around each test and supplies made-up input for it. SetUp and TearDown
 * clear the global assets, the event queue and the game state, because the tests share one SDL
 * session. Colours and surfaces use the screen's own pixel format, so drawn pixels compare as
 * plain numbers, and a coded sheet lets decode tell which tile and spot a pixel came from. Sounds
 * are built in memory, and LaterEvent pushes events from a second thread while the test's own
 * thread is busy.
 */
#include "frontend_test_support.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

void drain_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// Playback is halted first, so that no sound is in use when it is freed. The counts return to zero
// together with the arrays they count.
void clear_front_end() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    gfx.reset();
    bg.reset();
    title.reset();
    compo.reset();
    prompt.reset();
    headline.reset();
    body.reset();
    hint.reset();
    for (ChunkPtr& c : sfx) c.reset();
    musicfx.reset();
    for (MusicPtr& m : playlist) m.reset();
    playlistCount = 0;
    for (std::string& t : tips) t.clear();
    tipsCount = 0;
    activeTip = 0;
}

// Low byte first, as WAV files need: 0x0102 in 2 bytes is appended as 02 01.
void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

void FrontendTest::SetUp() {
    // A fatal failure here makes GoogleTest skip the test body, which would otherwise draw on a
    // null screen.
    ASSERT_NE(screen, nullptr) << "the test environment opens the dummy video mode";
    flow = CLASSIC_FLOW;  // the original's; tests of the player's flow choose it
    game = Game{};
    new_game();
    clear_front_end();
    drain_events();
    fill_screen(0, 0, 0);
}

void FrontendTest::TearDown() {
    clear_front_end();
    drain_events();
    game = Game{};
}

Uint32 rgb(int r, int g, int b) { return SDL_MapRGB(screen->format, r, g, b); }

Uint32 pixel_at(int x, int y) {
    // pitch counts bytes and may include padding, so the row is found in bytes before the cast to
    // 32-bit pixels. x and y must lie on the screen.
    const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
}

Uint32 sky() { return rgb(SKY_R, SKY_G, SKY_B); }

void fill_screen(int r, int g, int b) { SDL_FillRect(screen, nullptr, rgb(r, g, b)); }

std::vector<Uint32> snapshot() {
    std::vector<Uint32> pixels;
    pixels.reserve(static_cast<size_t>(screen->w) * screen->h);
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++) pixels.push_back(pixel_at(x, y));
    return pixels;
}

int pixels_other_than(Uint32 colour, int x, int y, int w, int h) {
    int count = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            if (pixel_at(i, j) != colour) count++;
    return count;
}

SurfacePtr make_surface(int w, int h, int r, int g, int b) {
    const SDL_PixelFormat* f = screen->format;
    SurfacePtr s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, f->Rmask, f->Gmask, f->Bmask, 0));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

void put_pixel(SDL_Surface* s, int x, int y, Uint32 colour) {
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    reinterpret_cast<Uint32*>(row)[x] = colour;
}

// Red: tile mod 256; green: tile div 256 times 16 plus the column in the
// tile; blue: 128 plus the row in the tile.
SurfacePtr coded_sheet() {
    // Rounds up to whole rows of 16 tiles: 33 tiles would need (33 + 15) / 16 = 3 rows.
    constexpr int sheetRows = (TILE_COUNT + 15) / 16;
    SurfacePtr s = make_surface(256, sheetRows * 16);
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            // At x = 20, y = 35 the tile is 2 * 16 + 1 = 33, column 4, row 3, coded as red 33,
            // green 4, blue 131.
            const int tile = (y / 16) * 16 + x / 16;
            put_pixel(s.get(), x, y,
                      SDL_MapRGB(s->format, tile & 0xff, (tile >> 8) * 16 + x % 16, 128 + y % 16));
        }
    }
    return s;
}

CodedPixel decode(Uint32 pixel) {
    Uint8 r, g, b;
    SDL_GetRGB(pixel, screen->format, &r, &g, &b);
    // Tile -1 marks a colour the sheet cannot hold. Green below 48 allows tiles up to 767; red 44,
    // green 21, blue 130 decodes to tile 300, column 5, row 2.
    if (b < 128 || b >= 144 || g >= 48) return {-1, 0, 0};
    return {r + (g / 16) * 256, g % 16, b - 128};
}

// 30 x 17 cells: the player stands on five rows of ground.
std::string ground_level() {
    std::string text;
    for (int row = 0; row < 9; row++) text += std::string(30, ' ') + "\n";
    for (int row = 0; row < 3; row++) text += " !!!" + std::string(26, ' ') + "\n";
    for (int row = 0; row < 5; row++) text += std::string(30, '#') + "\n";
    return text;
}

void load_level_text(const std::string& text) {
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "test level");
}

std::string test_font_path() {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"})
        if (std::filesystem::exists(p)) return p;
    return "";
}

FontPtr open_test_font(int points) {
    const std::string path = test_font_path();
    if (path.empty()) return nullptr;
    return FontPtr(TTF_OpenFont(path.c_str(), points));
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brakkel-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    dir_ = buf.data();
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
}

TempDir::~TempDir() {
    // Leaves the folder before removing it. The error_code overload reports a failed removal
    // without throwing, which a destructor must not do.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void write_file(const std::string& path, const std::string& contents) {
    const std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string wav_bytes(int ms) {
    constexpr int rate = 44100;
    constexpr int channels = 2;
    // The product is an int, so ms must stay at or below 48695. 100 ms gives 4410 frames and 17640
    // bytes of data.
    const int frames = rate * ms / 1000;
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);
    std::string out = "RIFF";
    // 36 is what follows this field before the samples: 4 for WAVE, 24 for the fmt chunk, 8 for
    // the data header.
    put_le(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, 1, 2);  // PCM
    put_le(out, channels, 2);
    put_le(out, rate, 4);
    put_le(out, rate * channels * 2, 4);
    put_le(out, channels * 2, 2);
    put_le(out, 16, 2);
    out += "data";
    put_le(out, dataSize, 4);
    for (int i = 0; i < frames; i++) {
        // The sign flips every 50 frames, a quiet square wave of 441 Hz.
        const int16_t sample = (i / 50) % 2 ? 500 : -500;
        for (int c = 0; c < channels; c++) put_le(out, static_cast<uint16_t>(sample), 2);
    }
    return out;
}

// The loader copies the samples into the chunk's own memory and, given 1, closes the reader, so
// bytes may go when this returns.
ChunkPtr make_chunk(int ms) {
    const std::string bytes = wav_bytes(ms);
    return ChunkPtr(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
}

LaterEvent::LaterEvent(const SDL_Event& event, int ms)
    : LaterEvent(std::vector<SDL_Event>{event}, ms) {}

LaterEvent::LaterEvent(std::vector<SDL_Event> events, int ms)
    : thread_([events = std::move(events), ms] {
          // The wait comes before each event, so with ms = 20 the third is pushed after about 60
          // ms. SDL_PushEvent copies the event into the queue.
          for (SDL_Event e : events) {
              std::this_thread::sleep_for(std::chrono::milliseconds(ms));
              SDL_PushEvent(&e);
          }
      }) {}

// Blocks until the last event is pushed, so none arrives after the object is gone.
LaterEvent::~LaterEvent() { thread_.join(); }

// Only the key symbol is filled in; scancode, modifiers and unicode stay zero.
SDL_Event key_event(Uint8 type, SDLKey key) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event button_event(Uint8 type, int button) {
    SDL_Event e{};
    e.type = type;
    e.jbutton.type = type;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event quit_event() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

SDL_Event mouse_motion_event() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    return e;
}
