// Tile effects (trampolines, shattering and cycling blocks) and the tile
// edits that change the map at once (cleared runs, rings, doors).
//
// Every block edit is clipped to the map: an object that the level placed
// reaching past the right or bottom edge only changes its cells inside the
// map, instead of spilling into the next row or past the array.
#include <cstdio>

#include "brakkel.h"

namespace {

constexpr int TILE_TRAMPOLINE = 192;
constexpr int TILE_TRAMPOLINE_PRESSED = 208;
constexpr int TILE_CRUMBLING_BLOCK = 304;
constexpr int TILE_SPARK = 15;

// The timer counts 64 updates down to zero, and the one after that releases the trampoline.
constexpr int TRAMPOLINE_PRESSED_TICKS = 64;
constexpr int SHATTER_STEP_TICKS = 16;
constexpr int CYCLE_STEP_TICKS = 320;

constexpr int SPARK_PAIRS = 8;
constexpr int SPARK_SPEED_X = 480;
constexpr int SPARK_SPEED_Y_STEP = -250;

bool inside_map(int col, int row) {
    return col >= 0 && row >= 0 && col < game.width && row < game.height;
}

void set_map_cell(int col, int row, int tile) {
    // Writes outside the map are dropped here, so the block loops below can run past an edge.
    if (!inside_map(col, row)) return;
    game.tiles[static_cast<size_t>(row) * game.width + col] = static_cast<int16_t>(tile);
}

bool cell_has_base(int col, int row, int tile) {
    // Comparing the base tile instead of the cell value lets any tile of the object match, not
    // just its first.
    const TileProp* p = tile_to_prop(map_cell(col, row));
    return p && p->tile == tile;
}

void clear_run(int col, int row, int tile, int stepCol, int stepRow) {
    while (cell_has_base(col, row, tile)) {
        set_map_cell(col, row, -1);
        col += stepCol;
        row += stepRow;
    }
}

void update_trampoline(Efx& e) {
    const int v = map_cell(e.col, e.row);
    int base;
    // Two steps make one bounce: 192 becomes 208 and waits, then 208 becomes 192 and the effect
    // ends. If the cell has changed to something else, the effect ends without writing.
    if (v == TILE_TRAMPOLINE_PRESSED) {
        base = TILE_TRAMPOLINE;
        e.type = -1;
    } else if (v == TILE_TRAMPOLINE) {
        base = TILE_TRAMPOLINE_PRESSED;
        e.timer = TRAMPOLINE_PRESSED_TICKS;
    } else {
        e.type = -1;
        return;
    }
    for (int j = 0; j < e.prop->cols; j++) set_map_cell(e.col + j, e.row, base + j);
}

void throw_sparks(int col, int row) {
    const TileProp& s = *mapTileToProp[TILE_SPARK];
    const int x = col * 16 + s.boxX;
    const int y = row * 16 + s.boxY;
    for (int i = 0; i < SPARK_PAIRS; i++) {
        // Each pair flies higher than the last, from -250 for the first to -2000 for the eighth.
        const int vy = SPARK_SPEED_Y_STEP * (i + 1);
        // A full actor table gives -1, so each spark is checked by itself and the burst just gets
        // smaller.
        const int left = add_npc(NPC_SPARK, x, y, DIR_LEFT, TILE_SPARK);
        if (left >= 0) {
            Actor& a = game.npcs[left];
            a.vy = vy;
            a.vx = -SPARK_SPEED_X;
            a.frame = i % 4;
        }
        const int right = add_npc(NPC_SPARK, x, y, DIR_RIGHT, TILE_SPARK);
        if (right >= 0) {
            Actor& a = game.npcs[right];
            a.frame = (i + 2) % 4;
            a.vy = vy;
            a.vx = SPARK_SPEED_X;
        }
    }
}

void update_shatter(Efx& e) {
    const TileProp& p = *e.prop;
    const int v = map_cell(e.col, e.row);
    // Ends on the last frame or when the cell was cleared. With 2 columns and 4 frames the corner
    // goes 224, 226, 228, 230, and 230 - 224 = 6 reaches 3 * 2.
    if (v < p.tile || v - p.tile >= (p.frames - 1) * p.cols) {
        e.type = -1;
        throw_sparks(e.col, e.row);
        return;
    }
    for (int i = 0; i < p.rows; i++) {
        for (int j = 0; j < p.cols; j++) {
            const int col = e.col + j;
            const int row = e.row + i;
            if (!inside_map(col, row)) continue;
            const int cur = map_cell(col, row);
            std::printf("%d,%d=%d+%d\n", col, row, cur, p.cols);
            // Each cell moves on from its own value by one frame width, which keeps the block's
            // layout.
            set_map_cell(col, row, cur + p.cols);
        }
    }
    e.timer = SHATTER_STEP_TICKS;
}

void update_cycle(Efx& e) {
    const TileProp& p = *e.prop;
    const int v = map_cell(e.col, e.row);
    // Moves one tile per step up to the last frame. A crumbling block is then cleared, while
    // others stay on that frame. The effect keeps its type, so reset_efx() can still restore the
    // cell.
    if (p.tile <= v && v - p.tile < p.frames - 1)
        set_map_cell(e.col, e.row, v + 1);
    else if (p.tile == TILE_CRUMBLING_BLOCK)
        set_map_cell(e.col, e.row, -1);
    e.timer = CYCLE_STEP_TICKS;
}

void clear_block(int col, int row, int cols, int rows) {
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) set_map_cell(col + j, row + i, -1);
}

// The block of tiles of one frame, laid out as in the sheet.
void write_block(int col, int row, int cols, int rows, int firstTile) {
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) set_map_cell(col + j, row + i, firstTile + j + 16 * i);
}

}  // namespace

int add_efx(int type, int col, int row, int timer) {
    if (game.efxCount >= MAX_EFX) return -1;
    const TileProp* p;
    // Walks left to the object's base tile, for example from 194 over 193 to 192. It does not go
    // up, so the cell must be in the object's top row.
    for (;;) {
        const int v = map_cell(col, row);
        p = tile_to_prop(v);
        if (!p) return -1;
        if (v == p->tile) break;
        col--;
    }
    const int i = game.efxCount++;
    Efx& e = game.efx[i];
    e.type = type;
    e.col = col;
    e.row = row;
    e.prop = p;
    e.timer = timer;
    return i;
}

// Finished effects keep their slot and still match, which is why shots keep passing through a
// shattered block.
int find_efx(int col, int row) {
    for (int i = 0; i < game.efxCount; i++) {
        const Efx& e = game.efx[i];
        if (e.col <= col && col < e.col + e.prop->cols && e.row <= row && row < e.row + e.prop->rows)
            return i;
    }
    return -1;
}

void update_efx(Efx* effect) {
    Efx& e = *effect;
    // A timer of n skips n updates, and the effect acts on the one after.
    if (e.timer > 0) {
        e.timer--;
        return;
    }
    switch (e.type) {
    case EFX_TRAMPOLINE: update_trampoline(e); break;
    case EFX_SHATTER: update_shatter(e); break;
    case EFX_CYCLE: update_cycle(e); break;
    default: break;
    }
}

void reset_efx() {
    for (int i = 0; i < game.efxCount; i++) {
        Efx& e = game.efx[i];
        if (e.type != EFX_CYCLE) continue;
        // The base tile returns even where a crumbling block had already vanished.
        set_map_cell(e.col, e.row, e.prop->tile);
        e.type = -1;
    }
}

void clear_across_type(int col, int row, int tile) {
    clear_run(col, row, tile, -1, 0);
    // The first run cleared the starting cell, so this one must begin beside it or it would stop
    // at once.
    clear_run(col + 1, row, tile, 1, 0);
}

void clear_down_type(int col, int row, int tile) {
    clear_run(col, row, tile, 0, -1);
    clear_run(col, row + 1, tile, 0, 1);
}

const TileProp* find_corner(int& col, int& row) {
    const int v = map_cell(col, row);
    const TileProp* p = tile_to_prop(v);
    if (!p) return nullptr;
    // The offset holds row, frame and column together. With 2 columns, base 224 and value 243 it
    // is 19: one row down, and 3 % 2 gives one column right, in the second frame.
    const int d = v - p->tile;
    row -= d / 16;
    col -= (d % 16) % p->cols;
    return p;
}

void clear_ring(int col, int row) {
    const TileProp* p = find_corner(col, row);
    if (!inside_map(col, row)) return;
    // A cell without a property is cleared as a single cell.
    clear_block(col, row, p ? p->cols : 1, p ? p->rows : 1);
}

void enter_door(int col, int row) {
    const TileProp* p = find_corner(col, row);
    if (!p || !inside_map(col, row)) return;
    // The frame number of the corner cell: 0 is closed, so a door that is already open falls out
    // below without a sound.
    const int m = (map_cell(col, row) - p->tile) / p->cols;
    // Opening needs a next frame: called on a one-frame object the block
    // would otherwise take the tiles of whatever lies beside it in the sheet.
    if (m != 0 || p->frames < m + 2) return;
    write_block(col, row, p->cols, p->rows, p->tile + p->cols * (m + 1));
    play_sound(SND_DOOR);
}
