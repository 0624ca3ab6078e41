// The desktop's additions: the window's magnification and presentation, the
// pause, the window keys while a screen waits, and pad hats.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "frontend_test_support.h"
#include "magnify.h"
#include "presentation.h"

namespace {

SDL_Event down(SDLKey k, SDLMod mod = KMOD_NONE) {
    SDL_Event e = key_event(SDL_KEYDOWN, k);
    e.key.keysym.mod = mod;
    return e;
}
SDL_Event up(SDLKey k) { return key_event(SDL_KEYUP, k); }

SDL_Event focus_event(bool gain, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = what;
    return e;
}

SDL_Event hat_event(Uint8 value) {
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = value;
    return e;
}

bool queue_empty() {
    SDL_Event e;
    return SDL_PollEvent(&e) == 0;
}

// ---------------------------------------------------------------------------
// The window's magnification
// ---------------------------------------------------------------------------

TEST(WindowScale, LargestWholeFactorThatFits) {
    struct Case {
        int w, h, scale;
    };
    const Case cases[] = {
        {1920, 1080, 3}, {1366, 768, 2}, {2560, 1440, 5}, {3840, 2160, 7}, {1920, 1040, 3},
        {960, 544, 2},   {959, 544, 1},  {960, 543, 1},   {640, 480, 1},   {320, 200, 1},
        {0, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(fitting_scale(c.w, c.h), c.scale) << c.w << " x " << c.h;
}

// Sharp pixels where SDL magnifies, unless the player's environment says
// otherwise.
TEST(WindowSettings, NearestNeighbourUnlessThePlayerSaysOtherwise) {
    const char* before = std::getenv("SDL12COMPAT_SCALE_METHOD");
    const std::string saved = before ? before : "";
    for (const char* players : {static_cast<const char*>(nullptr), "linear"}) {
        if (players) setenv("SDL12COMPAT_SCALE_METHOD", players, 1);
        else unsetenv("SDL12COMPAT_SCALE_METHOD");
        prepare_window();
        EXPECT_STREQ(std::getenv("SDL12COMPAT_SCALE_METHOD"), players ? players : "nearest");
    }
    if (before) setenv("SDL12COMPAT_SCALE_METHOD", saved.c_str(), 1);
    else unsetenv("SDL12COMPAT_SCALE_METHOD");
}

// ---------------------------------------------------------------------------
// The presentation: the path and the settings it makes
// ---------------------------------------------------------------------------

// Each answer of the machine and each setting of the player, and what the
// game then presents through and sets. The machine is asked only when the
// choice is its own.
TEST(Presentation, ChosenByThePlayerThenTheMachine) {
    using save::Renderer;
    using P = PresentationPath;
    const MachineAnswers card = {false, true, true, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"};
    const MachineAnswers llvmpipe = {false, true, true, "llvmpipe (LLVM 15.0.6, 256 bits)"};
    const MachineAnswers softpipe = {false, true, true, "softpipe"};
    const MachineAnswers swrast = {false, true, true, "Software Rasterizer"};
    const MachineAnswers zinkOnLavapipe = {false, true, true, "zink (llvmpipe (LLVM 15.0.6, 256 bits))"};
    const MachineAnswers noNode = {false, false, false, ""};
    const MachineAnswers noContext = {false, true, false, ""};
    const MachineAnswers forced = {true, true, false, ""};
    const std::string software = "OPENGL_SCALING=0 RENDER_DRIVER=software FRAMEBUFFER_ACCELERATION=0";
    const std::string opengl = "OPENGL_SCALING=1 RENDER_DRIVER=opengl RENDER_VSYNC=1 SYNC_TO_VBLANK=1";
    struct Case {
        const char* what;
        Renderer asked;
        PlayerEnvironment players;
        const MachineAnswers* machine;  // nullptr: must not be asked
        P path;
        bool synced;
        std::string hints;  // as NAME=value, without SDL_ and SDL12COMPAT_
    };
    const Case cases[] = {
        {"a graphics card", Renderer::automatic, {}, &card, P::opengl, true, opengl},
        {"llvmpipe", Renderer::automatic, {}, &llvmpipe, P::software, false, software},
        {"softpipe", Renderer::automatic, {}, &softpipe, P::software, false, software},
        {"swrast", Renderer::automatic, {}, &swrast, P::software, false, software},
        {"zink on lavapipe", Renderer::automatic, {}, &zinkOnLavapipe, P::software, false, software},
        {"no render node", Renderer::automatic, {}, &noNode, P::software, false, software},
        {"no context", Renderer::automatic, {}, &noContext, P::software, false, software},
        {"LIBGL_ALWAYS_SOFTWARE", Renderer::automatic, {}, &forced, P::software, false, software},
        {"software asked for", Renderer::software, {}, nullptr, P::software, false, software},
        {"OpenGL asked for", Renderer::opengl, {}, nullptr, P::opengl, true, opengl},
        {"the player's driver: software", Renderer::opengl, {{"SDL_RENDER_DRIVER", "software"}}, nullptr,
         P::software, false, "OPENGL_SCALING=0 FRAMEBUFFER_ACCELERATION=0"},
        {"the player's driver: another", Renderer::software, {{"SDL_RENDER_DRIVER", "opengles2"}}, nullptr,
         P::opengl, true, "OPENGL_SCALING=1 RENDER_VSYNC=1 SYNC_TO_VBLANK=1"},
        {"the player's vsync off", Renderer::automatic, {{"SDL_RENDER_VSYNC", "0"}}, &card, P::opengl, false,
         "OPENGL_SCALING=1 RENDER_DRIVER=opengl SYNC_TO_VBLANK=1"},
        {"the player's framebuffer", Renderer::automatic, {{"SDL_FRAMEBUFFER_ACCELERATION", "1"}}, &llvmpipe,
         P::software, false, "OPENGL_SCALING=0 RENDER_DRIVER=software"},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const Presentation p = choose_presentation(c.asked, c.players, [&] {
            asked = true;
            return c.machine ? *c.machine : MachineAnswers{};
        });
        EXPECT_EQ(asked, c.machine != nullptr) << c.what;
        EXPECT_EQ(p.path, c.path) << c.what;
        EXPECT_EQ(p.syncedToDisplay, c.synced) << c.what;
        std::string hints;
        for (const Hint& h : p.hints) {
            const std::string name = h.name.substr(h.name.find('_') + 1);
            hints += (hints.empty() ? "" : " ") + name + "=" + h.value;
        }
        EXPECT_EQ(hints, c.hints) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The game's own magnifying, on the software path
// ---------------------------------------------------------------------------

struct Picture {
    int w, h;
    std::vector<uint32_t> pixels;
    Picture(int width, int height, uint32_t fill = 0) : w(width), h(height), pixels(size_t(width * height), fill) {}
    PixelRows rows(uint32_t colours = 0xffffffff) { return {pixels.data(), w * 4, w, h, colours}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y * w + x)]; }
};

// A screen of 4 x 3 pixels, each its own colour.
Picture small_screen() {
    Picture screen(4, 3);
    for (int i = 0; i < 12; i++) screen.pixels[size_t(i)] = 0x010101u * uint32_t(i + 1);
    return screen;
}

// Every window pixel: the screen pixel under its centre inside the picture,
// black outside. What is wrong, or "".
std::string shown_faults(const Picture& window, const Picture& screen, PictureRect r, uint32_t colours = 0xffffffff) {
    for (int y = 0; y < window.h; y++)
        for (int x = 0; x < window.w; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            const uint32_t want = inside ? screen.at((2 * (x - r.x) + 1) * screen.w / (2 * r.w),
                                                     (2 * (y - r.y) + 1) * screen.h / (2 * r.h))
                                         : 0;
            if ((window.at(x, y) ^ want) & colours)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(window.at(x, y)) + ", not " + std::to_string(want);
        }
    return "";
}

TEST(Magnifier, WholeFactorsCentredOrFilledWithTheAspectKept) {
    struct Case {
        int w, h;
        bool fill;
        PictureRect rect;
    };
    const Case cases[] = {
        {12, 9, false, {0, 0, 12, 9}},    // a window of the whole factor
        {17, 11, false, {2, 1, 12, 9}},   // centred on black
        {7, 5, false, {1, 1, 4, 3}},      // factor 1
        {3, 2, false, {0, 0, 3, 2}},      // a window smaller than the screen shows what fits
        {20, 9, true, {4, 0, 12, 9}},     // the whole height
        {10, 12, true, {0, 2, 10, 8}},    // the whole width
        {19, 11, true, {2, 0, 15, 11}},   // a factor of 3.67
    };
    for (const Case& c : cases) {
        Picture screen = small_screen();
        Picture window(c.w, c.h, 0xdeadbeef);  // what was there before
        Magnifier m;
        magnify(m, screen.rows(), window.rows(), c.fill);
        const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h) + (c.fill ? " filled" : "");
        if (c.w >= 4) {
            EXPECT_EQ(m.rect.x, c.rect.x) << what;
            EXPECT_EQ(m.rect.y, c.rect.y) << what;
            EXPECT_EQ(m.rect.w, c.rect.w) << what;
            EXPECT_EQ(m.rect.h, c.rect.h) << what;
            EXPECT_EQ(shown_faults(window, screen, m.rect), "") << what;
        } else {
            EXPECT_EQ(window.at(2, 1), screen.at(2, 1)) << what;
        }
    }
}

// After the first frame only the rows of the screen whose colours changed
// are magnified again (a mark left in the window shows what was not); a new
// window size, the fill, or an image that something else drew in, magnify
// it all again.
TEST(Magnifier, OnlyRowsWhoseColoursChangedAreMagnifiedAgain) {
    constexpr uint32_t COLOURS = 0x00ffffff;
    constexpr uint32_t MARK = 0x00abcdef;
    Picture screen = small_screen();
    Picture window(17, 11);
    Magnifier m;
    magnify(m, screen.rows(COLOURS), window.rows(), false);
    // The picture is 12 x 9 at (2, 1): screen row 0 is window rows 1 to 3.
    auto marked = [&](int screenRow) { return window.at(5, 1 + 3 * screenRow) == MARK; };
    for (int row = 0; row < 3; row++) window.pixels[size_t((1 + 3 * row) * 17 + 5)] = MARK;

    screen.pixels[1 * 4 + 2] = 0xff0000;               // a colour of row 1
    screen.pixels[2 * 4 + 1] |= 0xff000000;            // the padding of row 2
    magnify(m, screen.rows(COLOURS), window.rows(), false);
    EXPECT_TRUE(marked(0)) << "row 0 did not change";
    EXPECT_FALSE(marked(1)) << "row 1 changed";
    EXPECT_TRUE(marked(2)) << "only the padding of row 2 changed";
    window.pixels[size_t(1 * 17 + 5)] = screen.at(1, 0);  // the marks away
    window.pixels[size_t(7 * 17 + 5)] = screen.at(1, 2);
    EXPECT_EQ(shown_faults(window, screen, m.rect, COLOURS), "") << "row 1 as the screen has it now";

    for (int step = 0; step < 3; step++) {
        Picture other(step == 0 ? 20 : 17, 11, MARK);
        if (step == 2) m.stale = true;
        magnify(m, screen.rows(COLOURS), other.rows(), step == 1);
        EXPECT_EQ(shown_faults(other, screen, m.rect, COLOURS), "") << step;
    }
}

// ---------------------------------------------------------------------------
// Keys and the window's events, in play and while paused
// ---------------------------------------------------------------------------

TEST(PauseInput, WhatEventsAskFor) {
    struct Case {
        const char* what;
        SDL_Event event;
        Command inPlay;
        Command whilePaused;
    };
    const Case cases[] = {
        {"P", down(SDLK_p), Command::pause, Command::pause},
        {"Pause", down(SDLK_PAUSE), Command::pause, Command::pause},
        {"P released", up(SDLK_p), Command::none, Command::none},
        {"Space", down(SDLK_SPACE), Command::jump, Command::pause},
        {"Space released", up(SDLK_SPACE), Command::release_jump, Command::release_jump},
        {"Escape", down(SDLK_ESCAPE), Command::quit, Command::quit},
        {"Left Shift", down(SDLK_LSHIFT), Command::bomb, Command::none},
        {"Left Ctrl", down(SDLK_LCTRL), Command::special, Command::none},
        {"Right Shift", down(SDLK_RSHIFT), Command::restart, Command::none},
        {"Right arrow", down(SDLK_RIGHT), Command::hold, Command::hold},
        {"Right arrow released", up(SDLK_RIGHT), Command::let_go, Command::let_go},
        {"F11", down(SDLK_F11), Command::fullscreen, Command::fullscreen},
        {"Alt+Enter", down(SDLK_RETURN, KMOD_LALT), Command::fullscreen, Command::fullscreen},
        {"Enter alone", down(SDLK_RETURN), Command::none, Command::none},
        {"focus lost", focus_event(false, SDL_APPINPUTFOCUS), Command::pause, Command::none},
        {"minimised", focus_event(false, SDL_APPACTIVE), Command::pause, Command::none},
        {"focus back", focus_event(true, SDL_APPINPUTFOCUS), Command::none, Command::none},
        {"mouse left", focus_event(false, SDL_APPMOUSEFOCUS), Command::none, Command::none},
        {"quit", quit_event(), Command::quit, Command::quit},
        {"Cross", button_event(SDL_JOYBUTTONDOWN, 2), Command::jump, Command::pause},
        {"Start", button_event(SDL_JOYBUTTONDOWN, 11), Command::quit, Command::quit},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(event_action(c.event, false).command, c.inPlay) << c.what;
        EXPECT_EQ(event_action(c.event, true).command, c.whilePaused) << c.what << " while paused";
    }
}

class Pads : public FrontendTest {
protected:
    LoopState state;
};

// A hat holds the direction it points to (sideways first) and lets go of it
// when centred, like the arrow keys; on a pad that was never opened too.
TEST_F(Pads, HatMovesLikeTheArrowKeys) {
    struct Step {
        Uint8 hat;
        int held;
    };
    const Step steps[] = {
        {SDL_HAT_LEFT, 0},     {SDL_HAT_LEFTUP, 0}, {SDL_HAT_UP, 1},       {SDL_HAT_RIGHTDOWN, 2},
        {SDL_HAT_CENTERED, -1}, {SDL_HAT_DOWN, 3},   {SDL_HAT_CENTERED, -1},
    };
    for (const Step& s : steps) {
        handle_event(hat_event(s.hat), state);
        EXPECT_EQ(state.heldDir, s.held) << int(s.hat);
    }
}

// The hat and a key share the held direction: centring the hat does not let
// go of a key pressed since.
TEST_F(Pads, HatAndKeysShareTheHeldDirection) {
    handle_event(hat_event(SDL_HAT_LEFT), state);
    handle_event(down(SDLK_RIGHT), state);
    handle_event(hat_event(SDL_HAT_CENTERED), state);
    EXPECT_EQ(state.heldDir, 2);
}

// ---------------------------------------------------------------------------
// The window's keys while a screen waits
// ---------------------------------------------------------------------------

class WindowKeysWait : public FrontendTest {};

// F11 and Alt+Enter, pressed and released, are no button: the key after
// them ends the wait, and the queue is empty afterwards.
TEST_F(WindowKeysWait, FullScreenKeysDoNotEndTheWait) {
    const std::vector<std::vector<SDL_Event>> sequences = {
        {down(SDLK_F11), up(SDLK_F11), down(SDLK_SPACE)},
        {down(SDLK_LALT), down(SDLK_RETURN, KMOD_LALT), up(SDLK_RETURN), up(SDLK_LALT), down(SDLK_SPACE)},
        {down(SDLK_RALT), down(SDLK_KP_ENTER, KMOD_RALT), up(SDLK_KP_ENTER), up(SDLK_RALT), down(SDLK_SPACE)},
        {down(SDLK_LALT), down(SDLK_RETURN, KMOD_LALT), up(SDLK_LALT), up(SDLK_RETURN), down(SDLK_SPACE)},
    };
    for (const auto& events : sequences) {
        int result = -1;
        {
            LaterEvent later(events, EVENT_DELAY_MS);
            result = wait_button();
        }
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(queue_empty()) << "a window key ended the wait";
    }
}

// Alt alone is a button, told apart from Alt+Enter by the key after it: its
// release, or any other key, ends the wait.
TEST_F(WindowKeysWait, AltAloneEndsTheWaitAtTheNextKey) {
    for (const SDL_Event& next : {up(SDLK_LALT), down(SDLK_SPACE)}) {
        {
            LaterEvent later({down(SDLK_LALT), next, down(SDLK_x)}, EVENT_DELAY_MS);
            EXPECT_EQ(wait_button(), 0);
        }
        SDL_Event left;
        ASSERT_EQ(SDL_PollEvent(&left), 1) << "the wait went on past the key after Alt";
        EXPECT_EQ(left.key.keysym.sym, SDLK_x);
    }
}

// ---------------------------------------------------------------------------
// The pause in the main loop
// ---------------------------------------------------------------------------

class Pause : public FrontendTest {
protected:
    LoopState state;
    void SetUp() override {
        FrontendTest::SetUp();
        load_level_text(ground_level());
        state.tickClock = SDL_GetTicks();
        run_frame(state);  // a picture to pause over
    }
    void push(const SDL_Event& event) {
        SDL_Event e = event;
        SDL_PushEvent(&e);
    }
};

// Paused in the air for a while, the hero has not fallen when play goes on,
// the picture is the last frame dimmed, and the frame after the pause runs
// as if no time had passed.
TEST_F(Pause, NothingAdvancesWhilePaused) {
    for (const SDL_Event& pause : {down(SDLK_p), focus_event(false, SDL_APPINPUTFOCUS)}) {
        game.player.y -= 40;
        const int y = game.player.y;
        const int invuln = game.player.invuln = 150;
        fill_screen(200, 200, 200);
        push(pause);
        {
            LaterEvent resume(down(SDLK_SPACE), 300);
            EXPECT_FALSE(run_frame(state));
        }
        EXPECT_FALSE(state.pause);
        EXPECT_LT(game.player.y, y + 10) << "300 ms of falling were simulated";
        EXPECT_EQ(game.player.invuln, invuln - 1) << "the pause drew no frame of its own";
        EXPECT_NE(game.player.vy, -1000) << "the Space that resumed did not jump";
        game.player.y = y + 40;
    }
}

TEST_F(Pause, PictureIsDimmed) {
    fill_screen(200, 200, 200);
    push(down(SDLK_p));
    Uint32 paused = 0;
    {
        // The pause's picture is read from the waiting side, before the
        // resume.
        LaterEvent resume(down(SDLK_p), 300);
        std::thread look([&] {
            SDL_Delay(200);
            paused = pixel_at(5, 260);
        });
        run_frame(state);
        look.join();
    }
    EXPECT_EQ(paused, rgb(100, 100, 100));
}

TEST_F(Pause, EscapeWhilePausedQuits) {
    push(down(SDLK_PAUSE));
    LaterEvent quit({down(SDLK_LSHIFT), down(SDLK_ESCAPE)}, EVENT_DELAY_MS);
    EXPECT_TRUE(run_frame(state));
    EXPECT_EQ(game.npcCount, 0) << "Left Shift threw no bomb while paused";
}

// A direction let go of while paused is let go of in play too.
TEST_F(Pause, ReleasesWhilePausedCount) {
    push(down(SDLK_RIGHT));
    run_frame(state);
    ASSERT_EQ(state.heldDir, 2);
    push(down(SDLK_p));
    {
        LaterEvent later({up(SDLK_RIGHT), down(SDLK_p)}, EVENT_DELAY_MS);
        run_frame(state);
    }
    EXPECT_EQ(state.heldDir, -1);
    EXPECT_EQ(game.inputDir, -1);
}

}  // namespace
