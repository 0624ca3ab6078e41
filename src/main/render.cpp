// The background, the map window and the sprites, cut from the tile sheet.
#include <algorithm>

#include "frontend.h"

namespace {

constexpr int TILE = 16;
constexpr int SHEET_COLUMNS = 16;
constexpr int WINDOW_COLS = 31;  // the screen's 30 x 17 cells plus the part-cells
constexpr int WINDOW_ROWS = 18;  // that the scroll remainder uncovers
constexpr int MIN_PARALLAX_DIVISOR = 3;
constexpr int BLINK_PERIOD = 20;
constexpr int BLINK_SHOWN = 10;

Uint32 sky_colour() { return SDL_MapRGB(screen->format, SKY_R, SKY_G, SKY_B); }

// The fallback for a missing tile sheet: the low three bits of the index
// pick one of eight solid colours.
Uint32 block_colour(int tile) {
    return SDL_MapRGB(screen->format, (tile & 4) ? 255 : 0, (tile & 2) ? 255 : 0,
                      (tile & 1) ? 255 : 0);
}

// A block wholly off the screen is skipped: its position might not fit the
// 16-bit rectangle and would wrap back onto the screen.
bool off_screen(int x, int y, int w, int h) {
    return x >= screen->w || y >= screen->h || x + w <= 0 || y + h <= 0;
}

// The left-facing frames lie below or to the right of the right-facing ones.
int facing_offset(const TileProp& p, int dir) {
    if (dir != DIR_LEFT) return 0;
    int offset = 0;
    if (p.flags & TP_MIRROR_BELOW) offset += p.rows * SHEET_COLUMNS;
    if (p.flags & TP_MIRROR_RIGHT) offset += p.cols * p.frames;
    return offset;
}

void draw_cells() {
    const long long cells = static_cast<long long>(game.width) * game.height;
    const int firstCol = game.scrollX / TILE;
    const int firstRow = game.scrollY / TILE;
    // The remainder takes the sign of the dividend, as the division truncates.
    const int shiftX = game.scrollX % TILE;
    const int shiftY = game.scrollY % TILE;
    for (int i = 0; i < WINDOW_ROWS; i++) {
        for (int j = 0; j < WINDOW_COLS; j++) {
            long long index = (firstCol + j) + static_cast<long long>(firstRow + i) * game.width;
            if (index < 0 || index >= cells) index = 0;
            draw_tile(game.tiles[index], TILE * j - shiftX, TILE * i - shiftY);
        }
    }
}

void draw_player() {
    Actor& player = game.player;
    if (player.prop) {
        const TileProp& p = *player.prop;
        const int tile = p.tile + player.frame * p.cols + facing_offset(p, player.dir);
        if (player.invuln % BLINK_PERIOD < BLINK_SHOWN)
            draw_tile_rect(tile, player.x - p.boxX - game.scrollX,
                           player.y - p.boxY - game.scrollY, p.cols, p.rows);
    }
    if (player.invuln > 0) player.invuln--;
}

// A pattern row shows one cell of its pattern, chosen by the frame.
void draw_npc(const Actor& npc) {
    if (!npc.prop) return;
    const TileProp& p = *npc.prop;
    const bool pattern = (p.flags & TP_PATTERN) != 0;
    const int frameTile = pattern ? (npc.frame % p.cols) + SHEET_COLUMNS * (npc.frame / p.cols)
                                  : npc.frame * p.cols;
    const int tile = p.tile + frameTile + facing_offset(p, npc.dir);
    const int x = npc.x - p.boxX - game.scrollX;
    const int y = npc.y - p.boxY - game.scrollY;
    if (pattern)
        draw_tile_rect(tile, x, y, 1, 1);
    else
        draw_tile_rect(tile, x, y, p.cols, p.rows);
}

}  // namespace

BgSource parallax_source(int bgW, int bgH) {
    const int mapW = game.width * TILE;
    const int mapH = game.height * TILE;
    const int qx = (mapW + bgW - 961) / (bgW - SCREEN_W);
    const int qy = (mapH + bgH - 545) / (bgH - SCREEN_H);
    const int d = std::max({qx, qy, MIN_PARALLAX_DIVISOR});
    return {game.scrollX / d + (bgW - (mapW - SCREEN_W) / d - SCREEN_W) / 2,
            game.scrollY / d + (bgH - (mapH - SCREEN_H) / d - SCREEN_H) / 2};
}

// A background no larger than the screen in some direction cannot scroll
// (the divisor would be zero or negative): it stands still at the top left
// with the sky around it.
void draw_background() {
    if (!bg) {
        SDL_FillRect(screen, nullptr, sky_colour());
        return;
    }
    SDL_Rect dst = {0, 0, 0, 0};
    if (bg->w <= SCREEN_W || bg->h <= SCREEN_H) {
        SDL_FillRect(screen, nullptr, sky_colour());
        SDL_BlitSurface(bg.get(), nullptr, screen, &dst);
        return;
    }
    const BgSource s = parallax_source(bg->w, bg->h);
    SDL_Rect src = {static_cast<Sint16>(s.x), static_cast<Sint16>(s.y), SCREEN_W, SCREEN_H};
    SDL_BlitSurface(bg.get(), &src, screen, &dst);
}

void draw_tile(int tile, int x, int y) { draw_tile_rect(tile, x, y, 1, 1); }

void draw_tile_rect(int tile, int x, int y, int cols, int rows) {
    if (tile < 0) return;
    const int w = cols * TILE;
    const int h = rows * TILE;
    if (off_screen(x, y, w, h)) return;
    SDL_Rect dst = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                    static_cast<Uint16>(h)};
    if (gfx) {
        SDL_Rect src = {static_cast<Sint16>(TILE * (tile % SHEET_COLUMNS)),
                        static_cast<Sint16>(TILE * (tile / SHEET_COLUMNS)),
                        static_cast<Uint16>(w), static_cast<Uint16>(h)};
        SDL_BlitSurface(gfx.get(), &src, screen, &dst);
    } else {
        SDL_FillRect(screen, &dst, block_colour(tile));
    }
}

void draw_map() {
    if (!game.tiles) return;
    draw_cells();
    draw_player();
    for (int i = 0; i < game.npcCount; i++) draw_npc(game.npcs[i]);
}
