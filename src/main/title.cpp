// The title's menu and the list of levels with the player's records.
#include "title.h"

#include "frontend.h"
#include "menu_view.h"

namespace {

const MenuLook TITLE_LOOK = {70, 128, 340, 5, true, {}};
// The columns leave room for "12:34.56", "100/100" and "3/3 rings" inside the
// selection bar, which ends 6 pixels past the width.
const MenuLook LEVELS_LOOK = {40, 62, 400, 7, false, {28, 188, 266, 336}};

void show_title_image() {
    if (!title) return;
    SDL_Rect dst = {0, 0, 0, 0};
    SDL_BlitSurface(title.get(), nullptr, screen, &dst);
}

void draw_title(const menu::Menu& m, const MenuLook& look) {
    show_title_image();
    draw_boxed_menu(m, look);
}

std::string record_row(int level) {
    const std::string row = std::to_string(level) + "\t" + game_level_name(level);
    const save::LevelRecord* record = save::find_record(profile.progress, level_key(level));
    if (!record || !record->finished) return row + "\tnot finished";
    return row + "\t" + save::time_text(record->bestTicks) + "\t" + std::to_string(record->coins) + "/" +
           std::to_string(record->coinsTotal) + "\t" + std::to_string(record->rings) + "/3 rings";
}

// Every level of the game; 0 for none chosen.
int run_levels() {
    menu::Menu m;
    const int count = game_level_count();
    for (int level = 1; level <= count; level++) m.items.push_back({record_row(level), menu::Choice::new_game});
    m.items.push_back({"Back", menu::Choice::none});
    menu::select_first(m);
    const std::string foot = "Level, name, best time, most coins, rings";
    for (bool fresh = true;; fresh = false) {
        const MenuKey key = wait_menu(m, LEVELS_LOOK, [&] {
            draw_menu_screen("Levels", foot);
            draw_menu(m, LEVELS_LOOK);
        }, fresh);
        if (key == MenuKey::back) return 0;
        if (key == MenuKey::choose) return menu::choose(m) == menu::Choice::new_game ? m.selected + 1 : 0;
    }
}

std::string continue_label(int level) {
    const std::string name = game_level_name(level);
    return "Continue level " + std::to_string(level) + (name.empty() ? "" : ": " + name);
}

void start_game(int level) {
    new_game();
    new_level(level);
}

}  // namespace

bool classic_title(const Options& options) {
    const int quit = wait_button();
    start_game(demo_start_level(options.level));
    return !quit;
}

bool player_title(const Options& options) {
    static bool first = true;
    const bool asked = first && (options.levelGiven || !options.levelFile.empty() || !options.play.empty() ||
                                 !options.record.empty());
    first = false;
    if (asked) {  // the title's picture is up already
        if (wait_button()) return false;
        start_game(demo_start_level(options.level));
        return true;
    }
    for (;;) {
        bool fresh = true;
        const int last = profile.progress.lastLevel;
        menu::Menu m = menu::title_menu(last > 0 ? continue_label(last) : "", can_quit());
        MenuKey key;
        do {
            key = wait_menu(m, TITLE_LOOK, [&] { draw_title(m, TITLE_LOOK); }, fresh);
            fresh = false;
        } while (key != MenuKey::choose);
        switch (menu::choose(m)) {
        case menu::Choice::resume: start_game(last); return true;
        case menu::Choice::new_game: start_game(1); return true;
        case menu::Choice::levels:
            if (const int level = run_levels()) {
                start_game(level);
                return true;
            }
            break;
        case menu::Choice::options: run_options(); break;
        case menu::Choice::quit: return false;
        default: break;
        }
    }
}
