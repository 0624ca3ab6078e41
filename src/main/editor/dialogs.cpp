// The questions asked over the map: the autosave to take back, unsaved
// changes before quitting.
#include "view.h"

namespace editor_view {

void draw_prompt(const View& v) {
    const char* lines[2] = {"", ""};
    if (v.prompt == Prompt::recover) {
        lines[0] = "Unsaved work of an earlier session was kept.";
        lines[1] = "R: take it back    D: drop it";
    } else {
        lines[0] = "The level has unsaved changes.";
        lines[1] = "S: save and quit    D: quit without saving    Esc: go on editing";
    }
    const int y = SCREEN_H / 2 - LINE_H;
    fill_rect(20, y - 6, SCREEN_W - 40, 2 * LINE_H + 12, OUTSIDE_COLOUR);
    fill_rect(22, y - 4, SCREEN_W - 44, 2 * LINE_H + 8, PANEL_COLOUR);
    draw_text_line(STYLE_STATUS, 30, y, lines[0]);
    draw_text_line(STYLE_STATUS, 30, y + LINE_H, lines[1]);
}

void prompt_key(View& v, const SDL_Event& e) {
    const SDLKey key = e.key.keysym.sym;
    if (v.prompt == Prompt::recover) {
        if (key == SDLK_r) {
            editor::recover_autosave(v.opened);
            changed(v);
            v.prompt = Prompt::none;
            say(v, "The unsaved work is back; Ctrl+Z gives the file as saved");
        } else if (key == SDLK_d) {
            editor::remove_autosave(v.path);
            v.opened.hasAutosave = false;
            v.prompt = Prompt::none;
        }
        return;
    }
    if (key == SDLK_s) {
        save_level_file(v);
        if (!editor::dirty(v.ed)) v.done = true;
        v.prompt = Prompt::none;
    } else if (key == SDLK_d) {
        editor::remove_autosave(v.path);
        v.done = true;
    } else if (key == SDLK_ESCAPE || key == SDLK_n) {
        v.prompt = Prompt::none;
    }
}

}  // namespace editor_view
