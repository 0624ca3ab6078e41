// The level editor's view: draws the editor's model with the game's own map
// drawing, and turns the mouse and the keys into the model's operations. The
// play-test runs the game's own frames.
#include <algorithm>
#include <cstdio>

#include "checks.h"
#include "editor.h"
#include "frontend.h"
#include "share.h"

namespace {

using editor::Edge;

// Side of a map cell in pixels. The camera and the mouse are kept in pixels, the document's
// positions in cells; mouse_col and mouse_row convert one way, a multiplication by TILE less the
// camera the other.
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

// The palette overlay: slots of 28 x 28 pixels, 16 to a row.
constexpr int PALETTE_X = 8;
constexpr int PALETTE_Y = BAR_H + 4;
constexpr int SLOT = 28;
constexpr int SLOTS_PER_ROW = 16;
constexpr int PREVIEW_H = 3 * TILE + 4;  // below the slots: the search and the chosen object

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

// What a key can ask for. run_act looks an act up in resizings, then in scrollings, and leaves the
// rest to its switch, so a new act needs a row in one of those tables or a case there.
enum class Act {
    none, undo, redo, save, grid, palette, eraser, erase_here, play, share, quit, home,
    scroll_left, scroll_right, scroll_up, scroll_down,
    page_left, page_right, page_up, page_down,
    grow_left, grow_right, grow_top, grow_bottom,
    shrink_left, shrink_right, shrink_top, shrink_bottom,
};

// Modifiers as bits: CTRL | SHIFT is 3, and key_mods builds the same sum from an event.
constexpr int NONE = 0;
constexpr int CTRL = 1;
constexpr int SHIFT = 2;

// The modifiers must match exactly, not just be included: Ctrl+G does not reach the plain G row,
// and Ctrl+Shift+Z does not stop at the undo of Ctrl+Z.
struct EditorKey {
    SDLKey key;
    int mods;
    Act act;
};

// key_down takes the first row that matches, so each pair of key and modifiers may stand here only
// once. These keys count only while no prompt and no palette is open.
constexpr EditorKey editorKeys[] = {
    {SDLK_z, CTRL, Act::undo},           {SDLK_y, CTRL, Act::redo},
    {SDLK_z, CTRL | SHIFT, Act::redo},   {SDLK_s, CTRL, Act::save},
    {SDLK_g, NONE, Act::grid},           {SDLK_TAB, NONE, Act::palette},
    {SDLK_e, NONE, Act::eraser},         {SDLK_DELETE, NONE, Act::erase_here},
    {SDLK_p, NONE, Act::play},           {SDLK_ESCAPE, NONE, Act::quit},
    {SDLK_HOME, NONE, Act::home},        {SDLK_l, NONE, Act::share},
    {SDLK_LEFT, NONE, Act::scroll_left}, {SDLK_RIGHT, NONE, Act::scroll_right},
    {SDLK_UP, NONE, Act::scroll_up},     {SDLK_DOWN, NONE, Act::scroll_down},
    {SDLK_LEFT, SHIFT, Act::page_left},  {SDLK_RIGHT, SHIFT, Act::page_right},
    {SDLK_UP, SHIFT, Act::page_up},      {SDLK_DOWN, SHIFT, Act::page_down},
    {SDLK_LEFT, CTRL, Act::grow_left},   {SDLK_RIGHT, CTRL, Act::grow_right},
    {SDLK_UP, CTRL, Act::grow_top},      {SDLK_DOWN, CTRL, Act::grow_bottom},
    {SDLK_LEFT, CTRL | SHIFT, Act::shrink_left},  {SDLK_RIGHT, CTRL | SHIFT, Act::shrink_right},
    {SDLK_UP, CTRL | SHIFT, Act::shrink_top},     {SDLK_DOWN, CTRL | SHIFT, Act::shrink_bottom},
};

// An act that moves one edge of the map. The delta goes to editor::resize as it is, and its sign
// also tells run_act which way to shift the camera.
struct Resizing {
    Act act;
    Edge edge;
    int delta;
};

constexpr Resizing resizings[] = {
    {Act::grow_left, Edge::left, 1},      {Act::grow_right, Edge::right, 1},
    {Act::grow_top, Edge::top, 1},        {Act::grow_bottom, Edge::bottom, 1},
    {Act::shrink_left, Edge::left, -1},   {Act::shrink_right, Edge::right, -1},
    {Act::shrink_top, Edge::top, -1},     {Act::shrink_bottom, Edge::bottom, -1},
};

struct Scrolling {
    Act act;
    int dx;  // in cells; 0 with dy 0 never
    int dy;
};

// A page is two cells short of the screen, so some of the old view stays in sight: a screen 640
// pixels wide would give 640 / 16 - 2 = 38 columns.
constexpr int PAGE_COLS = SCREEN_W / TILE - 2;
constexpr int PAGE_ROWS = SCREEN_H / TILE - 2;

constexpr Scrolling scrollings[] = {
    {Act::scroll_left, -1, 0},          {Act::scroll_right, 1, 0},
    {Act::scroll_up, 0, -1},            {Act::scroll_down, 0, 1},
    {Act::page_left, -PAGE_COLS, 0},    {Act::page_right, PAGE_COLS, 0},
    {Act::page_up, 0, -PAGE_ROWS},      {Act::page_down, 0, PAGE_ROWS},
};

// What moving the mouse does while a button is down. button_down sets it, mouse_moved and
// draw_ghost act on it, and button_up finishes the edit and puts it back to none.
enum class Drag { none, paint, scroll, rect };
// The question over the map. While one is open, key_down sends the keys to prompt_key alone and
// button_down ignores presses.
enum class Prompt { none, recover, quit };

// The whole state of an editing session. It must not be copied: ed refers to the editor inside
// this object's own opened, so a copy's ed would still point into the first one.
struct View {
    std::string path;
    std::string site = DEFAULT_SITE;  // the page that Share's links open
    editor::Opened opened;
    // Bound to opened.editor, and declared after opened because members are initialised in the
    // order of their declaration. Recovering an autosave into opened therefore shows through ed at
    // once.
    editor::Editor& ed;
    std::vector<editor::PaletteEntry> entries;
    // An index into entries, which the constructor leaves empty: entries must be filled before
    // current_entry is called or a frame is drawn.
    int current = 0;          // the palette entry placed
    int camX = 0;             // the map's pixel at the screen's top left
    int camY = 0;
    // -1 until the first mouse event; draw_ghost draws nothing while it is negative.
    int mouseX = -1;
    int mouseY = -1;
    bool grid = true;
    bool eraser = false;
    Drag drag = Drag::none;
    bool rectErases = false;
    // The corner where a Ctrl+drag began, in cells rather than pixels, so it stays on its cell
    // when the wheel scrolls the map during the drag.
    int rectCol = 0;
    int rectRow = 0;
    int lastCol = -1;         // the cell the drag last painted
    int lastRow = -1;
    bool paletteOpen = false;
    std::string query;
    int paletteChoice = 0;    // among the search's results
    Prompt prompt = Prompt::none;
    bool done = false;
    // What the checks found for the document as it stood at checkedVersion.
    std::vector<levelchecks::Problem> problems;
    std::vector<std::string> notes;
    long version = 0;         // counts the document's changes
    // Starts at a value version never has, so the document counts as unchecked until run_checks
    // has run.
    long checkedVersion = -1;
    long autosavedVersion = 0;
    Uint32 changedAt = 0;
    // The start's cell as changed last found it, kept so that drawing need not search the document
    // every frame.
    bool hasStart = false;
    int startCol = 0;
    int startRow = 0;
    std::string message;
    Uint32 messageAt = 0;

    explicit View(const std::string& p) : path(p), opened(editor::open_level(p)), ed(opened.editor) {}
};

// Division rounded down, for a positive b. Plain division rounds toward zero and would put the
// pixels just left of the map in column 0. With b = 16, a = -1 gives -((1 + 15) / 16) = -1, -16
// gives -1 and -17 gives -2.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

Uint32 colour(const Rgb& c) { return SDL_MapRGB(screen->format, c.r, c.g, c.b); }

// Clips to the screen itself before the values are narrowed to SDL's 16 bits, since the pixel
// positions on a large map can lie beyond that range. A rectangle of zero or negative size draws
// nothing, and draw_outside relies on that.
void fill_rect(int x, int y, int w, int h, const Rgb& c) {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + w, static_cast<int>(screen->w));
    const int bottom = std::min(y + h, static_cast<int>(screen->h));
    if (right <= left || bottom <= top) return;
    SDL_Rect r = {static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(right - left),
                  static_cast<Uint16>(bottom - top)};
    SDL_FillRect(screen, &r, colour(c));
}

// Four strips one pixel thick, inside the w x h given. Each is clipped on its own, so a frame half
// off the screen shows only the sides that are on it.
void frame_rect(int x, int y, int w, int h, const Rgb& c) {
    fill_rect(x, y, w, 1, c);
    fill_rect(x, y + h - 1, w, 1, c);
    fill_rect(x, y, 1, h, c);
    fill_rect(x + w - 1, y, 1, h, c);
}

// The text takes the status line's place for MESSAGE_MS. There is one message at a time: a later
// call replaces the earlier one and starts the time again.
void say(View& v, const std::string& text) {
    v.message = text;
    v.messageAt = SDL_GetTicks();
}

// Negative left of the map, and past the width on its right: callers that need a cell on the map
// must check.
int mouse_col(const View& v) { return floor_div(v.mouseX + v.camX, TILE); }
int mouse_row(const View& v) { return floor_div(v.mouseY + v.camY, TILE); }

const editor::PaletteEntry& current_entry(const View& v) { return v.entries[static_cast<size_t>(v.current)]; }

// Lets the camera go SCROLL_MARGIN past each side, and BAR_H further at the top for the status
// bar. The inner max is for maps smaller than the screen: 160 pixels of map on a screen of 640
// would give a right limit of 160 - 640 + 64 = -416, below the left limit, so -64 is used and the
// map stays put sideways.
void clamp_camera(View& v) {
    const int mapW = v.ed.doc.width * TILE;
    const int mapH = editor::map_rows(v.ed.doc) * TILE;
    v.camX = std::max(-SCROLL_MARGIN, std::min(v.camX, std::max(-SCROLL_MARGIN, mapW - SCREEN_W + SCROLL_MARGIN)));
    v.camY = std::max(-SCROLL_MARGIN - BAR_H,
                      std::min(v.camY, std::max(-SCROLL_MARGIN, mapH - SCREEN_H + SCROLL_MARGIN)));
}

// Must follow every change of the document, undo and redo included: the new version is what makes
// keep_up check and autosave again, and the cached start may have moved.
void changed(View& v) {
    v.version++;
    v.changedAt = SDL_GetTicks();
    v.hasStart = editor::find_start(v.ed.doc, v.startCol, v.startRow);
}

// ---------------------------------------------------------------------------
// The checks and the autosave, after the edits pause
// ---------------------------------------------------------------------------

void run_checks(View& v) {
    const std::string bytes = editor::document_bytes(v.ed.doc);
    v.problems = levelchecks::check_level(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    v.notes = editor::unshown_text_notes(v.ed.doc);
    v.checkedVersion = v.version;
}

// Runs once a frame, after the events. Both jobs compare version numbers, so an unchanged document
// costs next to nothing.
void keep_up(View& v) {
    const Uint32 now = SDL_GetTicks();
    // Widened before the multiplication, so that a huge map cannot overflow an int.
    const long long cells = static_cast<long long>(v.ed.doc.width) * editor::map_rows(v.ed.doc);
    const bool quick = cells <= QUICK_CHECK_CELLS;
    // A map of 500 x 500 is exactly 250000 cells and is still checked at once. One of 1000 x 251
    // waits until no paint drag is on and 250 ms have passed since the last change.
    if (v.checkedVersion != v.version && (quick || (v.drag != Drag::paint && now - v.changedAt >= CHECK_PAUSE_MS)))
        run_checks(v);
    // The time runs from the last change, so a steady run of edits puts the autosave off until it
    // pauses for a second.
    if (v.autosavedVersion != v.version && now - v.changedAt >= AUTOSAVE_PAUSE_MS) {
        // Undo can bring the document back to what is saved; then there is nothing to recover and
        // the autosave goes.
        if (editor::dirty(v.ed))
            editor::write_autosave(v.ed, v.path);
        else
            editor::remove_autosave(v.path);
        // Set on both branches, so each pause leads to one write or removal and not to one every
        // frame.
        v.autosavedVersion = v.version;
    }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// The part of the map on the screen, loaded by the game's own loader and
// drawn by its own map drawing: the cost of a frame does not grow with the
// map. Bytes that place nothing are left out, so the loader has nothing to
// say about them every frame.
void load_window(View& v) {
    constexpr int MARGIN = 4;  // the widest object reaches 3 cells into the window
    // The window's first column: the camera's cell, less the margin, rounded down to a multiple of
    // WINDOW_ALIGN. With an alignment of 8, camX = 200 gives cell 12, then 8, then 8. Near the
    // map's left edge it is negative, and floor_div keeps the rounding downward there too.
    const int col0 = floor_div(floor_div(v.camX, TILE) - MARGIN, editor::WINDOW_ALIGN) * editor::WINDOW_ALIGN;
    const int row0 = floor_div(floor_div(v.camY, TILE) - MARGIN, editor::WINDOW_ALIGN) * editor::WINDOW_ALIGN;
    // Reaches one column beyond the cell that holds the first pixel right of the screen, so a
    // partly visible last column is loaded.
    const int cols = floor_div(v.camX + SCREEN_W, TILE) + 2 - col0;
    const int rows = floor_div(v.camY + SCREEN_H, TILE) + 2 - row0;
    std::string text = editor::window_text(v.ed.doc, col0, row0, cols, rows);
    for (char& c : text)
        if (c != '\n' && ch_to_tile(static_cast<unsigned char>(c)) < 0) c = ' ';
    // The frame before may have left this null, so it is set again before the loader runs and
    // before put_player_at_start.
    game.player.prop = tile_to_prop(0);
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "editor");
    // The game scrolls within the window, not the map: with camX = 200 and col0 = 8 it is 200 -
    // 128 = 72.
    game.scrollX = v.camX - col0 * TILE;
    game.scrollY = v.camY - row0 * TILE;
    // Tests the start's top-left cell against the window rather than the screen. The window begins
    // at least four cells before the screen, so a hero partly off the left or top edge is still
    // drawn.
    const bool startShown = v.hasStart && v.startCol >= col0 && v.startRow >= row0 &&
                            v.startCol < col0 + cols && v.startRow < row0 + rows;
    game.player.frame = 0;  // as a level starts, whatever a play-test left
    if (startShown) {
        // The window's own coordinates again; the document's start stays in v.startCol and
        // v.startRow.
        game.startCol = v.startCol - col0;
        game.startRow = v.startRow - row0;
        put_player_at_start();
    } else {
        game.player.prop = nullptr;  // no start on the screen: no hero drawn
    }
}

// Paints from each edge of the map to the edge of the screen, over what draw_map put there. With
// camX = -64 the left strip is 64 wide; with camX = 200 its width is -200 and fill_rect draws
// nothing.
void draw_outside(const View& v) {
    const int left = -v.camX;
    const int top = -v.camY;
    const int right = v.ed.doc.width * TILE - v.camX;
    const int bottom = editor::map_rows(v.ed.doc) * TILE - v.camY;
    fill_rect(0, 0, left, SCREEN_H, OUTSIDE_COLOUR);
    fill_rect(right, 0, SCREEN_W - right, SCREEN_H, OUTSIDE_COLOUR);
    fill_rect(0, 0, SCREEN_W, top, OUTSIDE_COLOUR);
    fill_rect(0, bottom, SCREEN_W, SCREEN_H - bottom, OUTSIDE_COLOUR);
}

void draw_grid(const View& v) {
    const int right = std::min(v.ed.doc.width * TILE - v.camX, SCREEN_W);
    const int bottom = std::min(editor::map_rows(v.ed.doc) * TILE - v.camY, SCREEN_H);
    // Starts at the line at or just left of the screen's edge, but never left of the map: camX =
    // 100 gives -100 + 6 * 16 = -4, which is clipped away, then 12, 28 and so on. With camX = -64
    // the first line is at 64, the map's own edge.
    for (int x = -v.camX + std::max(0, floor_div(v.camX, TILE)) * TILE; x < right; x += TILE)
        fill_rect(x, std::max(0, -v.camY), 1, bottom - std::max(0, -v.camY), GRID_COLOUR);
    for (int y = -v.camY + std::max(0, floor_div(v.camY, TILE)) * TILE; y < bottom; y += TILE)
        fill_rect(std::max(0, -v.camX), y, right - std::max(0, -v.camX), 1, GRID_COLOUR);
}

// Spawn markers around the actors the window placed, and the start.
void draw_markers(const View& v) {
    for (int i = 0; i < game.npcCount; i++) {
        const Actor& a = game.npcs[i];
        // An actor's position is that of its box, so the box's offset is taken off to reach the
        // corner of its whole picture.
        frame_rect(a.x - a.prop->boxX - game.scrollX, a.y - a.prop->boxY - game.scrollY, a.prop->cols * TILE,
                   a.prop->rows * TILE, ACTOR_COLOUR);
    }
    if (v.hasStart) {
        const int x = v.startCol * TILE - v.camX;
        const int y = v.startRow * TILE - v.camY;
        frame_rect(x, y, 3 * TILE, 3 * TILE, START_COLOUR);
        // A second frame one pixel further in makes the start's mark two pixels thick.
        frame_rect(x + 1, y + 1, 3 * TILE - 2, 3 * TILE - 2, START_COLOUR);
    }
}

// A negative column means that the problem belongs to no cells; it is then only told in the list.
// The cells are those of the last check, which on a large map can lag behind the edits.
void draw_problem_cells(const View& v) {
    for (const levelchecks::Problem& p : v.problems) {
        if (p.col < 0) continue;
        frame_rect(p.col * TILE - v.camX, p.row * TILE - v.camY, p.cols * TILE, p.rows * TILE, PROBLEM_COLOUR);
    }
}

// Shows what the next click or release would do. The rectangle comes first because a Ctrl+drag
// ignores the single cell under the mouse, and the eraser comes before the object because it
// replaces it.
void draw_ghost(const View& v) {
    if (v.mouseX < 0 || v.paletteOpen || v.prompt != Prompt::none) return;
    const int x = mouse_col(v) * TILE - v.camX;
    const int y = mouse_row(v) * TILE - v.camY;
    if (v.drag == Drag::rect) {
        // The drag may go in either direction and both end cells count: from column 7 back to
        // column 3 gives c0 = 3 and w = 5.
        const int c0 = std::min(v.rectCol, mouse_col(v));
        const int r0 = std::min(v.rectRow, mouse_row(v));
        const int w = std::abs(v.rectCol - mouse_col(v)) + 1;
        const int h = std::abs(v.rectRow - mouse_row(v)) + 1;
        frame_rect(c0 * TILE - v.camX, r0 * TILE - v.camY, w * TILE, h * TILE, RECT_COLOUR);
        return;
    }
    if (v.eraser) {
        frame_rect(x, y, TILE, TILE, PROBLEM_COLOUR);
        return;
    }
    const TileProp* p = current_entry(v).prop;
    // A pattern is placed one cell at a time, so its ghost is one cell whatever the size in its
    // prop.
    const bool block = !(p->flags & TP_PATTERN);
    const int cols = block ? p->cols : 1;
    const int rows = block ? p->rows : 1;
    draw_tile_rect(p->tile, x, y, cols, rows);
    frame_rect(x, y, cols * TILE, rows * TILE, GHOST_COLOUR);
}

// One pixel of room above and below the text, which callers draw at y + 1. One line makes 11 + 2 =
// 13 pixels, the same as BAR_H.
void text_strip(int y, int lines) { fill_rect(0, y, SCREEN_W, lines * LINE_H + 2, PANEL_COLOUR); }

void draw_status_bar(const View& v) {
    text_strip(0, 1);
    const editor::PaletteEntry& e = current_entry(v);
    const size_t slash = v.path.find_last_of('/');
    // The part after the last slash, or the whole path when it has none: "levels/a.txt" shows as
    // "a.txt".
    const std::string name = slash == std::string::npos ? v.path : v.path.substr(slash + 1);
    char buf[256];
    // snprintf stops at the buffer's end and still terminates the text, so a very long name cuts
    // the line short.
    std::snprintf(buf, sizeof buf, "%s%s  %dx%d  cell %d,%d  %s '%c' %s%s", name.c_str(),
                  editor::dirty(v.ed) ? "*" : "", v.ed.doc.width, editor::map_rows(v.ed.doc), mouse_col(v),
                  mouse_row(v), v.eraser ? "ERASER" : "", e.ch, e.name, v.grid ? "" : "  no grid");
    std::string line = buf;
    // The unsigned difference stays right when SDL's tick counter wraps round.
    if (!v.message.empty() && SDL_GetTicks() - v.messageAt < MESSAGE_MS) line = v.message;
    draw_text_line(STYLE_STATUS, 3, 1, line.c_str());
}

// The notes come before the problems, and at most PROBLEM_LINES lines are shown, so enough notes
// keep the problems out of sight. The height follows the number of lines shown.
void draw_problem_list(const View& v) {
    std::vector<std::string> lines = v.notes;
    for (const levelchecks::Problem& p : v.problems) lines.push_back(p.text);
    if (lines.empty()) return;
    const int shown = std::min(static_cast<int>(lines.size()), PROBLEM_LINES);
    const int y = SCREEN_H - shown * LINE_H - 2;
    text_strip(y, shown);
    for (int i = 0; i < shown; i++) {
        std::string text = lines[static_cast<size_t>(i)];
        if (i == shown - 1 && static_cast<int>(lines.size()) > shown)
            text = "(" + std::to_string(lines.size() - static_cast<size_t>(shown) + 1) + " more) " + text;
        draw_text_line(STYLE_STATUS, 3, y + 1 + i * LINE_H, text.c_str());
    }
}

// A slot shows one tile of the object: its middle one, which for the
// hero, the rings and the doors shows more than the top-left corner does.
int slot_tile(const TileProp& p) {
    if (p.flags & TP_PATTERN) return p.tile;
    return p.tile + 16 * (p.rows / 2) + p.cols / 2;
}

// Indices into entries, in the order the slots are drawn. The drawing, the arrows and choose all
// ask here, so a slot's number means the same object to each of them as long as the query stays as
// it is.
std::vector<int> palette_results(const View& v) { return editor::search_palette(v.entries, v.query); }

void draw_palette(const View& v) {
    const std::vector<int> results = palette_results(v);
    // Rounded up, and at least one row, so that a search without results still leaves the panel
    // its shape: 17 results give (17 + 15) / 16 = 2 rows.
    const int rows = std::max(1, (static_cast<int>(results.size()) + SLOTS_PER_ROW - 1) / SLOTS_PER_ROW);
    const int h = rows * SLOT + PREVIEW_H + 8;
    fill_rect(PALETTE_X - 2, PALETTE_Y - 2, SLOTS_PER_ROW * SLOT + 4, h + 4, OUTSIDE_COLOUR);
    fill_rect(PALETTE_X, PALETTE_Y, SLOTS_PER_ROW * SLOT, h, PANEL_COLOUR);
    for (size_t i = 0; i < results.size(); i++) {
        const editor::PaletteEntry& e = v.entries[static_cast<size_t>(results[i])];
        // Result 17 lies in column 1 of row 1, at 8 + 28 = 36 across and 17 + 28 = 45 down.
        // palette_click does this sum backwards, so the two must change together.
        const int x = PALETTE_X + static_cast<int>(i % SLOTS_PER_ROW) * SLOT;
        const int y = PALETTE_Y + static_cast<int>(i / SLOTS_PER_ROW) * SLOT;
        fill_rect(x + 5, y + 5, TILE + 2, TILE + 2, {SKY_R, SKY_G, SKY_B});
        draw_tile(slot_tile(*e.prop), x + 6, y + 6);
        if (static_cast<int>(i) == v.paletteChoice) {
            frame_rect(x + 1, y + 1, SLOT - 2, SLOT - 2, SELECTED_COLOUR);
            frame_rect(x + 2, y + 2, SLOT - 4, SLOT - 4, SELECTED_COLOUR);
        }
    }
    std::string chosen = "no match";
    const int textY = PALETTE_Y + rows * SLOT + 2;
    // False when the search found nothing, since the choice is then 0 and so is the size; "no
    // match" stays.
    if (v.paletteChoice < static_cast<int>(results.size())) {
        const editor::PaletteEntry& e = v.entries[static_cast<size_t>(results[static_cast<size_t>(v.paletteChoice)])];
        const TileProp* p = e.prop;
        const bool pattern = (p->flags & TP_PATTERN) != 0;
        chosen = std::string("'") + static_cast<char>(e.ch) + "' " + e.name + "  " +
                 (pattern ? std::string("pattern") : std::to_string(p->cols) + "x" + std::to_string(p->rows));
        // The chosen object whole, as the map shows it.
        const int cols = pattern ? 1 : p->cols;
        const int rowsOf = pattern ? 1 : p->rows;
        // Set against the panel's right edge by its own width, so that wide and narrow objects end
        // at the same place.
        const int x = PALETTE_X + SLOTS_PER_ROW * SLOT - cols * TILE - 6;
        fill_rect(x - 1, textY - 1, cols * TILE + 2, rowsOf * TILE + 2, {SKY_R, SKY_G, SKY_B});
        draw_tile_rect(p->tile, x, textY, cols, rowsOf);
    }
    draw_text_line(STYLE_STATUS, PALETTE_X + 4, textY, ("Find: " + v.query + "_").c_str());
    draw_text_line(STYLE_STATUS, PALETTE_X + 4, textY + LINE_H, chosen.c_str());
}

// Called only while a prompt is open, so the else branch is the quit question. The keys named in
// these lines are the ones prompt_key acts on; change both together.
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

// Draws from the back to the front: the map, the cover over what lies beyond it, the marks, then
// the panels and the prompt. load_window has to come first, because the map drawing and the
// actors' frames use the level it loads.
void draw_editor(View& v) {
    load_window(v);
    // The sky alone: the parallax background would jump with the window.
    fill_rect(0, 0, SCREEN_W, SCREEN_H, {SKY_R, SKY_G, SKY_B});
    draw_map();
    draw_outside(v);
    if (v.grid) draw_grid(v);
    draw_markers(v);
    draw_problem_cells(v);
    draw_ghost(v);
    draw_problem_list(v);
    draw_status_bar(v);
    if (v.paletteOpen) draw_palette(v);
    if (v.prompt != Prompt::none) draw_prompt(v);
}

// ---------------------------------------------------------------------------
// The play-test: the game's own frames from the cell under the mouse
// ---------------------------------------------------------------------------

void play_test(View& v) {
    const int col = mouse_col(v);
    const int row = mouse_row(v);
    if (col < 0 || row < 0 || col >= v.ed.doc.width || row >= editor::map_rows(v.ed.doc)) {
        say(v, "Play-test: put the mouse on the map first");
        return;
    }
    const std::string bytes = editor::document_bytes(v.ed.doc);
    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), v.path.c_str());
    // After the load, so that the cell under the mouse replaces the start found in the level.
    game.startCol = col;
    game.startRow = row;
    put_player_at_start();
    // Cleared because the loop below takes a pending screen as the sign that the test has ended.
    game.pendingScreen = SCREEN_NONE;
    play_sound(SND_MUSIC);
    std::printf("play-test from cell %d,%d\n", col, row);
    std::fflush(stdout);

    // The editor wants held keys to repeat, the game does not. Every way out of the loop passes
    // the line that turns the repeat on again.
    SDL_EnableKeyRepeat(0, 0);
    LoopState state;
    state.tickClock = SDL_GetTicks();
    const char* ended = "Play-test ended";
    // Ends when run_frame says so, or on the level's end or a game over, which are caught here
    // before the loop calls run_frame again.
    while (!run_frame(state)) {
        if (game.pendingScreen == SCREEN_LEVELOVER) {
            ended = "Play-test: the exit was reached";
            break;
        }
        if (game.pendingScreen == SCREEN_GAMEOVER) {
            ended = "Play-test: game over";
            break;
        }
    }
    SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, SDL_DEFAULT_REPEAT_INTERVAL);
    // The mixer is only called when the audio is open; channel -1 stands for all the channels.
    if (audio_open()) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    new_game();
    say(v, ended);
    std::printf("play-test ended\n");
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Share: the link to the level as it stands, saved or not
// ---------------------------------------------------------------------------

// On standard output to be copied from there, at the start of the status
// bar, and on the clipboard where the page can put it there.
void share_level(View& v) {
    std::string link, why;
    // On failure the reason goes to standard error and to the status bar, and the clipboard keeps
    // what it had.
    if (!make_level_link(v.site, editor::document_bytes(v.ed.doc), link, why)) {
        std::fprintf(stderr, "brakkel: %s: no link: %s\n", v.path.c_str(), why.c_str());
        say(v, "No link: " + why);
        return;
    }
    std::printf("share link: %s\n", link.c_str());
    std::fflush(stdout);
    copy_to_clipboard(link);
    say(v, "Link on standard output (" + std::to_string(link.size()) + " characters): " + link);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

void edited(View& v, bool didChange) {
    if (didChange) changed(v);
}

// With nothing unsaved the autosave is dropped and the loop told to end; otherwise only the
// question opens, and prompt_key decides.
void quit_or_ask(View& v) {
    if (editor::dirty(v.ed)) {
        v.prompt = Prompt::quit;
        return;
    }
    editor::remove_autosave(v.path);
    v.done = true;
}

void save_level_file(View& v) {
    std::string why;
    if (editor::save(v.ed, v.path, why)) {
        // The saved version needs no autosave, so keep_up is told that it is dealt with. After a
        // failed save this is left alone and the autosave still follows.
        v.autosavedVersion = v.version;
        say(v, "Saved " + v.path);
    } else {
        say(v, "Not saved: " + v.path + " " + why);
    }
}

void run_act(View& v, Act act) {
    for (const Resizing& r : resizings) {
        if (r.act != act) continue;
        // False means that the map is unchanged, so the camera and the version stay as they are.
        if (!editor::resize(v.ed, r.edge, r.delta)) {
            say(v, "The map is at the loader's smallest size there");
            return;
        }
        // The cells already there stay where they are on the screen.
        if (r.edge == Edge::left) v.camX += r.delta * TILE;
        // Only the left and top edges renumber the cells. A column added on the left moves every
        // cell 16 pixels right on the map, so the camera moves 16 as well; one removed moves both
        // back.
        if (r.edge == Edge::top) v.camY += r.delta * TILE;
        changed(v);
        return;
    }
    for (const Scrolling& s : scrollings) {
        if (s.act != act) continue;
        v.camX += s.dx * TILE;
        v.camY += s.dy * TILE;
        clamp_camera(v);
        return;
    }
    switch (act) {
    case Act::undo: edited(v, editor::undo(v.ed)); break;
    case Act::redo: edited(v, editor::redo(v.ed)); break;
    case Act::save: save_level_file(v); break;
    case Act::grid: v.grid = !v.grid; break;
    case Act::palette:
        v.paletteOpen = true;
        v.query.clear();
        v.paletteChoice = v.current;
        break;
    case Act::eraser: v.eraser = !v.eraser; break;
    // Acts on the cell under the mouse whether or not the eraser is on.
    case Act::erase_here: edited(v, editor::erase(v.ed, mouse_col(v), mouse_row(v))); break;
    case Act::play: play_test(v); break;
    case Act::share: share_level(v); break;
    case Act::quit: quit_or_ask(v); break;
    case Act::home: v.camX = v.camY = 0; break;
    default: break;
    }
}

// Either Ctrl and either Shift count alike. Other modifiers, such as Caps Lock and Num Lock, are
// dropped so that they do not keep a key from matching.
int key_mods(const SDL_Event& e) {
    int mods = NONE;
    if (e.key.keysym.mod & KMOD_CTRL) mods |= CTRL;
    if (e.key.keysym.mod & KMOD_SHIFT) mods |= SHIFT;
    return mods;
}

// Takes a position among the results, not an index into entries. One out of range does nothing and
// leaves the palette open, which covers Enter with no match and clicks below the last slot.
// Choosing an object also puts the eraser away.
void choose(View& v, int resultIndex) {
    const std::vector<int> results = palette_results(v);
    if (resultIndex < 0 || resultIndex >= static_cast<int>(results.size())) return;
    v.current = results[static_cast<size_t>(resultIndex)];
    v.eraser = false;
    v.paletteOpen = false;
}

// Gets every key while the palette is open, so E types a letter into the search instead of
// switching the eraser.
void palette_key(View& v, const SDL_Event& e) {
    const SDLKey key = e.key.keysym.sym;
    const int count = static_cast<int>(palette_results(v).size());
    if (key == SDLK_ESCAPE || key == SDLK_TAB) {
        v.paletteOpen = false;
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        choose(v, v.paletteChoice);
    } else if (key == SDLK_BACKSPACE) {
        if (!v.query.empty()) v.query.pop_back();
        // The results change with the query, so the old position would point at some other object
        // or past the end.
        v.paletteChoice = 0;
    } else if (key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN) {
        const int step = key == SDLK_LEFT ? -1 : key == SDLK_RIGHT ? 1 : key == SDLK_UP ? -SLOTS_PER_ROW : SLOTS_PER_ROW;
        // Clamped rather than wrapped: with 20 results, Down from 10 gives 26 and lands on 19, the
        // last; Up from 3 gives -13 and lands on 0.
        if (count > 0) v.paletteChoice = std::max(0, std::min(count - 1, v.paletteChoice + step));
    } else if (e.key.keysym.unicode >= 32 && e.key.keysym.unicode < 127) {
        // Printable ASCII only. The character comes from SDL's translation of the key, which
        // run_editor switches on with SDL_EnableUNICODE.
        v.query += static_cast<char>(e.key.keysym.unicode);
        v.paletteChoice = 0;
    }
}

void prompt_key(View& v, const SDL_Event& e) {
    const SDLKey key = e.key.keysym.sym;
    // Only R and D answer this question; other keys leave it open, so the kept work is not lost by
    // a stray key.
    if (v.prompt == Prompt::recover) {
        if (key == SDLK_r) {
            editor::recover_autosave(v.opened);
            // The whole document may be different now, so the start is looked up again and the
            // checks become due.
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
        // Quits only if the save worked. After a failed one the document is still dirty: the
        // prompt closes, the editor stays, and the status bar tells why.
        if (!editor::dirty(v.ed)) v.done = true;
        v.prompt = Prompt::none;
    } else if (key == SDLK_d) {
        editor::remove_autosave(v.path);
        v.done = true;
    } else if (key == SDLK_ESCAPE || key == SDLK_n) {
        v.prompt = Prompt::none;
    }
}

// The prompt comes before the palette and the palette before the map's keys, so just one of them
// gets each key.
void key_down(View& v, const SDL_Event& e) {
    if (v.prompt != Prompt::none) return prompt_key(v, e);
    if (v.paletteOpen) return palette_key(v, e);
    const int mods = key_mods(e);
    for (const EditorKey& k : editorKeys) {
        if (k.key == e.key.keysym.sym && k.mods == mods) {
            run_act(v, k.act);
            return;
        }
    }
}

void paint(View& v) {
    const int col = mouse_col(v);
    const int row = mouse_row(v);
    // Motion events come for every few pixels; only entering another cell is an edit. Without
    // this, each small move would call the model again for the same cell.
    if (col == v.lastCol && row == v.lastRow) return;
    v.lastCol = col;
    v.lastRow = row;
    edited(v, v.eraser ? editor::erase(v.ed, col, row) : editor::place(v.ed, col, row, current_entry(v).ch));
}

// Turns the pixel back into a slot's number. A click in the panel below the slots gives a number
// past the results, which choose ignores.
void palette_click(View& v, int x, int y) {
    const int col = (x - PALETTE_X) / SLOT;
    const int row = (y - PALETTE_Y) / SLOT;
    // The division rounds toward zero, so x = 0 would give (0 - 8) / 28 = 0 and pass as column 0;
    // the pixels left of and above the palette must be refused by themselves.
    if (x < PALETTE_X || y < PALETTE_Y || col >= SLOTS_PER_ROW) return;
    choose(v, row * SLOTS_PER_ROW + col);
}

void button_down(View& v, const SDL_Event& e) {
    const int button = e.button.button;
    if (v.prompt != Prompt::none) return;
    if (v.paletteOpen) {
        if (button == SDL_BUTTON_LEFT) palette_click(v, e.button.x, e.button.y);
        return;
    }
    // Asked from SDL's current state, because a mouse event does not carry the modifiers.
    const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
    const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    const bool onBar = e.button.y < BAR_H;
    switch (button) {
    case SDL_BUTTON_LEFT:
    case SDL_BUTTON_RIGHT:
        // The bar covers part of the map, so a click there must not reach the cells behind it. The
        // middle button and the wheel work there as elsewhere.
        if (onBar) break;
        if (ctrl) {
            v.drag = Drag::rect;
            v.rectErases = button == SDL_BUTTON_RIGHT;
            v.rectCol = mouse_col(v);
            v.rectRow = mouse_row(v);
        } else if (button == SDL_BUTTON_LEFT) {
            v.drag = Drag::paint;
            // Opens the stroke that button_up closes with end_stroke; the cells painted during the
            // drag fall between the two.
            editor::begin_stroke(v.ed);
            // Forgets the last drag's cell, so that a second click on the same cell paints again.
            v.lastCol = v.lastRow = -1;
            paint(v);
        } else {
            // The right button picks up the object at the cell. A character that the palette does
            // not have changes neither the object nor the eraser.
            const int ch = editor::pick(v.ed.doc, mouse_col(v), mouse_row(v));
            for (size_t i = 0; i < v.entries.size(); i++) {
                if (v.entries[i].ch == ch) {
                    v.current = static_cast<int>(i);
                    v.eraser = false;
                }
            }
        }
        break;
    case SDL_BUTTON_MIDDLE: v.drag = Drag::scroll; break;
    case SDL_BUTTON_WHEELUP:
    case SDL_BUTTON_WHEELDOWN: {
        // Three cells a notch, up and down, or sideways with Shift.
        const int step = button == SDL_BUTTON_WHEELUP ? -WHEEL_STEP : WHEEL_STEP;
        (shift ? v.camX : v.camY) += step;
        clamp_camera(v);
        break;
    }
    default: break;
    }
}

// A rectangle is written only here, once, when the button is let go; until then draw_ghost merely
// shows it. The corners are passed as dragged, not sorted.
void button_up(View& v, const SDL_Event& e) {
    if (v.drag == Drag::rect && (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)) {
        const int ch = v.rectErases ? ' ' : current_entry(v).ch;
        edited(v, editor::fill(v.ed, v.rectCol, v.rectRow, mouse_col(v), mouse_row(v), ch));
    }
    if (v.drag == Drag::paint) editor::end_stroke(v.ed);
    v.drag = Drag::none;
}

void mouse_moved(View& v, const SDL_Event& e) {
    if (v.drag == Drag::scroll) {
        // Uses the old mouse position, so it must come before the update below. The camera moves
        // against the mouse: 10 pixels to the right take 10 off camX, and the map follows the
        // hand.
        v.camX -= e.motion.x - v.mouseX;
        v.camY -= e.motion.y - v.mouseY;
        clamp_camera(v);
    }
    v.mouseX = e.motion.x;
    v.mouseY = e.motion.y;
    // After the update, because paint reads the cell from the mouse position in the view.
    if (v.drag == Drag::paint) paint(v);
}

// Window keys are taken out first and never reach the editor. What is left goes by its type to the
// keys or the mouse.
void handle(View& v, const SDL_Event& e, WindowKeys& windowKeys) {
    if (take_window_key(e, windowKeys)) return;
    switch (e.type) {
    case SDL_QUIT:
        // Closing the window while the autosave is offered keeps it for
        // the next time.
        if (v.prompt == Prompt::recover) v.done = true;
        // While the quit question is already open, closing the window again changes nothing: it
        // still waits for an answer.
        if (v.prompt == Prompt::none) quit_or_ask(v);
        break;
    case SDL_KEYDOWN: key_down(v, e); break;
    case SDL_MOUSEMOTION: mouse_moved(v, e); break;
    case SDL_MOUSEBUTTONDOWN:
        // The press brings its own position, and button_down works from the view's. A click
        // without a motion before it, as harness_click sends, would otherwise land on the old
        // cell.
        v.mouseX = e.button.x;
        v.mouseY = e.button.y;
        button_down(v, e);
        break;
    case SDL_MOUSEBUTTONUP:
        v.mouseX = e.button.x;
        v.mouseY = e.button.y;
        button_up(v, e);
        break;
    default: break;
    }
}

}  // namespace

// Sets up the view, then handles events, keeps the checks and the autosave up, and draws, once a
// frame until v.done. Returns 0, or EXIT_USAGE when the level cannot be read.
int run_editor(const std::string& path, const std::string& site) {
    new_game();
    View v(path);
    v.site = site;
    if (!v.opened.unreadable.empty()) {
        std::fprintf(stderr, "brakkel: --edit %s: %s\n", path.c_str(), v.opened.unreadable.c_str());
        return EXIT_USAGE;
    }
    v.entries = editor::palette();
    changed(v);
    // changed has just raised the version, though nothing was edited. Without this, keep_up would
    // take the opened level for a change and remove the autosave that the prompt may still be
    // offering.
    v.autosavedVersion = v.version;
    run_checks(v);
    // The camera on the start, or on the bottom left where ground usually is.
    if (v.hasStart) {
        // Puts the start a third of the way across the screen and halfway down; clamp_camera then
        // corrects both near the map's edges.
        v.camX = v.startCol * TILE - SCREEN_W / 3;
        v.camY = v.startRow * TILE - SCREEN_H / 2;
    } else {
        v.camY = editor::map_rows(v.ed.doc) * TILE - SCREEN_H;
    }
    clamp_camera(v);
    if (v.opened.hasAutosave) v.prompt = Prompt::recover;
    if (!v.opened.existed) say(v, "A new level: " + path);
    if (!v.opened.autosaveRefused.empty()) {
        const std::string what = editor::autosave_path(path) + " " + v.opened.autosaveRefused + ": no autosave";
        std::fprintf(stderr, "brakkel: %s\n", what.c_str());
        // Comes after the message about a new level and replaces it, since the status bar holds
        // only one.
        say(v, what);
    }

    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, SDL_DEFAULT_REPEAT_INTERVAL);
    WindowKeys windowKeys;
    while (!v.done) {
        const Uint32 frameStart = SDL_GetTicks();
        SDL_Event e;
        while (!v.done && SDL_PollEvent(&e)) handle(v, e, windowKeys);
        // Leaves before keep_up, which could otherwise write again the autosave that quitting has
        // just removed.
        if (v.done) break;
        keep_up(v);
        draw_editor(v);
        SDL_Flip(screen);
        const Uint32 spent = SDL_GetTicks() - frameStart;
        // Sleeps only for what is left of the frame: after 5 ms of work, 11 ms.
        if (spent < FRAME_MS) SDL_Delay(FRAME_MS - spent);
    }
    return 0;
}

// Drives the editor's view without its loop. The View is built in place inside this object and
// never moved, as its reference into itself requires.
struct EditorHarness {
    explicit EditorHarness(const std::string& path) : view(path) {}
    View view;
};

// Defined here, where EditorHarness is a complete type, so that delete runs its destructor.
void EditorHarnessClose::operator()(EditorHarness* harness) const { delete harness; }

// The part of run_editor's setup that edits and drawing need: no prompt, no checks, and the camera
// left at 0, 0, so a screen pixel is also a map pixel. Nothing in the harness calls keep_up, so it
// writes no autosave.
EditorHarnessPtr open_editor_harness(const std::string& path) {
    new_game();
    EditorHarnessPtr harness(new EditorHarness(path));
    View& v = harness->view;
    v.entries = editor::palette();
    changed(v);
    return harness;
}

// A press and a release at one pixel, sent through handle like real events, so a click on the map
// is a whole stroke. At the starting camera, 40, 50 is the cell 2, 3; a y below BAR_H hits the
// status bar and edits nothing.
void harness_click(EditorHarness& harness, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    WindowKeys keys;
    handle(harness.view, e, keys);
    e.type = SDL_MOUSEBUTTONUP;
    handle(harness.view, e, keys);
}

// Sets the object directly, without the palette; a character that is not in it leaves the choice
// as it was.
void harness_choose(EditorHarness& harness, int ch) {
    View& v = harness.view;
    for (size_t i = 0; i < v.entries.size(); i++)
        if (v.entries[i].ch == ch) v.current = static_cast<int>(i);
}

void harness_draw(EditorHarness& harness) { draw_editor(harness.view); }

int harness_undo_steps(const EditorHarness& harness) { return static_cast<int>(harness.view.ed.done.size()); }
