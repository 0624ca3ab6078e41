// Menus drawn in the game's own text and the waits on them.
#include "menu_view.h"

#include <algorithm>

#include "frontend.h"

namespace {

// Text is measured and drawn in this one style; with two, the cuts of fit_menu_text would not
// match what appears.
constexpr int MENU_STYLE = STYLE_TIP;
constexpr Uint8 BAR_R = 0;
constexpr Uint8 BAR_G = 64;
constexpr Uint8 BAR_B = 64;
constexpr int HEADING_X = 40;
constexpr int HEADING_Y = 30;
constexpr int FOOT_Y = 222;
constexpr int COLUMN_GAP = 4;  // kept clear before the next column's text
// menu_row_at accepts taps over the same 6 pixels, so the two change together.
constexpr int BAR_OVERHANG = 6;  // the selection bar's reach past the menu's sides
constexpr Uint32 POLL_MS = 10;
constexpr Uint8 BOX_ALPHA = 160;

// The result maps a row's position among the shown items to its index in m.items. m.selected is an
// index into m.items, while scrolling and taps count positions here.
std::vector<int> shown_items(const menu::Menu& m) {
    std::vector<int> shown;
    for (size_t i = 0; i < m.items.size(); i++)
        if (m.items[i].shown) shown.push_back(static_cast<int>(i));
    return shown;
}

// The first shown row on the screen: the selection stays in view.
int first_row(const menu::Menu& m, const MenuLook& look, const std::vector<int>& shown) {
    const int count = static_cast<int>(shown.size());
    if (count <= look.rows) return 0;
    const int at = static_cast<int>(std::find(shown.begin(), shown.end(), m.selected) - shown.begin());
    // The selection sits mid-list except near the ends: with 20 shown and 8 rows, position 10
    // starts at row 6, position 1 at 0 and position 19 at 12. The early return above keeps the
    // upper bound from going negative.
    return std::clamp(at - look.rows / 2, 0, count - look.rows);
}

int text_width(const std::string& text) {
    int w = 0;
    int h = 0;
    TTF_Font* font = style_font(MENU_STYLE);
    // Without a font, or when measuring fails, the width counts as 0, so the text passes as
    // fitting and is not cut.
    return font && TTF_SizeText(font, text.c_str(), &w, &h) == 0 ? w : 0;
}

// Each part of the label starts at its column and ends before the next
// part's text, the last within the selection bar: a longer one is cut.
void draw_row(const std::string& label, const MenuLook& look, int y) {
    struct Part {
        int x;
        std::string text;
    };
    std::vector<Part> parts;
    size_t start = 0;
    for (size_t column = 0;; column++) {
        const size_t tab = label.find('\t', start);
        // Column 0 is the menu's own x and column n takes columns[n - 1]; further parts share the
        // last offset. With columns {100, 200} four parts start at 0, 100, 200 and 200 from x.
        const int x = look.x + (column == 0 ? 0 : look.columns.at(std::min(column, look.columns.size()) - 1));
        parts.push_back({x, label.substr(start, tab == std::string::npos ? std::string::npos : tab - start)});
        // With no columns the loop must end after the first part, as at() would throw for the
        // second; text after the tab is not drawn.
        if (tab == std::string::npos || look.columns.empty()) break;
        start = tab + 1;
    }
    for (size_t i = 0; i < parts.size(); i++) {
        if (parts[i].text.empty()) continue;
        int end = look.x + look.w + BAR_OVERHANG;
        // Empty parts are passed over, so a text may run on through an empty column up to the next
        // one that holds text.
        for (size_t next = i + 1; next < parts.size(); next++)
            if (!parts[next].text.empty()) {
                end = parts[next].x - COLUMN_GAP;
                break;
            }
        const std::string shown = fit_menu_text(parts[i].text, end - parts[i].x);
        const int x = look.centred && i == 0 ? look.x + (look.w - text_width(shown)) / 2 : parts[i].x;
        draw_text_line(MENU_STYLE, x, y, shown.c_str());
    }
}

bool is_key(const SDL_Event& e, SDLKey key) { return e.type == SDL_KEYDOWN && e.key.keysym.sym == key; }

// What an event asks of a menu; `step` set for a move.
bool menu_input(const SDL_Event& e, int& step, MenuKey& key) {
    step = 0;
    // These fixed keys are tested before the player's bindings, so a menu can still be worked
    // whatever the keys are bound to.
    if (is_key(e, SDLK_RETURN) || is_key(e, SDLK_KP_ENTER) || is_key(e, SDLK_SPACE)) {
        key = MenuKey::choose;
        return true;
    }
    if (is_key(e, SDLK_BACKSPACE)) {
        key = MenuKey::back;
        return true;
    }
    if (is_key(e, SDLK_DELETE)) {
        key = MenuKey::clear;
        return true;
    }
    if (is_key(e, SDLK_UP)) step = -1;
    if (is_key(e, SDLK_DOWN)) step = 1;
    // Returning here keeps an arrow key from also doing what it is bound to: Up bound to jump
    // moves the selection and does not choose.
    if (step) return false;
    // The event is read as in play, not as paused: a paused press of Jump comes back as
    // Command::pause, which would leave the menu instead of choosing.
    const Action action = event_action(e, false);
    switch (action.command) {
    case Command::hold:
        if (action.dir == DIR_UP) step = -1;
        if (action.dir == DIR_DOWN) step = 1;
        if (action.dir == DIR_LEFT || action.dir == DIR_RIGHT) {
            key = action.dir == DIR_LEFT ? MenuKey::left : MenuKey::right;
            return true;
        }
        return false;
    case Command::jump: key = MenuKey::choose; return true;
    case Command::pause:
    // Escape arrives as quit or pause and goes back. Closing the window and losing the focus give
    // the same commands, but they are no key press and must not close the menu.
    case Command::quit: key = MenuKey::back; return e.type != SDL_QUIT && e.type != SDL_ACTIVEEVENT;
    default: return false;
    }
}

}  // namespace

std::string fit_menu_text(const std::string& text, int width, bool keepEnd) {
    // A text that fits is returned whole; otherwise the loop tries ever fewer kept characters,
    // down to "..." alone, and gives "" when even that is too wide.
    if (text_width(text) <= width) return text;
    // A character at a time: a menu's line is short.
    for (size_t keep = text.size(); keep-- > 0;) {
        // With keepEnd the odd character goes to the front: keeping 5 of "abcdefgh" gives
        // "abc...gh", without it "abcde...".
        const size_t head = keepEnd ? (keep + 1) / 2 : keep;
        const std::string cut = text.substr(0, head) + "..." + text.substr(text.size() - (keep - head));
        if (text_width(cut) <= width) return cut;
    }
    return "";
}

void draw_menu(const menu::Menu& m, const MenuLook& look) {
    const std::vector<int> shown = shown_items(m);
    const int first = first_row(m, look, shown);
    const int last = std::min(static_cast<int>(shown.size()), first + look.rows);
    for (int row = first; row < last; row++) {
        const int y = look.y + (row - first) * MENU_ROW_H;
        if (shown[static_cast<size_t>(row)] == m.selected) {
            SDL_Rect bar = {static_cast<Sint16>(look.x - BAR_OVERHANG), static_cast<Sint16>(y),
                            static_cast<Uint16>(look.w + 2 * BAR_OVERHANG), MENU_ROW_H};
            SDL_FillRect(screen, &bar, SDL_MapRGB(screen->format, BAR_R, BAR_G, BAR_B));
        }
        draw_row(m.items[static_cast<size_t>(shown[static_cast<size_t>(row)])].label, look, y + 1);
    }
}

void draw_boxed_menu(const menu::Menu& m, const MenuLook& look) {
    const int rows = std::min(look.rows, static_cast<int>(shown_items(m).size()));
    // The box reaches 12 pixels past each side and 4 above and below, so it also covers the
    // selection bar's overhang. Five rows make it 5 * 22 + 8 = 118 high. If it cannot be made, the
    // menu is drawn without it.
    const SurfacePtr box(SDL_CreateRGBSurface(SDL_SWSURFACE, look.w + 24, rows * MENU_ROW_H + 8, 32, 0, 0, 0, 0));
    if (box) {
        SDL_FillRect(box.get(), nullptr, SDL_MapRGB(box->format, 0, 0, 0));
        SDL_SetAlpha(box.get(), SDL_SRCALPHA, BOX_ALPHA);
        SDL_Rect dst = {static_cast<Sint16>(look.x - 12), static_cast<Sint16>(look.y - 4), 0, 0};
        SDL_BlitSurface(box.get(), nullptr, screen, &dst);
    }
    // Drawn after the box, or the box would dim the text.
    draw_menu(m, look);
}

int menu_row_at(const menu::Menu& m, const MenuLook& look, int x, int y) {
    const std::vector<int> shown = shown_items(m);
    // A point above the menu needs its own test: division rounds toward zero, so 5 pixels above
    // would count as row 0.
    if (x < look.x - 6 || x >= look.x + look.w + 6 || y < look.y) return -1;
    const int row = (y - look.y) / MENU_ROW_H;
    if (row >= look.rows) return -1;
    // Uses the same first_row as draw_menu, so a tap meets the row seen there even when the list
    // is scrolled.
    const int index = first_row(m, look, shown) + row;
    return index < static_cast<int>(shown.size()) ? index : -1;
}

void draw_menu_screen(const char* heading, const std::string& foot) {
    draw_panel();
    draw_text_line(STYLE_BODY, HEADING_X, HEADING_Y, heading);
    if (!foot.empty()) draw_text_line(MENU_STYLE, HEADING_X, FOOT_Y, fit_menu_text(foot, MENU_FOOT_W).c_str());
}

MenuKey wait_menu(menu::Menu& m, const MenuLook& look, const std::function<void()>& draw, bool fresh) {
    const Uint32 shown = SDL_GetTicks();
    bool guarded = fresh;
    // Only the first pass draws here; each later change of the selection draws and flips for
    // itself, so an idle menu is not redrawn.
    for (bool redraw = true;; redraw = false) {
        if (redraw) {
            draw();
            SDL_Flip(screen);
        }
        SDL_Event e;
        if (!SDL_PollEvent(&e)) {
            // The sticks are looked at once the event queue is empty. Letting go asks nothing of a
            // menu, so only holds count.
            for (const Action& action : stick_actions()) {
                if (action.command != Command::hold) continue;
                if (action.dir == DIR_LEFT) return MenuKey::left;
                if (action.dir == DIR_RIGHT) return MenuKey::right;
                menu::move(m, action.dir == DIR_UP ? -1 : 1);
                draw();
                SDL_Flip(screen);
            }
            SDL_Delay(POLL_MS);
            continue;
        }
        // Comes before the guard, so that the window can be closed even in a fresh menu's first
        // moments.
        if (e.type == SDL_QUIT) end_game();
        show_again(e);
        // Events inside the guard time are dropped, not kept for later. The unsigned subtraction
        // stays right when the tick count wraps.
        if (guarded && SDL_GetTicks() - shown < SCREEN_GUARD_MS) continue;
        guarded = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
            toggle_fullscreen_and_show();
            continue;
        }
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
            const int row = menu_row_at(m, look, e.button.x, e.button.y);
            if (row >= 0 && menu::select_shown(m, row)) {
                // Drawn once more before returning, so that the tapped row is seen selected.
                draw();
                SDL_Flip(screen);
                return MenuKey::choose;
            }
            continue;
        }
        int step = 0;
        MenuKey key = MenuKey::choose;
        if (menu_input(e, step, key)) return key;
        if (step) {
            menu::move(m, step);
            draw();
            SDL_Flip(screen);
        }
    }
}

// Takes the raw key or button without event_action, so a press does not run its present binding.
// On false, code and pad are left as they were.
bool wait_binding_press(int& code, bool& pad) {
    SDL_Event e;
    for (;;) {
        if (!SDL_WaitEvent(&e) || e.type == SDL_QUIT) end_game();
        show_again(e);
        if (e.type == SDL_KEYDOWN) {
            if (e.key.keysym.sym == SDLK_ESCAPE) return false;
            code = e.key.keysym.sym;
            pad = false;
            return true;
        }
        if (e.type == SDL_JOYBUTTONDOWN) {
            code = e.jbutton.button;
            pad = true;
            return true;
        }
    }
}
