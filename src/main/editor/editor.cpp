// The level editor's loop: the frame drawn, the events handled, the checks
// and the autosave once the edits pause; the play-test, Share and the save.
#include <cstdio>

#include "view.h"

namespace editor_view {

void say(View& v, const std::string& text) {
    v.message = text;
    v.messageAt = SDL_GetTicks();
}

void changed(View& v) {
    v.version++;
    v.changedAt = SDL_GetTicks();
    v.hasStart = editor::find_start(v.ed.doc, v.startCol, v.startRow);
}

void quit_or_ask(View& v) {
    if (editor::dirty(v.ed)) {
        v.dialog = Dialog::quit;
        return;
    }
    drop_autosave(v);
    v.done = true;
}

void drop_autosave(View& v) {
    editor::remove_autosave(v.path);
    saved_state_stored();
}

// Ctrl+S, and S when quitting: the level written through the model's
// atomic save.
void save_level_file(View& v) {
    std::string why;
    if (editor::save(v.ed, v.path, why)) {
        v.autosavedVersion = v.version;
        level_file_saved(v.path);
        say(v, "Saved " + v.path);
    } else {
        say(v, "Not saved: " + v.path + " " + why);
    }
}

bool choose_object(View& v, int ch) {
    for (size_t i = 0; i < v.entries.size(); i++) {
        if (v.entries[i].ch == ch) {
            v.current = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void draw_editor(View& v) {
    update_replaced(v);
    if (gfx)
        draw_map_window(v);
    else
        draw_no_tile_sheet();
    draw_problem_list(v);
    draw_status_bar(v);
    if (v.paletteOpen) draw_palette(v);
    draw_dialog(v);
}

// ---------------------------------------------------------------------------
// The play-test: the game's own frames from the cell under the mouse
// ---------------------------------------------------------------------------

void play_test(View& v) {
    const int col = mouse_col(v);
    const int row = mouse_row(v);
    if (!mouse_on_map(v) || col < 0 || row < 0 || col >= v.ed.doc.width || row >= editor::map_rows(v.ed.doc)) {
        say(v, "Play-test: put the mouse on the map first");
        return;
    }
    const std::string bytes = editor::document_bytes(v.ed.doc);
    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), v.path.c_str());
    game.startCol = col;
    game.startRow = row;
    put_player_at_start();
    game.pendingScreen = SCREEN_NONE;
    play_sound(SND_MUSIC);
    std::printf("play-test from cell %d,%d\n", col, row);
    std::fflush(stdout);

    LoopState state;
    state.tickClock = SDL_GetTicks();
    const char* ended = "Play-test ended";
    while (!run_frame(state)) {
        if (game.pendingScreen == SCREEN_LEVELOVER) {
            ended = "Play-test: the exit was reached";
            break;
        }
        if (game.pendingScreen == SCREEN_GAMEOVER) {
            ended = "Play-test: game over";
            break;
        }
    }
    if (audio_open()) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    new_game();
    say(v, ended);
    std::printf("play-test ended\n");
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Share: the link to the level as it stands, saved or not
// ---------------------------------------------------------------------------

// On standard output to be copied from there, at the start of the status
// bar, and on the clipboard where the page can put it there.
void share_level(View& v) {
    std::string link, why;
    if (!make_level_link(v.site, editor::document_bytes(v.ed.doc), link, why)) {
        std::fprintf(stderr, "brakkel: %s: no link: %s\n", v.path.c_str(), why.c_str());
        say(v, "No link: " + why);
        return;
    }
    std::printf("share link: %s\n", link.c_str());
    std::fflush(stdout);
    copy_to_clipboard(link);
    say(v, "Link on standard output (" + std::to_string(link.size()) + " characters): " + link);
}

namespace {

// ---------------------------------------------------------------------------
// The checks and the autosave, after the edits pause
// ---------------------------------------------------------------------------

void run_checks(View& v) {
    const std::string bytes = editor::document_bytes(v.ed.doc);
    v.problems = levelchecks::check_level(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    v.notes = editor::unshown_text_notes(v.ed.doc);
    v.checkedVersion = v.version;
}

// Unsaved work written beside the level, or the autosave removed once the
// document is back to the file as saved.
void autosave_level_file(View& v) {
    if (editor::dirty(v.ed))
        editor::write_autosave(v.ed, v.path);
    else
        editor::remove_autosave(v.path);
    saved_state_stored();  // the page keeps the autosave, or its removal, too
    v.autosavedVersion = v.version;
}

void keep_up(View& v) {
    const Uint32 now = SDL_GetTicks();
    const long long cells = static_cast<long long>(v.ed.doc.width) * editor::map_rows(v.ed.doc);
    const bool quick = cells <= QUICK_CHECK_CELLS;
    if (v.checkedVersion != v.version && (quick || (v.drag != Drag::paint && now - v.changedAt >= CHECK_PAUSE_MS)))
        run_checks(v);
    if (v.autosavedVersion != v.version && now - v.changedAt >= AUTOSAVE_PAUSE_MS) autosave_level_file(v);
}

}  // namespace

}  // namespace editor_view

using namespace editor_view;

int run_editor(const std::string& path, const std::string& site) {
    new_game();
    View v(path);
    v.site = site;
    if (!v.opened.unreadable.empty()) {
        std::fprintf(stderr, "brakkel: --edit %s: %s\n", path.c_str(), v.opened.unreadable.c_str());
        return EXIT_USAGE;
    }
    v.entries = editor::palette();
    choose_object(v, '#');  // ground: what a level is made of first
    changed(v);
    v.autosavedVersion = v.version;
    run_checks(v);
    // The camera on the start, or on the bottom left where ground usually is.
    if (v.hasStart) {
        v.camX = v.startCol * TILE - SCREEN_W / 3;
        v.camY = v.startRow * TILE - SCREEN_H / 2;
    } else {
        v.camY = editor::map_rows(v.ed.doc) * TILE - problem_list_top(v);
    }
    clamp_camera(v);
    if (v.opened.hasAutosave) v.dialog = Dialog::recover;
    if (!v.opened.existed) say(v, "A new level: " + path);
    if (!gfx)
        std::fprintf(stderr, "brakkel: --edit %s: no tile sheet (gfx.png) was found: the map cannot be drawn\n",
                     path.c_str());
    if (!v.opened.autosaveRefused.empty()) {
        const std::string what = editor::autosave_path(path) + " " + v.opened.autosaveRefused + ": no autosave";
        std::fprintf(stderr, "brakkel: %s\n", what.c_str());
        say(v, what);
    }

    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(0, 0);  // the editor's own (repeat_keys)
    WindowKeys windowKeys;
    while (!v.done) {
        const Uint32 frameStart = SDL_GetTicks();
        SDL_Event e;
        while (!v.done && SDL_PollEvent(&e)) handle(v, e, windowKeys);
        if (v.done) break;
        repeat_keys(v);
        keep_up(v);
        draw_editor(v);
        SDL_Flip(screen);
        const Uint32 spent = SDL_GetTicks() - frameStart;
        if (spent < FRAME_MS) SDL_Delay(FRAME_MS - spent);
    }
    return 0;
}

struct EditorHarness {
    explicit EditorHarness(const std::string& path) : view(path) {}
    View view;
};

void EditorHarnessClose::operator()(EditorHarness* harness) const { delete harness; }

EditorHarnessPtr open_editor_harness(const std::string& path) {
    new_game();
    EditorHarnessPtr harness(new EditorHarness(path));
    View& v = harness->view;
    v.entries = editor::palette();
    changed(v);
    return harness;
}

void harness_click(EditorHarness& harness, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    WindowKeys keys;
    handle(harness.view, e, keys);
    e.type = SDL_MOUSEBUTTONUP;
    handle(harness.view, e, keys);
}

void harness_choose(EditorHarness& harness, int ch) { choose_object(harness.view, ch); }

void harness_draw(EditorHarness& harness) { draw_editor(harness.view); }

int harness_undo_steps(const EditorHarness& harness) { return static_cast<int>(harness.view.ed.done.size()); }
