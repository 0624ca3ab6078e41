// Menus as data: a table of items (a label, what choosing it does, whether
// it is shown here), the item selected, and three moves: up, down, choose.
// No SDL: the game's menu view draws any menu and turns keys, pad buttons
// and taps into these moves. The title and pause menus are tables here.
#pragma once

#include <string>
#include <vector>

namespace menu {

enum class Choice {
    none,
    resume,       // Continue: the last session's level, or the paused play
    new_game,
    levels,
    options,
    restart,      // the level from its start
    quit_to_title,
    quit,
};

struct Item {
    std::string label;
    Choice choice = Choice::none;
    bool shown = true;
};

struct Menu {
    std::vector<Item> items;
    int selected = 0;  // an item that is shown, when any is
};

// The first shown item selected; none shown leaves 0.
void select_first(Menu& m);
// Up (-1) or down (+1) to the next shown item, round past either end.
void move(Menu& m, int step);
// What choosing the selected item does: none when nothing is shown.
Choice choose(const Menu& m);
// Selects the item of a tap or click by its index among the shown items;
// false (and nothing selected anew) when there is no such item.
bool select_shown(Menu& m, int shownIndex);

// The title's menu: Continue only with progress (its label names the level),
// Quit only where a program can quit (not in the browser).
Menu title_menu(const std::string& continueLabel, bool canQuit);
// Over the paused play.
Menu pause_menu(bool canQuit);

}  // namespace menu
