// The player's flow in the program: keys by name, bindings from the
// settings, menus on the screen and the pause menu's choices.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "files.h"
#include "frontend_test_support.h"
#include "key_names.h"
#include "menu_view.h"

namespace {

class Bindings : public FrontendTest {
protected:
    void TearDown() override {
        use_bindings(save::default_settings(), Command::quit);
        FrontendTest::TearDown();
    }
};

SDL_Event down(SDLKey k) { return key_event(SDL_KEYDOWN, k); }

SDL_Event click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

void push(const SDL_Event& e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
}

menu::Menu numbered_menu(int items) {
    menu::Menu m;
    for (int i = 0; i < items; i++) m.items.push_back({std::to_string(i)});
    return m;
}

}  // namespace

// Every name the table gives reads back as its key, and the settings' names
// are SDL 1.2's own.
TEST(KeyNames, RoundTripAndTheSettingsNames) {
    for (int sym = 0; sym < SDLK_LAST; sym++) {
        const std::string name = key_name(sym);
        if (!name.empty()) {
            EXPECT_EQ(key_code(name), sym) << name;
        }
    }
    const struct {
        int sym;
        const char* name;
        const char* shown;
    } cases[] = {
        {SDLK_LSHIFT, "left shift", "Left Shift"},
        {SDLK_SPACE, "space", "Space"},
        {SDLK_a, "a", "A"},
        {SDLK_SLASH, "/", "/"},
        {SDLK_KP5, "[5]", "[5]"},
        {SDLK_PAGEDOWN, "page down", "Page Down"},
        {SDLK_F12, "f12", "F12"},
        {'A', "", ""},  // SDL 1.2 has no capital keys
        {SDLK_WORLD_5, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_name(c.sym), c.name) << c.sym;
        EXPECT_EQ(shown_key_name(c.name), c.shown);
    }
    EXPECT_EQ(key_code("nonsense"), -1);
    EXPECT_EQ(key_code(""), -1);
    // Every default key has its name in the table.
    for (const auto& keys : save::default_settings().keys)
        for (const std::string& name : keys)
            if (!name.empty()) {
                EXPECT_NE(key_code(name), -1) << name;
            }
}

// Keys and pad buttons do what the settings bind them to; Escape and F11
// stay the game's own whatever the file says.
TEST_F(Bindings, KeysAndButtonsFollowTheSettings) {
    save::Settings s = save::default_settings();
    s.keys[static_cast<size_t>(save::PlayAction::jump)] = {"x", ""};
    s.keys[static_cast<size_t>(save::PlayAction::right)] = {"right", "d"};
    s.keys[static_cast<size_t>(save::PlayAction::bomb)] = {"escape", "f11"};
    use_bindings(s, Command::pause);
    const struct {
        const char* what;
        SDL_Event event;
        Command command;
        int dir;
    } cases[] = {
        {"x", down(SDLK_x), Command::jump, -1},
        {"Space, no longer bound", down(SDLK_SPACE), Command::none, -1},
        {"d", down(SDLK_d), Command::hold, DIR_RIGHT},
        {"Right", down(SDLK_RIGHT), Command::hold, DIR_RIGHT},
        {"d released", key_event(SDL_KEYUP, SDLK_d), Command::let_go, DIR_RIGHT},
        {"Escape", down(SDLK_ESCAPE), Command::pause, -1},
        {"F11", down(SDLK_F11), Command::fullscreen, -1},
        {"the handheld's Start", button_event(SDL_JOYBUTTONDOWN, 11), Command::pause, -1},
        {"the handheld's Cross", button_event(SDL_JOYBUTTONDOWN, 2), Command::jump, -1},
    };
    for (const auto& c : cases) {
        const Action action = event_action(c.event, false);
        EXPECT_EQ(action.command, c.command) << c.what;
        if (c.dir >= 0) {
            EXPECT_EQ(action.dir, c.dir) << c.what;
        }
    }

    // Pad buttons bound anew are every pad's, in place of its own layout.
    s.padButtons[static_cast<size_t>(save::PlayAction::jump)] = 5;
    s.padButtons[static_cast<size_t>(save::PlayAction::bomb)] = save::NO_BUTTON;
    use_bindings(s, Command::pause);
    EXPECT_EQ(event_action(button_event(SDL_JOYBUTTONDOWN, 5), false).command, Command::jump);
    EXPECT_EQ(event_action(button_event(SDL_JOYBUTTONDOWN, 2), false).command, Command::none);
    EXPECT_EQ(event_action(button_event(SDL_JOYBUTTONDOWN, 0), false).command, Command::none);
    EXPECT_EQ(event_action(button_event(SDL_JOYBUTTONDOWN, 11), false).command, Command::pause);
}

// A tap finds its row with the list scrolled to keep the selection in view.
TEST(MenuView, RowsUnderThePointScrollWithTheSelection) {
    menu::Menu m = numbered_menu(10);
    m.items[1].shown = false;
    const MenuLook look = {40, 60, 200, 4, false, {}};
    const struct {
        int selected;
        int x, y;
        int shownIndex;
    } cases[] = {
        {0, 50, 60, 0},
        {0, 50, 60 + MENU_ROW_H * 3 + 1, 3},
        {0, 50, 60 + MENU_ROW_H * 4, -1},  // below the rows shown
        {0, 50, 59, -1},
        {0, 300, 70, -1},                  // beside them
        {9, 50, 60, 5},                    // scrolled to the end: rows 5 to 8 of the nine shown
        {5, 50, 60, 2},                    // the selection (shown row 4) in the middle
    };
    for (const auto& c : cases) {
        m.selected = c.selected;
        EXPECT_EQ(menu_row_at(m, look, c.x, c.y), c.shownIndex) << c.selected << " " << c.y;
    }
}

// Moves are made within the wait; a choice, a tap, Escape and Delete end it.
TEST_F(Bindings, WaitOnAMenu) {
    const MenuLook look = {40, 60, 200, 5, false, {}};
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        MenuKey key;
        int selected;
    } cases[] = {
        {"Down twice, Return", {down(SDLK_DOWN), down(SDLK_DOWN), down(SDLK_RETURN)}, MenuKey::choose, 2},
        {"Up wraps round", {down(SDLK_UP), down(SDLK_SPACE)}, MenuKey::choose, 3},
        {"the jump key", {down(SDLK_DOWN), button_event(SDL_JOYBUTTONDOWN, 2)}, MenuKey::choose, 1},
        {"a release is no press", {key_event(SDL_KEYUP, SDLK_RETURN), down(SDLK_ESCAPE)}, MenuKey::back, 0},
        {"a tap on the third row", {click(60, 60 + 2 * MENU_ROW_H + 5)}, MenuKey::choose, 2},
        {"a tap beside the rows", {click(400, 60), down(SDLK_BACKSPACE)}, MenuKey::back, 0},
        {"Right", {down(SDLK_RIGHT)}, MenuKey::right, 0},
        {"Delete", {down(SDLK_DOWN), down(SDLK_DELETE)}, MenuKey::clear, 1},
    };
    for (const auto& c : cases) {
        menu::Menu m = numbered_menu(4);
        for (const SDL_Event& e : c.events) push(e);
        int draws = 0;
        EXPECT_EQ(wait_menu(m, look, [&] { draws++; }, false), c.key) << c.what;
        EXPECT_EQ(m.selected, c.selected) << c.what;
        EXPECT_GE(draws, 1) << c.what;
        SDL_Event rest;
        while (SDL_PollEvent(&rest)) {
        }
    }
}

// Restart is the level's restart input, as its key would be; the quits end
// play, to the title or out of the game.
TEST_F(Bindings, PauseMenuChoices) {
    const struct {
        menu::Choice choice;
        bool quit, toTitle;
    } cases[] = {
        {menu::Choice::resume, false, false},
        {menu::Choice::restart, false, false},
        {menu::Choice::quit_to_title, true, true},
        {menu::Choice::quit, true, false},
    };
    for (const auto& c : cases) {
        load_level_text(ground_level());
        game.level = 1;
        game.pendingScreen = SCREEN_NONE;
        LoopState state;
        take_pause_choice(c.choice, state);
        EXPECT_EQ(state.quit, c.quit);
        EXPECT_EQ(state.toTitle, c.toTitle);
        EXPECT_EQ(game.pendingScreen, c.choice == menu::Choice::restart ? SCREEN_GETREADY : SCREEN_NONE);
    }
}

namespace {

// The saved state in a fresh folder, kept or not; the profile starts anew.
class SavedState : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir.path() + "/share").c_str(), 1);
        mkdir("map", 0700);
        write_file("map/level001.txt", "\"Name: Ground\n" + ground_level());
        profile = Profile{};
    }
    void TearDown() override {
        profile = Profile{};
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        FrontendTest::TearDown();
    }
    std::string progress_text() {
        std::string text;
        files::read_file(dir.path() + "/share/brakkel/progress.txt", 1 << 20, text);
        return text;
    }
    TempDir dir;
};

}  // namespace

// A level started is where the next session goes on; a level finished keeps
// the best of each record, and "Level Completed!" shows this go and the best.
TEST_F(SavedState, LevelsStartedAndFinished) {
    load_profile(true, true);
    note_level_started(1);
    EXPECT_NE(progress_text().find("last_level = 1\n"), std::string::npos);
    EXPECT_EQ(level_count(game_levels()), 1);
    EXPECT_EQ(level_name_in(game_levels(), 1), "Ground");

    EXPECT_EQ(note_level_finished({1, 2400, 5, 8, 2}),
              (std::vector<std::string>{"This time: 5/8 coins, 2/3 rings, 0:12.00",
                                        "Best: 5/8 coins, 2/3 rings, 0:12.00"}));
    EXPECT_EQ(note_level_finished({1, 3000, 7, 8, 1}),
              (std::vector<std::string>{"This time: 7/8 coins, 1/3 rings, 0:15.00",
                                        "Best: 7/8 coins, 2/3 rings, 0:12.00"}));
    Profile read;
    save::load_progress(dir.path() + "/share/brakkel/progress.txt", read.progress);
    const save::LevelRecord* record = save::find_record(read.progress, level_key(game_levels(), 1));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bestTicks, 2400);
    EXPECT_EQ(record->coins, 7);

    // A changed level file is another level: no best of the old one.
    write_file("map/level001.txt", ground_level());
    EXPECT_EQ(note_level_finished({1, 5000, 1, 8, 0}).back(), "Best: 1/8 coins, 0/3 rings, 0:25.00");

    // A level file or a pack played has its records, by the file's or the
    // pack's name, but is not where the game goes on.
    write_file("mine.txt", ground_level());
    write_file("pack/level001.txt", ground_level());
    write_file("pack/level002.txt", ground_level());
    const packs::Pack pack = packs::open_pack(dir.path() + "/pack", "");
    ASSERT_EQ(pack.problem, "");
    for (const PlayList& list : {file_levels(dir.path() + "/mine.txt"), pack_levels(pack)}) {
        use_play_list(list);
        note_level_started(2);
        note_level_finished({2, 100, 0, 8, 0});
    }
    use_play_list(game_levels());
    EXPECT_NE(progress_text().find("last_level = 1\n"), std::string::npos);
    EXPECT_NE(progress_text().find("record = " + dir.path() + "/mine.txt "), std::string::npos);
    EXPECT_NE(progress_text().find("record = " + dir.path() + "/pack/level002.txt "), std::string::npos);
}

// A demo played reads the state but writes nothing; a folder that refuses a
// save is said once and the game plays on without saving.
TEST_F(SavedState, WhenNothingIsWritten) {
    load_profile(true, false);
    note_level_started(4);
    keep_settings();
    EXPECT_FALSE(files::is_regular_file(dir.path() + "/share/brakkel/progress.txt"));
    EXPECT_FALSE(files::is_regular_file(dir.path() + "/config/brakkel/settings.txt"));

    write_file(dir.path() + "/share", "a file where the folder should be");
    load_profile(true, true);
    testing::internal::CaptureStderr();
    note_level_started(2);
    note_level_started(3);
    keep_settings();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("brakkel: not saving the game's state: ", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_FALSE(files::is_regular_file(dir.path() + "/config/brakkel/settings.txt"));
}
