// Tile collision queries: how far a box may move before it touches a block,
// whether it stands on ground, and what ground that is.
//
// Every division and remainder truncates toward zero, so a coordinate from
// -15 to -1 falls in cell 0: a box whose lowest pixel lies up to 15 pixels
// above the map still meets the cells of row 0 when it moves sideways.
#include <algorithm>

#include "brakkel.h"

namespace {


constexpr int CELL = 16;
constexpr int SHEET_COLS = 16;   // tiles per tile-sheet row
constexpr int GROUND_TILE = 220; // ordinary ground '#'

bool has(const TileProp* prop, int flag) { return (prop->flags & flag) != 0; }

bool is_slope(const TileProp* prop) { return has(prop, TP_SLOPE_UP | TP_SLOPE_DOWN); }

bool is_trampoline(const TileProp* prop) { return prop->tile == 192 || prop->tile == 208; }

bool solid_at(int col, int row) {
    const TileProp* prop = tile_prop(col, row);
    return prop && has(prop, TP_SOLID);
}

// Flat solid ground: solid and not a slope.
bool flat_solid_at(int col, int row) {
    const TileProp* prop = tile_prop(col, row);
    return prop && (prop->flags & (TP_SOLID | TP_SLOPE_UP | TP_SLOPE_DOWN)) == TP_SOLID;
}

// Top-left pixel of the block a cell stands for. The offset comes from the
// cell's current value, so a later animation frame (an opened door, a
// crumbling block) moves the block cols cells to the left per frame.
struct Origin {
    int x;
    int y;
};

Origin block_origin(const TileProp* prop, int col, int row) {
    const int value = game.tiles[row * game.width + col];
    const int o = has(prop, TP_PATTERN) ? 0 : value - prop->tile;
    return {(col - o % SHEET_COLS) * CELL, (row - o / SHEET_COLS) * CELL};
}

bool is_horizontal(int direction) { return direction == DIR_LEFT || direction == DIR_RIGHT; }

// The contact of one cell as a gap from the box's leading edge, or -1 when
// the cell does not stop the box (no property, no contact, or a surface
// already behind the leading edge).
int cell_gap(const TileProp* prop, int col, int row, int X, int Y, int W, int H, int direction,
             int notPlayer) {
    const Origin b = block_origin(prop, col, row);
    const bool across = is_horizontal(direction);
    const int f = across ? Y - b.y : X - b.x;
    const int g = across ? H : W;
    const int hit = wide_ray_intersect(prop, col, row, f, g, direction, notPlayer);
    if (hit == -1) return -1;
    const int c = hit + (across ? b.x : b.y);
    int gap = 0;
    switch (direction) {
    case DIR_LEFT: gap = X - c; break;
    case DIR_UP: gap = Y - c; break;
    case DIR_RIGHT: gap = c - (X + W); break;
    default: gap = c - (Y + H); break;
    }
    return gap < 0 ? -1 : gap;
}

// The sprite rectangle, not the box, is kept inside the map's left and right
// edges. An actor already past an edge gets a negative result: a move back in.
int clamp_to_map_edges(const Actor* actor, int X, int result, int direction) {
    const TileProp* prop = actor->prop;
    const int spriteLeft = X - prop->boxX;
    if (direction == DIR_LEFT) return std::min(result, spriteLeft);
    if (direction == DIR_RIGHT && game.width * CELL < result + spriteLeft + prop->cols * CELL)
        return (game.width - prop->cols) * CELL - spriteLeft;
    return result;
}

}  // namespace

int is_solid(const TileProp* prop, int col, int row, int notPlayer) {
    if (!has(prop, TP_SOLID)) return 0;
    if (notPlayer) return 1;
    if (row == 0) return 1;
    // For the player a platform one cell thick is solid only from above.
    if (!is_slope(prop)) {
        if (solid_at(col, row - 1)) return 1;
    } else if (prop->rows >= 2) {
        return 1;
    }
    return flat_solid_at(col, row + 1) ? 1 : 0;
}

int wide_ray_intersect(const TileProp* prop, int col, int row, int f, int g, int direction,
                       int notPlayer) {
    // Trampolines are not solid but catch a falling body on their bottom edge.
    if (direction == DIR_DOWN && is_trampoline(prop)) return prop->boxH;
    if (!has(prop, TP_SOLID)) return -1;

    if (direction == DIR_DOWN) {
        if (has(prop, TP_SLOPE_DOWN)) {
            if (f < 0) return 0;
            return f * prop->boxH / prop->boxW;
        }
        if (has(prop, TP_SLOPE_UP)) {
            const int h = prop->boxW - f - g;
            if (h < 0) return 0;
            return h * prop->boxH / prop->boxW;
        }
        return 0;
    }

    if (direction == DIR_UP) return is_solid(prop, col, row, notPlayer) ? prop->boxH : -1;

    // Meeting a slope at its low end: while the box's bottom is within the
    // slope's height the surface counts whatever is_solid says; lower down the
    // slope is a plain wall on the side facing the actor.
    const bool lowDown = direction == DIR_LEFT && has(prop, TP_SLOPE_DOWN);
    const bool lowUp = direction == DIR_RIGHT && has(prop, TP_SLOPE_UP);
    if (lowDown || lowUp) {
        const int s = f + g;
        if (s <= prop->boxH || is_solid(prop, col, row, notPlayer)) {
            const int v = std::min(prop->boxW, (s * prop->boxW + prop->boxH - 1) / prop->boxH);
            return lowDown ? v : prop->boxW - v;
        }
        return -1;
    }

    if (!is_solid(prop, col, row, notPlayer)) return -1;
    return direction == DIR_LEFT ? prop->boxW : 0;
}

int offset_motion_limit(const Actor* actor, int dx, int dy, int distance, int direction) {
    if (distance == 0) return 0;

    const int X = actor->x + dx;
    const int Y = actor->y + dy;
    const int W = actor->prop->boxW;
    const int H = actor->prop->boxH;
    const int notPlayer = actor != &game.player;

    // Lines run outward from the leading edge; cells across them ascend.
    int first = 0, last = 0, step = 1, lo = 0, hi = 0;
    switch (direction) {
    case DIR_LEFT: first = (X - 1) / CELL; last = (X - distance) / CELL; step = -1; break;
    case DIR_UP: first = (Y - 1) / CELL; last = (Y - distance) / CELL; step = -1; break;
    case DIR_RIGHT: first = (X + W) / CELL; last = (X + W + distance - 1) / CELL; break;
    default: first = (Y + H) / CELL; last = (Y + H + distance - 1) / CELL; break;
    }
    if (is_horizontal(direction)) {
        lo = Y / CELL;
        hi = (Y + H - 1) / CELL;
    } else {
        lo = X / CELL;
        hi = (X + W - 1) / CELL;
    }

    int result = distance;
    // The first line with a contact ends the scan; nearer contacts on later
    // lines are not looked for.
    for (int line = first; step > 0 ? line <= last : line >= last; line += step) {
        int nearest = -1;
        for (int across = lo; across <= hi; across++) {
            const int col = is_horizontal(direction) ? line : across;
            const int row = is_horizontal(direction) ? across : line;
            const TileProp* prop = tile_prop(col, row);
            if (!prop) continue;
            const int gap = cell_gap(prop, col, row, X, Y, W, H, direction, notPlayer);
            if (gap >= 0 && (nearest < 0 || gap < nearest)) nearest = gap;
        }
        if (nearest >= 0) {
            result = std::min(distance, nearest);
            break;
        }
    }

    return clamp_to_map_edges(actor, X, result, direction);
}

int motion_limit(const Actor* actor, int distance, int direction) {
    return offset_motion_limit(actor, 0, 0, distance, direction);
}

int landed(const Actor* actor) {
    // A rising actor is never landed, even when touching ground.
    return actor->vy >= 0 && motion_limit(actor, 1, DIR_DOWN) == 0 ? 1 : 0;
}

const TileProp* landed_on(const Actor* actor) {
    if (!landed(actor)) return nullptr;
    const int W = actor->prop->boxW;
    const int feetRow = (actor->y + actor->prop->boxH) / CELL;
    const int c = (actor->x + W / 2) / CELL;
    for (int i = 0; i <= W / 32; i++) {
        const TileProp* right = tile_prop(c + i, feetRow);
        if (right && has(right, TP_SOLID)) return right;
        const TileProp* left = tile_prop(c - 1 - i, feetRow);
        if (left && has(left, TP_SOLID)) return left;
    }
    // Standing on the edge of a ledge by a few pixels: its kind is not seen.
    return mapTileToProp[GROUND_TILE];
}
