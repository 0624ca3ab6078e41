// The menus' model: moves skip what is not shown and go round past the ends,
// choosing gives the item's choice, and the title and pause menus show what
// the game can do where it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu.h"

namespace {

using menu::Choice;

// The labels come in the menu's own order, so comparing the lists checks the order as well as what
// is shown.
std::vector<std::string> shown_labels(const menu::Menu& m) {
    std::vector<std::string> labels;
    for (const menu::Item& i : m.items)
        if (i.shown) labels.push_back(i.label);
    return labels;
}

// selected is an index into all the items, hidden ones included. There must be an item at it, so
// this is not for an empty menu.
std::string selected_label(const menu::Menu& m) { return m.items[static_cast<size_t>(m.selected)].label; }

TEST(Menu, MovesSkipHiddenItemsAndGoRound) {
    // Hidden items stand both first and between the shown ones, so the first selection, a step
    // forward and a step back each have one to pass over. B and D leave the last field out and are
    // shown by default.
    menu::Menu m{{{"A", Choice::new_game, false}, {"B", Choice::levels}, {"C", Choice::options, false},
                  {"D", Choice::quit}}};
    menu::select_first(m);
    EXPECT_EQ(selected_label(m), "B") << "the first shown item";
    // Each move starts where the one before it ended. With only B and D shown, a second +1 goes
    // round from D to B and a -1 from B goes back to D. A step of 0 stays, and the odd step of +5
    // ends on the other item.
    const struct {
        int step;
        const char* lands;
    } moves[] = {{+1, "D"}, {+1, "B"}, {-1, "D"}, {-1, "B"}, {0, "B"}, {+5, "D"}};
    for (const auto& mv : moves) {
        menu::move(m, mv.step);
        EXPECT_EQ(selected_label(m), mv.lands) << "step " << mv.step;
    }
    // The last move ended on D, so its choice is the one given.
    EXPECT_EQ(menu::choose(m), Choice::quit);
}

TEST(Menu, TapsChooseAmongTheShownItems) {
    menu::Menu m = menu::title_menu("", true);
    // The number counts the shown items from 0, unlike selected: New game, Levels, Options, so 2
    // is Options.
    ASSERT_TRUE(menu::select_shown(m, 2));
    EXPECT_EQ(menu::choose(m), Choice::options);
    // The valid numbers are 0 to 3, so 4 is the first one past the end.
    EXPECT_FALSE(menu::select_shown(m, 4)) << "four items shown";
    EXPECT_FALSE(menu::select_shown(m, -1));
    EXPECT_EQ(menu::choose(m), Choice::options) << "a tap beside the items changes nothing";
}

TEST(Menu, NothingShownChoosesNothing) {
    // With no items there is no index to select, and neither call may reach for one.
    menu::Menu empty;
    menu::select_first(empty);
    menu::move(empty, 1);
    EXPECT_EQ(menu::choose(empty), Choice::none);
    // An item is there but not shown, so a search for the next shown one must end without finding
    // any.
    menu::Menu hidden{{{"A", Choice::quit, false}}};
    menu::select_first(hidden);
    menu::move(hidden, -1);
    EXPECT_EQ(menu::choose(hidden), Choice::none);
}

// A first start has no progress: New game comes first, so Jump at the
// title starts level 1 as it always has.
TEST(Menu, TheTitleAndPauseMenusWhereTheGameRuns) {
    // An empty label means there is nothing to continue, and the title then leaves that item out.
    // Quit shows only where the game can quit, which in a browser it cannot.
    const struct {
        const char* where;
        std::string continueLabel;
        bool canQuit;
        std::vector<std::string> title;
        Choice first;
    } cases[] = {
        {"first start", "", true, {"New game", "Levels", "Options", "Quit"}, Choice::new_game},
        {"progress", "Continue: level 9, Ice Caves", true,
         {"Continue: level 9, Ice Caves", "New game", "Levels", "Options", "Quit"}, Choice::resume},
        {"browser", "", false, {"New game", "Levels", "Options"}, Choice::new_game},
    };
    for (const auto& c : cases) {
        const menu::Menu title = menu::title_menu(c.continueLabel, c.canQuit);
        EXPECT_EQ(shown_labels(title), c.title) << c.where;
        // No select_first is called here: a menu comes from title_menu with its first shown item
        // already selected, and pause_menu does the same.
        EXPECT_EQ(menu::choose(title), c.first) << c.where;
        const menu::Menu pause = menu::pause_menu(c.canQuit);
        // The pause menu does not depend on progress, so its Continue is there in each case. "Quit
        // to title" stays in a browser too, as only the last item, Quit, leaves the game.
        std::vector<std::string> expected = {"Continue", "Restart level", "Options", "Quit to title"};
        if (c.canQuit) expected.push_back("Quit");
        EXPECT_EQ(shown_labels(pause), expected) << c.where;
        EXPECT_EQ(menu::choose(pause), Choice::resume) << c.where;
    }
}

}  // namespace
