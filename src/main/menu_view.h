// Menus on the screen (menu_view.cpp): drawing a menu::Menu and turning
// keys, pad buttons, sticks and taps into its moves.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menu.h"
#include "sdl_owners.h"

// Where a menu's rows go. A row's label may hold tabs: each part after one
// starts at the next of `columns` (offsets from x). Rows past `rows` scroll.
struct MenuLook {
    int x;
    int y;
    int w;
    int rows;
    bool centred = false;
    std::vector<int> columns;
};
constexpr int MENU_ROW_H = 22;

void draw_menu(const menu::Menu& m, const MenuLook& look);
// On a dark box, so that it reads over any picture.
void draw_boxed_menu(const menu::Menu& m, const MenuLook& look);
// The shown index of the row at the point, -1 for none.
int menu_row_at(const menu::Menu& m, const MenuLook& look, int x, int y);

// The sky and the panel of the screens between levels, with a heading and,
// when there is one, a line at the foot (cut to the panel's width).
void draw_menu_screen(const char* heading, const std::string& foot);
// The text as it fits in `width` pixels of the menus' text: cut, "..."
// standing for what is left out, at its end or, to keep both ends (a
// folder's path), in its middle.
std::string fit_menu_text(const std::string& text, int width, bool keepEnd = false);
constexpr int MENU_FOOT_W = 400;  // the foot's room: to the panel's edge, with a margin

// What ended a wait on a menu: its moves up and down are made within it.
enum class MenuKey { choose, left, right, back, clear };
// Draws with `draw` (which draws the whole screen) and waits for the
// player; a quit asked for ends the game. Presses in the first moments of a
// menu's appearing (`fresh`) are not taken.
MenuKey wait_menu(menu::Menu& m, const MenuLook& look, const std::function<void()>& draw, bool fresh);

// The next key or pad button pressed, for binding: true with a key's code
// (or a button's number, `pad` set); false when Escape cancels.
bool wait_binding_press(int& code, bool& pad);
