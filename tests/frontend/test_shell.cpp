// The main loop: tick scheduling, the key and button tables, the wait for
// a button, and what one frame does with events, screens and quitting.
#include <algorithm>
#include <chrono>
#include <thread>

#include "frontend_test_support.h"
#include "refresh.h"

namespace {

bool queue_empty() {
    SDL_Event e;
    return SDL_PollEvent(&e) == 0;
}

// ---------------------------------------------------------------------------
// Tick scheduling
// ---------------------------------------------------------------------------

// The loop passes the elapsed time plus 5: one tick per started 5 ms.
TEST(TickScheduling, OneTickPerStartedFiveMilliseconds) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {1000, 200}};
    for (const auto& [elapsed, ticks] : cases)
        EXPECT_EQ(ticks_due(elapsed + TICK_MS), ticks) << elapsed << " ms";
    EXPECT_EQ(ticks_due(TICK_MS), 0);
    EXPECT_EQ(ticks_due(-40), 0);
}

// ---------------------------------------------------------------------------
// Input tables
// ---------------------------------------------------------------------------

class Input : public FrontendTest {
protected:
    LoopState state;
    TempDir dir;
    void SetUp() override {
        FrontendTest::SetUp();
        write_file("map/level003.txt", ground_level());
        write_file("map/level004.txt", ground_level());
        load_level_text(ground_level());
        game.level = 3;
        for (ChunkPtr& c : sfx) c = make_chunk(1000);
    }
    void send(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) handle_event(e, state);
    }
};

SDL_Event down(SDLKey k) { return key_event(SDL_KEYDOWN, k); }
SDL_Event up(SDLKey k) { return key_event(SDL_KEYUP, k); }
SDL_Event press(int b) { return button_event(SDL_JOYBUTTONDOWN, b); }
SDL_Event release(int b) { return button_event(SDL_JOYBUTTONUP, b); }

struct DirectionCase {
    const char* what;
    std::vector<SDL_Event> events;
    int held;
};

// The last direction pressed is held; releasing a key other than the held
// one changes nothing. Keyboard and buttons share the held direction.
TEST_F(Input, HeldDirection) {
    const DirectionCase cases[] = {
        {"left", {down(SDLK_LEFT)}, 0},
        {"up", {down(SDLK_UP)}, 1},
        {"right", {down(SDLK_RIGHT)}, 2},
        {"down", {down(SDLK_DOWN)}, 3},
        {"left, right, left up", {down(SDLK_LEFT), down(SDLK_RIGHT), up(SDLK_LEFT)}, 2},
        {"... right up", {down(SDLK_LEFT), down(SDLK_RIGHT), up(SDLK_LEFT), up(SDLK_RIGHT)}, -1},
        {"up, up released", {down(SDLK_UP), up(SDLK_UP)}, -1},
        {"button down", {press(6)}, 3},
        {"button left", {press(7)}, 0},
        {"button up", {press(8)}, 1},
        {"button right", {press(9)}, 2},
        {"button left, right, left released", {press(7), press(9), release(7)}, 2},
        {"button right released", {press(9), release(9)}, -1},
        {"key and button share", {down(SDLK_LEFT), release(7)}, -1},
        {"key and button share 2", {press(9), up(SDLK_LEFT)}, 2},
    };
    for (const DirectionCase& c : cases) {
        state = LoopState{};
        send(c.events);
        EXPECT_EQ(state.heldDir, c.held) << c.what;
        EXPECT_FALSE(state.quit) << c.what;
    }
}

TEST_F(Input, QuitOnEscapeStartOrQuitEvent) {
    const std::pair<SDL_Event, bool> cases[] = {
        {down(SDLK_ESCAPE), true}, {up(SDLK_ESCAPE), false}, {press(11), true},
        {release(11), false},      {quit_event(), true},     {mouse_motion_event(), false},
        {down(SDLK_a), false},
    };
    for (const auto& [event, quits] : cases) {
        state = LoopState{};
        handle_event(event, state);
        EXPECT_EQ(state.quit, quits) << "event type " << int(event.type);
    }
}

TEST_F(Input, JumpKeyAndCrossButton) {
    Actor& p = game.player;
    for (const auto& [pressEvent, releaseEvent] :
         {std::pair{down(SDLK_SPACE), up(SDLK_SPACE)}, {press(2), release(2)}}) {
        p.gravity = 28;
        handle_event(pressEvent, state);
        EXPECT_EQ(p.vy, -1000);
        EXPECT_EQ(p.gravity, 13);
        handle_event(releaseEvent, state);
        EXPECT_EQ(p.gravity, 28);
        p.vy = 0;
    }
}

TEST_F(Input, ThrowAndShoot) {
    struct Case {
        SDL_Event event;
        int shotTile;
    };
    const Case cases[] = {
        {down(SDLK_LSHIFT), 214}, {press(0), 214}, {down(SDLK_LCTRL), 320}, {press(1), 320},
    };
    for (const Case& c : cases) {
        game.npcCount = 0;
        game.ammo = 1;
        handle_event(c.event, state);
        ASSERT_EQ(game.npcCount, 1) << c.shotTile;
        EXPECT_EQ(game.npcs[0].type, NPC_SHOT);
        EXPECT_EQ(game.npcs[0].prop->tile, c.shotTile);
    }
}

// Away from any teleporter a teleport is refused with the "empty" sound.
TEST_F(Input, TeleportKeyAndSquareButton) {
    for (const SDL_Event& e : {down(SDLK_LALT), press(3)}) {
        Mix_HaltChannel(-1);
        handle_event(e, state);
        EXPECT_EQ(Mix_GetChunk(CHANNEL_EFFECTS), sfx[SND_EMPTY].get());
        EXPECT_EQ(game.npcCount, 0);
    }
}

TEST_F(Input, RestartAndSkip) {
    const std::pair<SDL_Event, int> cases[] = {
        {down(SDLK_RSHIFT), 3}, {press(10), 3}, {down(SDLK_RCTRL), 4}};
    for (const auto& [event, level] : cases) {
        game.level = 3;
        game.coins = 5;
        game.pendingScreen = SCREEN_NONE;
        handle_event(event, state);
        EXPECT_EQ(game.level, level);
        EXPECT_EQ(game.coins, 0) << "the level was loaded anew";
        EXPECT_EQ(game.pendingScreen, SCREEN_GETREADY);
    }
}

// Releases of the other keys, unbound keys and buttons, and other events
// change nothing.
TEST_F(Input, EverythingElseIsIgnored) {
    SDL_Event axis{};
    axis.type = SDL_JOYAXISMOTION;
    const SDL_Event ignored[] = {
        press(4),          press(5),          press(12),       press(13),
        release(0),        release(10),       up(SDLK_LSHIFT), up(SDLK_LCTRL),
        up(SDLK_LALT),     up(SDLK_RSHIFT),   up(SDLK_RCTRL),  down(SDLK_RETURN),
        down(SDLK_z),      mouse_motion_event(), axis,
    };
    game.ammo = 1;
    for (const SDL_Event& e : ignored) handle_event(e, state);
    EXPECT_EQ(game.npcCount, 0);
    EXPECT_EQ(game.ammo, 1);
    EXPECT_EQ(game.level, 3);
    EXPECT_EQ(game.pendingScreen, SCREEN_NONE);
    EXPECT_EQ(game.player.prop, &tileProp[0]);
    EXPECT_EQ(state.heldDir, -1);
    EXPECT_FALSE(state.quit);
    EXPECT_TRUE(Mix_Playing(-1) == 0);
}

// ---------------------------------------------------------------------------
// Waiting for a button
// ---------------------------------------------------------------------------

class WaitButton : public FrontendTest {};

TEST_F(WaitButton, PressOrReleaseEndsTheWait) {
    for (const SDL_Event& e : {down(SDLK_SPACE), up(SDLK_SPACE), press(2), release(2)}) {
        int result = -1;
        {
            LaterEvent later(e, EVENT_DELAY_MS);
            result = wait_button();
        }
        EXPECT_EQ(result, 0) << "event type " << int(e.type);
        EXPECT_TRUE(queue_empty());
    }
}

TEST_F(WaitButton, QuitWhileWaitingEndsItWithOne) {
    LaterEvent later(quit_event(), EVENT_DELAY_MS);
    EXPECT_EQ(wait_button(), 1);
}

// Other events do not end the wait: the button after them does.
TEST_F(WaitButton, OtherEventsKeepItWaiting) {
    int result = -1;
    {
        LaterEvent later({mouse_motion_event(), down(SDLK_x)}, EVENT_DELAY_MS);
        result = wait_button();
    }
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(queue_empty()) << "the wait took the key";
}

// Events queued before the wait are thrown away; a quit among them ends the
// wait at the next event of any kind.
TEST_F(WaitButton, DrainsTheQueueFirst) {
    SDL_Event e = down(SDLK_SPACE);
    SDL_PushEvent(&e);
    {
        LaterEvent later(quit_event(), EVENT_DELAY_MS);
        EXPECT_EQ(wait_button(), 1) << "the queued key did not end the wait";
    }
    for (const SDL_Event& next : {mouse_motion_event(), down(SDLK_SPACE)}) {
        SDL_Event q = quit_event();
        SDL_PushEvent(&q);
        LaterEvent later(next, EVENT_DELAY_MS);
        EXPECT_EQ(wait_button(), 1) << "event type " << int(next.type);
    }
}

// The player's flow: a screen ends on a press once it has been shown for a
// moment, never on a release; a quit ends the wait at once.
TEST(PlayerFlow, WhatEndsAScreen) {
    const SDL_Event quit = quit_event();
    SDL_Event tap{};
    tap.type = SDL_MOUSEBUTTONDOWN;
    tap.button.button = SDL_BUTTON_LEFT;
    const struct {
        SDL_Event event;
        Uint32 shownMs;
        bool classic, player;
    } cases[] = {
        {down(SDLK_SPACE), SCREEN_GUARD_MS, true, true},
        {press(2), 1000, true, true},
        {down(SDLK_SPACE), SCREEN_GUARD_MS - 1, true, false},  // meant for what came before
        {press(2), 0, true, false},
        {up(SDLK_SPACE), 1000, true, false},  // a key held through the screen, let go
        {release(2), 1000, true, false},
        {mouse_motion_event(), 1000, false, false},
        {tap, 1000, false, true},  // a click, or a tap in the browser
        {tap, 0, false, false},
        {quit, 1000, false, false},  // ends the wait, but not as a button
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ends_screen(c.event, c.shownMs, CLASSIC_FLOW), c.classic)
            << "event type " << int(c.event.type) << " at " << c.shownMs << " ms";
        EXPECT_EQ(ends_screen(c.event, c.shownMs, PLAYER_FLOW), c.player)
            << "event type " << int(c.event.type) << " at " << c.shownMs << " ms";
    }
}

class PlayerWait : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        flow = PLAYER_FLOW;
    }
};

TEST_F(PlayerWait, AReleaseDoesNotEndTheWait) {
    int result = -1;
    {
        LaterEvent later({up(SDLK_SPACE), release(2), quit_event()}, EVENT_DELAY_MS);
        result = wait_button();
    }
    EXPECT_EQ(result, 1) << "only the quit ended it";
}

TEST_F(PlayerWait, AQueuedQuitEndsTheWaitAtOnce) {
    SDL_Event q = quit_event();
    SDL_PushEvent(&q);
    EXPECT_EQ(wait_button(), 1);
}

using PlayerWaitDeathTest = PlayerWait;

// A quit on a screen during play ends the game there, with status 0.
TEST_F(PlayerWaitDeathTest, AQuitOnAScreenEndsTheGame) {
    load_level_text(ground_level());
    game.pendingScreen = SCREEN_GETREADY;
    EXPECT_EXIT(
        {
            SDL_Event q = quit_event();
            SDL_PushEvent(&q);
            LoopState state;
            run_frame(state);
            std::_Exit(3);  // not reached when the quit ends the game
        },
        ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------
// One frame
// ---------------------------------------------------------------------------

class Frame : public FrontendTest {
protected:
    LoopState state;
    void SetUp() override {
        FrontendTest::SetUp();
        load_level_text(ground_level());
        state.tickClock = SDL_GetTicks();
        tipsCount = 2;  // every screen shown moves the tip on
    }
    void push(const SDL_Event& event) {
        SDL_Event e = event;
        SDL_PushEvent(&e);
    }
};

TEST_F(Frame, OneEventPerFrame) {
    push(down(SDLK_RIGHT));
    push(down(SDLK_LEFT));
    EXPECT_FALSE(run_frame(state));
    EXPECT_EQ(game.inputDir, 2);
    EXPECT_EQ(state.passedDir, 2);
    EXPECT_FALSE(run_frame(state));
    EXPECT_EQ(game.inputDir, 0);
    EXPECT_FALSE(run_frame(state));
    EXPECT_EQ(game.inputDir, 0);
}

// ---------------------------------------------------------------------------
// The pace of frames: the rule on chosen times, then the waits on the clock
// ---------------------------------------------------------------------------

constexpr RefreshClock::duration HALF_REFRESH = REFRESH_PERIOD / 2;

struct PacedFrame {
    RefreshClock::time_point flip;
    RefreshClock::time_point start;  // of the frame after it
};

// A frame ready to be presented at `ready`, as the main loop paces it.
PacedFrame pace_frame(RefreshPace& pace, RefreshClock::time_point ready) {
    const RefreshClock::time_point flip = flip_time(pace, ready);
    return {flip, frame_start_time(pace, flip)};
}

// Any point of the monotonic clock will do as the first frame's time.
const RefreshClock::time_point FIRST = RefreshClock::time_point(std::chrono::seconds(5000));

// Frames are presented 1/60 s apart, as a flip synced to a 60 Hz display's
// retrace would be, so a fast machine does not run the game fast; not 16 ms
// apart, which would run it 4 % fast. Each frame starts half a refresh after
// its flip was due, in the second half of the refresh.
TEST(Refresh, FramesOnTimeAreARefreshApart) {
    using std::chrono::milliseconds;
    RefreshPace pace;
    const PacedFrame first = pace_frame(pace, FIRST);
    EXPECT_EQ(first.flip, FIRST) << "the count starts at the first frame";
    EXPECT_EQ(first.start, FIRST + HALF_REFRESH);
    PacedFrame frame = first;
    for (int i = 1; i <= 12; i++) {
        // Frames that take 3 ms, and ones ready the moment they start.
        const RefreshClock::time_point ready = frame.start + (i % 2 ? milliseconds(3) : milliseconds(0));
        frame = pace_frame(pace, ready);
        EXPECT_EQ(frame.flip, FIRST + i * REFRESH_PERIOD) << "frame " << i;
        EXPECT_EQ(frame.start - frame.flip, HALF_REFRESH) << "frame " << i;
    }
    EXPECT_EQ(frame.flip - first.flip, std::chrono::nanoseconds(200'000'004)) << "12 refreshes of 16.67 ms";
}

// A frame late by less than a refresh is presented at once and keeps the
// count: the next frame starts half a refresh after the refresh it missed,
// and the one after flips at the next refresh of the count. One later by a
// whole refresh or more (a screen, the pause, a slow machine) starts the
// count anew when it is ready and does not make up for the refreshes missed.
TEST(Refresh, ALateFrameFlipsAtOnceAndAPauseStartsTheCountAnew) {
    using std::chrono::milliseconds;
    using std::chrono::nanoseconds;
    struct Case {
        RefreshClock::duration late;  // after the refresh that was due
        bool countAnew;
    };
    const Case cases[] = {
        {nanoseconds(0), false},
        {milliseconds(1), false},
        {milliseconds(10), false},
        {REFRESH_PERIOD - nanoseconds(1), false},
        {REFRESH_PERIOD, true},
        {REFRESH_PERIOD + milliseconds(1), true},
        {std::chrono::seconds(2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "late by " << nanoseconds(c.late).count() << " ns");
        RefreshPace pace;
        pace_frame(pace, FIRST);
        const RefreshClock::time_point due = FIRST + REFRESH_PERIOD;
        const RefreshClock::time_point ready = due + c.late;
        const PacedFrame late = pace_frame(pace, ready);
        EXPECT_EQ(late.flip, ready) << "presented at once";
        const RefreshClock::time_point refresh = c.countAnew ? ready : due;
        EXPECT_EQ(late.start, refresh + HALF_REFRESH);
        // The next frame is ready as soon as it starts, which is not before the late flip.
        const PacedFrame next = pace_frame(pace, std::max(late.start, late.flip));
        EXPECT_EQ(next.flip, refresh + REFRESH_PERIOD);
        EXPECT_EQ(next.start, refresh + REFRESH_PERIOD + HALF_REFRESH);
    }
}

// A frame ready before its refresh waits for it, however early it is.
TEST(Refresh, AnEarlyFrameWaitsForItsRefresh) {
    const RefreshClock::duration earlier[] = {std::chrono::nanoseconds(1), std::chrono::milliseconds(8),
                                              REFRESH_PERIOD};
    for (const RefreshClock::duration early : earlier) {
        RefreshPace pace;
        pace_frame(pace, FIRST);
        const RefreshClock::time_point due = FIRST + REFRESH_PERIOD;
        const PacedFrame frame = pace_frame(pace, due - early);
        EXPECT_EQ(frame.flip, due) << std::chrono::nanoseconds(early).count() << " ns early";
        EXPECT_EQ(frame.start, due + HALF_REFRESH) << std::chrono::nanoseconds(early).count() << " ns early";
    }
}

// Flips that wait for the display: once the count has followed the
// refreshes they meet, a 60 Hz display at any phase, and a 120 Hz one every
// other refresh, shows a frame every 1/60 s, and a 59.94 Hz one at each of
// its refreshes, and each frame starts half a refresh after the refresh its
// flip met (within 0.1 ms), where its ticks are counted; a 144 Hz display,
// whose refreshes cannot come 1/60 s apart, never shows them faster than
// that, nor does a driver whose flip does not wait after all. A display
// whose refreshes come up to a millisecond off moves the frames' starts by
// a quarter of that.
TEST(Refresh, FlipsThatWaitForTheDisplayFollowItsRefreshes) {
    using std::chrono::microseconds;
    using std::chrono::nanoseconds;
    const struct {
        const char* what;
        RefreshClock::duration period;  // of the display
        RefreshClock::duration phase;   // of its refreshes against the first frame
        bool waits;
        RefreshClock::duration apart;  // of the frames; 0: two of the display's refreshes or more
    } cases[] = {
        {"60 Hz", REFRESH_PERIOD, nanoseconds(0), true, REFRESH_PERIOD},
        {"60 Hz, 5 ms after", REFRESH_PERIOD, microseconds(5000), true, REFRESH_PERIOD},
        {"60 Hz, 15 ms after", REFRESH_PERIOD, microseconds(15000), true, REFRESH_PERIOD},
        {"59.94 Hz", nanoseconds(16'683'350), microseconds(12000), true, nanoseconds(16'683'350)},
        {"120 Hz", REFRESH_PERIOD / 2, microseconds(3000), true, REFRESH_PERIOD},
        {"144 Hz", nanoseconds(6'944'444), microseconds(1000), true, nanoseconds(0)},
        {"a flip that does not wait", REFRESH_PERIOD, nanoseconds(0), false, REFRESH_PERIOD},
        {"60 Hz, a millisecond off now and then", REFRESH_PERIOD, microseconds(9000), true, nanoseconds(0)},
    };
    for (const auto& c : cases) {
        RefreshPace pace;
        pace.followsDisplay = true;
        RefreshClock::time_point start = FIRST;
        std::vector<RefreshClock::time_point> flips;
        std::vector<RefreshClock::time_point> starts;
        for (int i = 0; i < 240; i++) {
            const RefreshClock::time_point call = flip_time(pace, start + microseconds(1500));
            RefreshClock::time_point flipped = call;
            if (c.waits) {  // the display's first refresh from the call on
                const auto since = (call - (FIRST + c.phase)).count();
                const auto period = c.period.count();
                flipped = FIRST + c.phase + nanoseconds((since + period - 1) / period * period);
            }
            const bool jittery = !c.apart.count() && c.period == REFRESH_PERIOD;
            if (jittery) flipped += microseconds(i % 3 == 0 ? 1000 : i % 3 == 1 ? -1000 : 0);
            flips.push_back(flipped);
            start = std::max(frame_start_time(pace, flipped), flipped);
            starts.push_back(start);
        }
        const bool jittery = !c.apart.count() && c.period == REFRESH_PERIOD;
        for (size_t i = 60; i < flips.size(); i++) {  // once the count has met the display
            const RefreshClock::duration apart = flips[i] - flips[i - 1];
            const RefreshClock::duration after = starts[i] - flips[i];
            const RefreshClock::duration half = c.waits ? HALF_REFRESH : HALF_REFRESH + REFRESH_PERIOD / 4;
            if (jittery) {
                ASSERT_LE(std::chrono::abs(starts[i] - starts[i - 1] - REFRESH_PERIOD), microseconds(600))
                    << c.what << ", frame " << i;
            } else if (c.apart.count()) {  // to the nanosecond that a 120 Hz period rounds away
                ASSERT_LE(std::chrono::abs(apart - c.apart), nanoseconds(1)) << c.what << ", frame " << i;
                ASSERT_LE(std::chrono::abs(after - half), microseconds(100)) << c.what << ", frame " << i;
            } else {
                ASSERT_GE(apart, 2 * c.period) << c.what << ", frame " << i;
            }
        }
        EXPECT_GE(flips.back() - flips[60], 179 * (REFRESH_PERIOD - microseconds(50))) << c.what;
    }
}

// The waits sleep until the times of the rule: never before them, whatever
// the machine does (a busy one only wakes them later, which starts the count
// anew, never sooner). After a sleep longer than a refresh the first wait
// starts the count, so the pace is counted from `begin` onwards.
TEST(Refresh, TheWaitsSleepUntilTheRefreshes) {
    using std::chrono::milliseconds;
    std::this_thread::sleep_for(milliseconds(50));
    const RefreshClock::time_point begin = RefreshClock::now();
    wait_for_refresh();
    for (int i = 0; i < 12; i++) {
        wait_for_frame_start();
        EXPECT_GE(RefreshClock::now(), begin + i * REFRESH_PERIOD + HALF_REFRESH) << "frame " << i;
        wait_for_refresh();
        EXPECT_GE(RefreshClock::now(), begin + (i + 1) * REFRESH_PERIOD) << "frame " << i;
    }
}

TEST_F(Frame, FirstFramePassesTheHeldDirectionOn) {
    game.inputDir = 3;
    run_frame(state);
    EXPECT_EQ(game.inputDir, -1);
}

// The frame that sees the quit is still simulated, drawn and presented.
TEST_F(Frame, QuitEndsTheLoopAfterTheFrame) {
    fill_screen(0, 0, 0);
    game.player.y -= 40;  // in the air: the ticks move it
    const int y = game.player.y;
    state.tickClock = SDL_GetTicks() - 50;
    push(down(SDLK_ESCAPE));
    EXPECT_TRUE(run_frame(state));
    EXPECT_GT(game.player.y, y);
    EXPECT_EQ(pixel_at(300, 20), sky());
    EXPECT_FALSE(run_frame(state)) << "the quit flag is cleared every frame";
}

TEST_F(Frame, FrameDrawsBackgroundMapAndStatus) {
    if (test_font_path().empty()) GTEST_SKIP() << "no DejaVu font installed";
    prompt = open_test_font(9);
    run_frame(state);
    EXPECT_EQ(pixel_at(300, 100), sky());
    EXPECT_NE(pixel_at(300, 200), sky()) << "the ground, as coloured blocks";
    EXPECT_GT(pixels_other_than(sky(), 7, 7, 300, 10), 0) << "the status line";
}

// A screen restarts the tick clock and lets go of the direction; a quit
// asked for on it is dropped.
TEST_F(Frame, ScreenDropsQuitAndDirection) {
    push(down(SDLK_RIGHT));
    run_frame(state);
    ASSERT_EQ(game.inputDir, 2);

    game.pendingScreen = SCREEN_GETREADY;
    game.player.y -= 40;  // in the air: ten seconds of ticks would land it
    const int y = game.player.y;
    state.tickClock = SDL_GetTicks() - 10000;
    const int activeBefore = activeTip;
    {
        LaterEvent quit(quit_event(), EVENT_DELAY_MS);
        EXPECT_FALSE(run_frame(state));
    }
    EXPECT_EQ(activeTip, activeBefore + 1) << "the screen was shown";
    EXPECT_EQ(game.pendingScreen, SCREEN_NONE);
    EXPECT_EQ(game.inputDir, -1) << "the held direction does not come back by itself";
    EXPECT_EQ(state.heldDir, 2);
    EXPECT_LT(game.player.y, y + 10) << "the time on the screen was not simulated";

    run_frame(state);
    EXPECT_EQ(game.inputDir, -1);
    push(up(SDLK_RIGHT));
    push(down(SDLK_RIGHT));
    run_frame(state);
    run_frame(state);
    EXPECT_EQ(game.inputDir, 2) << "pressed again, it moves the hero";
}

TEST_F(Frame, EachScreenCode) {
    for (int code : {SCREEN_GETREADY, SCREEN_LEVELOVER, SCREEN_GAMEOVER}) {
        game.pendingScreen = code;
        activeTip = 0;
        LaterEvent key(down(SDLK_SPACE), EVENT_DELAY_MS);
        run_frame(state);
        EXPECT_EQ(game.pendingScreen, SCREEN_NONE);
        EXPECT_EQ(activeTip, 1) << code;
    }
}

}  // namespace
