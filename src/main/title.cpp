// The title's menu and the list of levels with the player's records.
#include "title.h"

#include "frontend.h"
#include "menu_view.h"

namespace {

// Runs the title and the choosing of a level until a game is started or the player leaves.
// player_title loops over the main menu; its Levels choice opens run_levels, which lists the
// game's own levels and the packs, and that opens run_list_levels for the list chosen. Back
// returns to the menu that opened the list, and a level chosen ends in start_game, which sets the
// play list before it makes the game and the level. What the command line opened waits in
// `opened`, so open_on_start has to run before the first player_title.
void start_game(const PlayList& list, int level) {
    use_play_list(list);
    new_game();
    new_level(level);
}

PlayList opened;  // what the command line opened; no level folder for nothing

const MenuLook TITLE_LOOK = {70, 128, 340, 5, true, {}};
// The columns leave room for "12:34.56", "100/100" and "3/3 rings" inside the
// selection bar, which ends 6 pixels past the width.
const MenuLook LEVELS_LOOK = {40, 62, 400, 7, false, {28, 188, 266, 336}};
const MenuLook PACKS_LOOK = {40, 62, 400, 7, false, {200, 320}};

void show_title_image() {
    if (!title) return;
    SDL_Rect dst = {0, 0, 0, 0};
    SDL_BlitSurface(title.get(), nullptr, screen, &dst);
}

void draw_title(const menu::Menu& m, const MenuLook& look) {
    show_title_image();
    draw_boxed_menu(m, look);
}

// Four tabs part a finished level's row, one for each column position in LEVELS_LOOK: level 3 with
// 40 of 100 coins and 2 rings ends in "\t40/100\t2/3 rings". A level with no record, or one not
// finished, has its row end after the third column.
std::string record_row(const PlayList& list, int level) {
    const std::string row = std::to_string(level) + "\t" + level_name_in(list, level);
    const save::LevelRecord* record = save::find_record(profile.progress, level_key(list, level));
    if (!record || !record->finished) return row + "\tnot finished";
    return row + "\t" + save::time_text(record->bestTicks) + "\t" + std::to_string(record->coins) + "/" +
           std::to_string(record->coinsTotal) + "\t" + std::to_string(record->rings) + "/3 rings";
}

// The list's levels with the player's records; 0 for none chosen.
int run_list_levels(const PlayList& list) {
    menu::Menu m;
    const int count = level_count(list);
    // Every level gets a row, in order, so a row's index is its level less 1; Choice::new_game
    // only marks the row as a level.
    for (int level = 1; level <= count; level++) m.items.push_back({record_row(list, level), menu::Choice::new_game});
    m.items.push_back({"Back", menu::Choice::none});
    menu::select_first(m);
    const std::string foot = "Level, name, best time, most coins, rings";
    for (bool fresh = true;; fresh = false) {
        const MenuKey key = wait_menu(m, LEVELS_LOOK, [&] {
            draw_menu_screen(list.title.c_str(), foot);
            draw_menu(m, LEVELS_LOOK);
        }, fresh);
        if (key == MenuKey::back) return 0;
        // Row 0 is level 1. With 12 levels Back is row 12, and its Choice::none makes the result 0
        // rather than 13.
        if (key == MenuKey::choose) return menu::choose(m) == menu::Choice::new_game ? m.selected + 1 : 0;
    }
}

// The dots count towards `most`: at 24, a title of 30 characters keeps 21 and gets "...". `most`
// must be at least 3, as the subtraction is unsigned.
std::string cut(const std::string& text, size_t most) {
    return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}

std::string pack_row(const packs::Pack& pack) {
    const std::string title = cut(packs::pack_title(pack), 24);
    if (!pack.problem.empty()) return title + "\t" + pack.problem;  // cut to its room as it is drawn
    // Without an author the column stays empty, but its tab is still written, so the count of
    // levels keeps its place.
    const std::string author = pack.info.author.empty() ? "" : "by " + cut(pack.info.author, 16);
    return title + "\t" + author + "\t" + std::to_string(pack.levels) + (pack.levels == 1 ? " level" : " levels");
}

// The game's own levels, then every pack: a game is started at the level
// chosen in one of them, or none (false).
bool run_levels() {
    // The rows below index this vector: row 0 is the game, row i is found[i - 1]. The order of
    // both must stay the same.
    const std::vector<packs::Pack> found = installed_packs();
    const PlayList game = game_levels();
    menu::Menu m;
    m.items.push_back({"Brakkel\t\t" + std::to_string(level_count(game)) + " levels", menu::Choice::levels});
    // A pack with a problem is listed with its reason, but its Choice::none makes choosing it do
    // nothing.
    for (const packs::Pack& pack : found)
        m.items.push_back({pack_row(pack), pack.problem.empty() ? menu::Choice::levels : menu::Choice::none});
    m.items.push_back({"Back", menu::Choice::none});
    menu::select_first(m);
    const std::string foot = packs_foot(player_packs_folder());
    for (bool fresh = true;; fresh = false) {
        const MenuKey key = wait_menu(m, PACKS_LOOK, [&] {
            draw_menu_screen("Levels", foot);
            draw_menu(m, PACKS_LOOK);
        }, fresh);
        // Back is told by its place as the last row, since an unplayable pack carries Choice::none
        // as well.
        if (key == MenuKey::back || (key == MenuKey::choose && m.selected == static_cast<int>(m.items.size()) - 1))
            return false;
        if (key != MenuKey::choose || menu::choose(m) != menu::Choice::levels) continue;
        const PlayList list = m.selected == 0 ? game : pack_levels(found[static_cast<size_t>(m.selected - 1)]);
        // Level 0 means the player came back from the pack's levels: the loop goes on with the
        // same row selected.
        if (const int level = run_list_levels(list)) {
            start_game(list, level);
            return true;
        }
    }
}

std::string continue_label(int level) {
    const std::string name = level_name_in(game_levels(), level);
    return "Continue level " + std::to_string(level) + (name.empty() ? "" : ": " + name);
}

}  // namespace

// The game and the level are made even when the wait ended in quitting; only the result tells the
// caller. No play list is set here, unlike in start_game.
bool classic_title(const Options& options) {
    const int quit = wait_button();
    new_game();
    new_level(demo_start_level(options.level));
    return !quit;
}

void open_on_start(const PlayList& list) { opened = list; }

bool player_title(const Options& options) {
    static bool first = true;
    // True on the first call at most: when the player returns to the title later, the menu is
    // shown whatever the command line said.
    const bool asked = first && (options.levelGiven || !options.levelFile.empty() || !options.play.empty() ||
                                 !options.record.empty() || !opened.levelFolder.empty());
    first = false;
    if (asked) {  // the title's picture is up already
        if (wait_button()) return false;
        start_game(opened.levelFolder.empty() ? game_levels() : opened, demo_start_level(options.level));
        return true;
    }
    for (;;) {
        bool fresh = true;
        // Without a last level the label is empty, which hides Continue in title_menu, so resume
        // below cannot start level 0.
        const int last = profile.progress.lastLevel;
        menu::Menu m = menu::title_menu(last > 0 ? continue_label(last) : "", can_quit());
        MenuKey key;
        // Only a choice leaves this loop; there is nothing behind the title for Back to return to.
        do {
            key = wait_menu(m, TITLE_LOOK, [&] { draw_title(m, TITLE_LOOK); }, fresh);
            fresh = false;
        } while (key != MenuKey::choose);
        switch (menu::choose(m)) {
        case menu::Choice::resume: start_game(game_levels(), last); return true;
        case menu::Choice::new_game: start_game(game_levels(), 1); return true;
        case menu::Choice::levels:
            // Back from the levels leaves the switch only, and the outer loop builds the menu
            // anew.
            if (run_levels()) return true;
            break;
        case menu::Choice::options: run_options(); break;
        case menu::Choice::quit: return false;
        default: break;
        }
    }
}
