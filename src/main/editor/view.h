// The level editor's view, shared by its files: the View record that the
// map drawing (map.cpp), the panels (panels.cpp), the dialogs (dialogs.cpp),
// the keys and the mouse (input.cpp) and the loop (editor.cpp) work on. The
// rules of the edits are the model's (src/editor); the view draws the model
// and calls it.
#pragma once

#include <string>
#include <vector>

#include "checks.h"
#include "editor.h"
#include "frontend.h"
#include "share.h"

namespace editor_view {

constexpr int TILE = 16;
constexpr int LINE_H = 11;               // a line of the status font
constexpr int BAR_H = LINE_H + 2;        // the status bar at the top
constexpr int PROBLEM_LINES = 3;         // problems listed at the bottom
constexpr Uint32 FRAME_MS = 16;
// The checks run in the frame of every edit; on a map of more cells, where
// they take more than a couple of milliseconds, once the edits pause.
constexpr long long QUICK_CHECK_CELLS = 250000;
constexpr Uint32 CHECK_PAUSE_MS = 250;
constexpr Uint32 AUTOSAVE_PAUSE_MS = 1000;
constexpr Uint32 MESSAGE_MS = 4000;
constexpr int WHEEL_STEP = 3 * TILE;
constexpr int SCROLL_MARGIN = 4 * TILE;  // how far the camera goes past the map
// The camera scrolls far enough that the panels leave every cell to reach:
// row 0 below the status bar, the last row above the longest problem list.
static_assert(SCROLL_MARGIN >= PROBLEM_LINES * LINE_H + 2 && SCROLL_MARGIN >= BAR_H);


struct Rgb {
    Uint8 r, g, b;
};
constexpr Rgb PANEL_COLOUR = {232, 232, 216};
constexpr Rgb OUTSIDE_COLOUR = {96, 96, 104};
constexpr Rgb GRID_COLOUR = {104, 160, 208};
constexpr Rgb GHOST_COLOUR = {255, 255, 255};
constexpr Rgb ACTOR_COLOUR = {255, 160, 0};
constexpr Rgb START_COLOUR = {0, 200, 0};
constexpr Rgb PROBLEM_COLOUR = {230, 0, 0};
constexpr Rgb RECT_COLOUR = {255, 255, 0};
constexpr Rgb SELECTED_COLOUR = {255, 64, 64};
constexpr Rgb REPLACED_COLOUR = {255, 0, 0};      // the cells a placement would take away
constexpr Rgb SELECTION_COLOUR = {255, 255, 255};  // the selection's frame, outside
constexpr Rgb SELECTION_INSIDE = {0, 0, 0};        // and inside: seen on sky and ground alike
constexpr Rgb PASTE_COLOUR = {255, 255, 0};
constexpr Rgb SKY_COLOUR = {SKY_R, SKY_G, SKY_B};

// What the left button does on the map.
enum class Tool { paint, select };
enum class Drag { none, paint, scroll, rect, select, move };
// What has the keys and the mouse over the map.
enum class Dialog { none, recover, quit, help, size, header };

// The fields of a form over the map: the size dialog's width and height,
// or the level's name and author.
struct Form {
    std::string fields[2];
    int focus = 0;  // the field typed into
    editor::Edge sideways = editor::Edge::right;
    editor::Edge upDown = editor::Edge::bottom;
    std::string why;  // why the last Enter changed nothing
};

struct View {
    std::string path;
    std::string site = DEFAULT_SITE;  // the page that Share's links open
    editor::Opened opened;
    editor::Editor& ed;
    std::vector<editor::PaletteEntry> entries;
    int current = 0;          // the palette entry placed
    int camX = 0;             // the map's pixel at the screen's top left
    int camY = 0;
    int mouseX = -1;
    int mouseY = -1;
    bool grid = true;
    bool eraser = false;
    Tool tool = Tool::paint;
    Drag drag = Drag::none;
    int dragButton = 0;       // the button whose release ends the drag
    bool rectErases = false;
    int rectCol = 0;
    int rectRow = 0;
    int lastCol = -1;         // the cell the drag last painted
    int lastRow = -1;
    // The region of the map selected, the cells copied or cut, and the
    // paste that follows the mouse until a click places it.
    bool hasSelection = false;
    editor::Rect selection;
    editor::Clip clip;
    bool pasting = false;
    int moveCol = 0;          // where a drag of the selection took hold of it
    int moveRow = 0;
    editor::Clip moving;      // the selection's cells, as the drag carries them
    // What a placement at the cell under the mouse would take away, for
    // the ghost and the status bar: computed again only when the cell, the
    // object or the document changes.
    std::vector<editor::Replaced> replaced;
    std::string replacedText;
    long replacedVersion = -1;
    int replacedCol = 0;
    int replacedRow = 0;
    int replacedCh = 0;
    SurfacePtr redTint;       // laid over each of those cells
    bool paletteOpen = false;
    std::string query;
    int paletteChoice = 0;    // among the search's results
    Dialog dialog = Dialog::none;
    Form form;
    bool done = false;
    // What the checks found for the document as it stood at checkedVersion.
    std::vector<levelchecks::Problem> problems;
    std::vector<std::string> notes;
    int problemFirst = 0;     // the first line the problem list shows
    long version = 0;         // counts the document's changes
    long checkedVersion = -1;
    long autosavedVersion = 0;
    Uint32 changedAt = 0;
    bool hasStart = false;
    int startCol = 0;
    int startRow = 0;
    std::string message;
    Uint32 messageAt = 0;
    // The key the editor repeats while it is held (repeat_keys).
    bool keyHeld = false;
    SDL_Event heldKey{};
    Uint32 repeatAt = 0;

    explicit View(const std::string& p) : path(p), opened(editor::open_level(p)), ed(opened.editor) {}
};

// map.cpp: drawing on the screen, the camera, the map and what is over it.
int floor_div(int a, int b);
void fill_rect(int x, int y, int w, int h, const Rgb& c);
void frame_rect(int x, int y, int w, int h, const Rgb& c);
int mouse_col(const View& v);
int mouse_row(const View& v);
// The mouse on the map's part of the screen, between the status bar and
// the problem list, with no dialog or palette open: only then is there a
// cell under the mouse.
bool mouse_on_map(const View& v);
// The cell under the mouse held within the map's part of the screen: a
// drag that goes over a panel reaches the cells at its edge, never those
// under the panel.
void held_cell(const View& v, int& col, int& row);
// The camera at the map's top-left corner, row 0 just below the status bar.
void camera_home(View& v);
const editor::PaletteEntry& current_entry(const View& v);
// The level character the left button writes: ' ' with the eraser.
int placed_char(const View& v);
void clamp_camera(View& v);
// The cells under the mouse that a placement would take away, for this
// frame (View::replaced).
void update_replaced(View& v);
// Where a drag of the selection puts it now.
editor::Rect moved_selection(const View& v);
// The map's window with the grid, the markers and the ghost over it.
void draw_map_window(View& v);
// In the map's place when the tile sheet did not load.
void draw_no_tile_sheet();

// plain_text.cpp: the status font, or the editor's own where there is none.
void draw_status_text(int x, int y, const std::string& text);
int status_text_width(const std::string& text);

// panels.cpp: the status bar, the problem list and the palette.
void draw_status_bar(const View& v);
// The width of "F1: help" at the bar's right end, which a click opens.
int status_help_width();
// Where the problem list begins: SCREEN_H when there is none.
int problem_list_top(const View& v);
void draw_problem_list(const View& v);
// A click on the list shows the problem's cells; the wheel scrolls it.
void problem_list_button(View& v, int button, int y);
void draw_palette(const View& v);
void open_palette(View& v);
void palette_key(View& v, const SDL_Event& e);
void palette_click(View& v, int x, int y);

// dialogs.cpp: the questions and the help over the map.
void draw_dialog(const View& v);
void dialog_key(View& v, const SDL_Event& e);
// A press of the mouse while a dialog is open, at the screen's pixel.
void dialog_button(View& v, int button, int x, int y);
// R: the map's size typed in, the sides it grows or is cut at picked.
void open_size_dialog(View& v);
// N: the level's "Name:" and "Author:" header lines typed in.
void open_header_form(View& v);

// regions.cpp: the selection, the cells copied and the paste.
// A left press of the select tool, or of Shift: a drag from inside the
// selection moves it, from anywhere else selects anew.
void select_press(View& v);
void select_motion(View& v);
void select_release(View& v);
void move_selection(View& v, int dcols, int drows);
void copy_selection(View& v);
void cut_selection(View& v);
void delete_selection(View& v);
void select_all(View& v);
void start_paste(View& v);
void place_paste(View& v);
// Escape: the paste dropped, else the selection; false with neither.
bool drop_paste_or_selection(View& v);

// input.cpp: the keys and the mouse.
void handle(View& v, const SDL_Event& e, WindowKeys& windowKeys);
// Once a frame: the arrows and Backspace repeat while they are held.
void repeat_keys(View& v);

// editor.cpp: the loop and what it does beside the edits.
void say(View& v, const std::string& text);
void changed(View& v);
void quit_or_ask(View& v);
void save_level_file(View& v);
// The autosave removed, here and in the page's storage.
void drop_autosave(View& v);
void play_test(View& v);
void share_level(View& v);
void draw_editor(View& v);
// The palette's entry of the level character becomes the one placed;
// false when the palette has none.
bool choose_object(View& v, int ch);

}  // namespace editor_view
