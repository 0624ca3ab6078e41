// The moves of a menu, and the game's menus as tables.
#include "menu.h"

namespace menu {

namespace {

// Keeps a menu's selection on items that are shown. The moves go through shown_at, which turns
// down indices out of range as well as hidden items, so an empty menu is no special danger to
// them. The two tables end in select_first, so a new menu starts on a shown item.
bool shown_at(const Menu& m, int i) { return i >= 0 && i < static_cast<int>(m.items.size()) && m.items[i].shown; }

}  // namespace

void select_first(Menu& m) {
    m.selected = 0;
    for (int i = 0; i < static_cast<int>(m.items.size()); i++)
        if (shown_at(m, i)) {
            m.selected = i;
            return;
        }
}

void move(Menu& m, int step) {
    const int count = static_cast<int>(m.items.size());
    if (count == 0 || step == 0) return;
    int i = m.selected;
    // The last try is the item started from, so with nothing else shown the selection stays.
    for (int tried = 0; tried < count; tried++) {
        // A remainder keeps its sign, hence the added count: up from 0 of 5 gives -1, then 4.
        i = ((i + (step > 0 ? 1 : -1)) % count + count) % count;
        if (shown_at(m, i)) {
            m.selected = i;
            return;
        }
    }
}

Choice choose(const Menu& m) { return shown_at(m, m.selected) ? m.items[m.selected].choice : Choice::none; }

bool select_shown(Menu& m, int shownIndex) {
    int seen = 0;
    for (int i = 0; i < static_cast<int>(m.items.size()); i++) {
        if (!shown_at(m, i)) continue;
        // With item 0 hidden, shownIndex 1 selects item 2.
        if (seen++ == shownIndex) {
            m.selected = i;
            return true;
        }
    }
    return false;
}

Menu title_menu(const std::string& continueLabel, bool canQuit) {
    Menu m{{
        {continueLabel, Choice::resume, !continueLabel.empty()},
        {"New game", Choice::new_game},
        {"Levels", Choice::levels},
        {"Options", Choice::options},
        {"Quit", Choice::quit, canQuit},
    }};
    select_first(m);
    return m;
}

Menu pause_menu(bool canQuit) {
    Menu m{{
        {"Continue", Choice::resume},
        {"Restart level", Choice::restart},
        {"Options", Choice::options},
        {"Quit to title", Choice::quit_to_title},
        {"Quit", Choice::quit, canQuit},
    }};
    select_first(m);
    return m;
}

}  // namespace menu
