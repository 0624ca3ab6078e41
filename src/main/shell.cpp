// Start-up, the wait for a button and the main loop.
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "files.h"
#include "frontend.h"
#include "share.h"
#include "title.h"

namespace {

constexpr Uint32 INIT_FLAGS = SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
constexpr int EXIT_NO_SDL = 1;
constexpr int EXIT_NO_VIDEO_MODE = 2;
constexpr const char* CAPTION = "Brakkel SDL by Tolvenor";

bool is_press(const SDL_Event& e) { return e.type == SDL_KEYDOWN || e.type == SDL_JOYBUTTONDOWN; }

bool is_button(const SDL_Event& e) { return is_press(e) || e.type == SDL_KEYUP || e.type == SDL_JOYBUTTONUP; }

// Audio is started on its own: with no audio device the game plays in
// silence, and opening the mixer tries the audio again and says why it
// failed.
bool init_sdl() {
    if (SDL_Init(INIT_FLAGS & ~SDL_INIT_AUDIO) < 0) return false;
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    return true;
}

void show_image(SDL_Surface* image) {
    if (image) {
        SDL_Rect dst = {0, 0, 0, 0};
        SDL_BlitSurface(image, nullptr, screen, &dst);
    }
    SDL_Flip(screen);
}

// True when play ends after the screen.
bool show_pending_screen(LoopState& state) {
    if (game.pendingScreen == SCREEN_NONE) return false;
    const std::vector<std::string> lines = flow.between_levels(game.pendingScreen, state);
    switch (game.pendingScreen) {
    case SCREEN_LEVELOVER: show_levelover(lines); break;
    case SCREEN_GAMEOVER: show_gameover(); break;
    case SCREEN_GETREADY: show_getready(lines); break;
    default: return false;
    }
    game.pendingScreen = SCREEN_NONE;
    game.inputDir = -1;
    state.tickClock = SDL_GetTicks();
    return state.quit;
}

// On the handheld a double-buffered flip waits for the display's vertical
// retrace, 60 times a second. SDL on a desktop presents at once, and since
// every frame runs at least one 5 ms tick, the game would run up to three
// times too fast; pacing the frames by a 60 Hz refresh gives it the
// handheld's pace again: frames 1/60 s apart, four ticks each.
void present_frame() {
    wait_for_refresh();
    SDL_Flip(screen);
    SDL_Delay(1);
    wait_for_frame_start();
}

// One event from the queue; a demo being played gives the frame's inputs
// instead, and the player may only pause, change the window or quit.
void take_input(LoopState& state, const DemoFrame* played) {
    SDL_Event e;
    const bool polled = SDL_PollEvent(&e);
    if (!demo_playing()) {
        if (polled) handle_event(e, state);
        return;
    }
    const Action action = polled ? event_action(e, false) : NO_ACTION;
    if (action.command == Command::quit || action.command == Command::pause || action.command == Command::fullscreen)
        run_action(action, state);
    if (!played) {
        state.quit = true;  // the demo is over
        return;
    }
    for (const DemoEvent& event : played->events) {
        apply_demo_event(event, state.heldDir);
        if (event.input == DemoInput::quit) state.quit = true;
    }
}

std::vector<std::string> no_lines(int, LoopState&) { return {}; }

// A level started is where the next session continues, and "Get Ready..."
// names it; a level finished shows its result and best, and the last of a
// pack or of a level file opened leads back to the title.
// The keys held into the screen are let go: the screen takes their releases,
// which would leave the hero holding a direction no key holds (not in a
// demo played, whose inputs are all its own).
std::vector<std::string> keep_progress_between_levels(int screen, LoopState& state) {
    if (!demo_playing()) let_go_of_held(state);
    std::vector<std::string> lines;
    if (screen == SCREEN_LEVELOVER) {
        lines = note_level_finished(finishedLevel);
        const int last = play_list().levels;
        if (last > 0 && finishedLevel.level >= last) {
            state.quit = state.toTitle = true;
            return lines;
        }
    }
    if (screen == SCREEN_GETREADY) lines.push_back(level_name_in(play_list(), game.level));
    if (screen != SCREEN_GAMEOVER) note_level_started(game.level);
    return lines;
}

}  // namespace

const Flow PLAYER_FLOW = {true, true, player_title, run_pause_menu, keep_progress_between_levels};
const Flow CLASSIC_FLOW = {false, false, classic_title, run_pause, no_lines};
Flow flow = PLAYER_FLOW;

// A click or a tap counts as a press in the player's flow; in the original
// flow a tap does where touch controls are shown, as their Jump does.
bool ends_screen(const SDL_Event& e, Uint32 shownMs, const Flow& f) {
    if (!f.pressOnly) return is_button(e) || (e.type == SDL_MOUSEBUTTONDOWN && touch_controls_shown());
    return (is_press(e) || e.type == SDL_MOUSEBUTTONDOWN) && shownMs >= SCREEN_GUARD_MS;
}

int wait_button() {
    bool quitDrained = false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) quitDrained = true;
    if (quitDrained && flow.quitsEverywhere) return 1;
    const Uint32 shown = SDL_GetTicks();
    WindowKeys windowKeys;
    for (;;) {
        if (!SDL_WaitEvent(&e)) return quitDrained ? 1 : 0;
        if (e.type == SDL_QUIT) return 1;
        show_again(e);
        if (take_window_key(e, windowKeys)) continue;
        if (ends_screen(e, SDL_GetTicks() - shown, flow)) return quitDrained ? 1 : 0;
        if (quitDrained) return 1;
    }
}

void end_game() { std::exit(finish_demo() ? 0 : EXIT_IO_ERROR); }

void run_ticks(int ticks) {
    for (int n = ticks; n > 0; n--) next_frame_tick();
}

// A quit asked for during a screen is dropped; one asked for in play ends
// the program after this frame has been simulated and shown.
bool run_frame(LoopState& state) {
    if (show_pending_screen(state)) return true;

    state.quit = false;
    const DemoFrame* played = demo_playing() ? next_demo_frame() : nullptr;
    take_input(state, played);
    if (!demo_playing()) poll_gamepad_sticks(state);
    if (state.pause) flow.pause(state);

    if (state.heldDir != state.passedDir) set_player_direction(state.heldDir);

    // A demo's frames run its ticks, and none once it is over.
    const int elapsed = static_cast<int>(SDL_GetTicks() - state.tickClock);
    const int ticks = demo_playing() ? (played ? played->ticks : 0) : ticks_due(elapsed + TICK_MS);
    run_ticks(ticks);
    state.tickClock = SDL_GetTicks();
    record_frame(ticks);

    draw_background();
    draw_map();
    draw_status();

    present_frame();

    if (state.quit) return true;
    state.passedDir = state.heldDir;
    return false;
}

// The player's settings and progress, read unless in the original flow or
// the editor, written unless a demo is played.
void load_saved_state(const Options& options, WindowOptions& window) {
    if (options.classic || !options.edit.empty()) return;
    load_profile(true, options.play.empty());
    if (window.scale == 0) window.scale = profile.settings.scale;
    window.fullscreen = window.fullscreen || profile.settings.fullscreen;
    if (!window.rendererGiven) window.renderer = profile.settings.renderer;
}

// A file named on the command line: a pack (a folder or a zip) or a level.
PlayList opened_play_list(const std::string& path) {
    struct stat st {};
    const bool pack = (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ||
                      (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".zip") == 0);
    std::string why;
    if (pack) {
        const packs::Pack found = packs::open_pack(path, packs::unpack_root(why));
        if (found.problem.empty()) return pack_levels(found);
        why = found.problem;
    } else {
        const files::ReadResult read = files::check_file(path, MAX_LEVEL_FILE_BYTES);
        if (read.ok) return file_levels(path);
        why = read.why;
    }
    std::fprintf(stderr, "brakkel: %s: %s\n", path.c_str(), why.c_str());
    std::exit(EXIT_USAGE);
}

int SDL_main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    if (!options.shareLink.empty()) return print_share_link(options);
    const std::string site = share_site(options);
    flow = options.classic ? CLASSIC_FLOW : PLAYER_FLOW;
    enter_data_dir(options.dataDir);
    levelFile = options.levelFile;
    // What the command line opens is looked at before any window: what
    // cannot be played is refused at once, as a bad option is.
    const PlayList opened = options.open.empty() ? PlayList{} : opened_play_list(options.open);
    if (!options.play.empty() && !start_playing(options.play, options.levelFile)) std::exit(EXIT_USAGE);
    if (!options.record.empty() && !start_recording(options.record)) std::exit(EXIT_CANNOT_CREATE);
    WindowOptions window = options.window;
    load_saved_state(options, window);
    prepare_window();
    if (!init_sdl()) std::exit(EXIT_NO_SDL);
    std::atexit(release_assets);

    screen = open_window(window);
    if (!screen) std::exit(EXIT_NO_VIDEO_MODE);
    SDL_WM_SetCaption(CAPTION, nullptr);

    load_assets();
    if (!options.edit.empty()) return run_editor(options.edit, site);
    if (!options.classic) apply_settings();

    show_image(compo.get());
    if (wait_button() && flow.quitsEverywhere) return 0;

    show_image(title.get());
    load_playlist();
    load_tips();
    start_play_lists();
    if (!options.open.empty()) open_on_start(opened);
    while (flow.title(options)) {
        LoopState state;
        state.tickClock = SDL_GetTicks();
        while (!run_frame(state)) {
        }
        if (!state.toTitle) break;
    }
    return finish_demo() ? 0 : EXIT_IO_ERROR;
}
