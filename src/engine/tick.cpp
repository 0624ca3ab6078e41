// The simulation tick: one fixed 5 ms step of the whole world.
#include <algorithm>
#include <climits>

#include "brakkel.h"

namespace {

constexpr int TILE_PLAYER = 0;  // the standing and running figure

constexpr int FULL_HEALTH    = 100;
constexpr int PLAYER_GRAVITY = 28;
constexpr int MAX_LIVES      = 99;
constexpr int STAR_INVULN    = 2000;
constexpr int HEAL_AMOUNT    = 20;
constexpr int HEAL_BELOW     = 81;     // a small heal at 81 or more only tops up
constexpr int BOUNCE_VY      = -2000;  // a trampoline's throw

constexpr int SCREEN_W = 480;
constexpr int SCREEN_H = 272;
// The camera keeps the box centre this far from the screen's left and top.
constexpr int CAMERA_MIN_X = 160;
constexpr int CAMERA_MAX_X = 320;
constexpr int CAMERA_MIN_Y = 90;
constexpr int CAMERA_MAX_Y = 181;

Actor& player() { return game.player; }

void empty_cell(int col, int row) { game.tiles[row * game.width + col] = -1; }

// ---------------------------------------------------------------------------
// Steps 1 to 7: the player
// ---------------------------------------------------------------------------

void respawn_if_dead() {
    Actor& p = player();
    if (p.health >= 1) return;

    reset_efx();
    p.health = FULL_HEALTH;
    p.x = game.startCol * 16 + p.prop->boxX;
    p.y = game.startRow * 16 + p.prop->boxY;
    p.subX = p.subY = 240;
    p.gravity = PLAYER_GRAVITY;
    p.vx = p.vy = 0;
    p.dir = 2;

    game.lives--;
    if (game.lives > 0) {
        play_sound(SND_START);
        game.pendingScreen = SCREEN_GETREADY;
    } else {
        game.pendingScreen = SCREEN_GAMEOVER;
        play_sound(SND_END);
    }
}

bool game_is_over() { return game.lives < 1; }

// The respawn waits for the next tick; the rest of this one still runs.
void fall_out_of_map() {
    Actor& p = player();
    if (p.y - p.prop->boxY > game.height * 16) p.health = 0;
}

// A held left or right also ends a throwing pose.
void face_input_direction() {
    if (game.inputDir != 0 && game.inputDir != 2) return;
    player().dir = game.inputDir;
    player().prop = mapTileToProp[TILE_PLAYER];
}

void move_player() {
    Actor* p = &player();
    accelerate(p, game.inputDir);
    handle_x_momentum(p);
    handle_y_momentum(p);
    apply_gravity(p);
}

void follow_with_camera() {
    const Actor& p = player();
    const int cx = p.x + p.prop->boxW / 2;
    const int cy = p.y + p.prop->boxH / 2;

    if (cx - game.scrollX < CAMERA_MIN_X) game.scrollX = cx - CAMERA_MIN_X;
    else if (cx - game.scrollX > CAMERA_MAX_X) game.scrollX = cx - CAMERA_MAX_X;
    if (cy - game.scrollY < CAMERA_MIN_Y) game.scrollY = cy - CAMERA_MIN_Y;
    else if (cy - game.scrollY > CAMERA_MAX_Y) game.scrollY = cy - CAMERA_MAX_Y;

    if (game.scrollY < 0) game.scrollY = 0;
    if (game.scrollY + SCREEN_H > game.height * 16) game.scrollY = game.height * 16 - SCREEN_H;
    if (game.scrollX < 0) game.scrollX = 0;
    if (game.scrollX + SCREEN_W > game.width * 16) game.scrollX = game.width * 16 - SCREEN_W;
}

// The figure steps through its frames every 10 pixels of horizontal position.
void animate_player() {
    Actor& p = player();
    p.frame = (p.x / 10) % p.prop->frames;
}

// ---------------------------------------------------------------------------
// Step 8: the player's contacts with map objects
// ---------------------------------------------------------------------------

// A touched cell, and the first column of the 3 x 3 block being scanned.
struct Touch {
    int col;
    int row;
    int firstCol;
};

void collect_coin(const Touch& t) {
    empty_cell(t.col, t.row);
    game.score += 10;
    game.coins++;
    play_sound(SND_COIN);
}

// The anchor goes one column left of and one row above the checkpoint's upper
// cell, whichever of its two cells is touched; only a new anchor is announced.
void touch_checkpoint(const Touch& t) {
    constexpr int CHECKPOINT_TOP = 79;
    const bool anchoredHere = game.startCol == t.col - 1 && game.startRow >= t.row - 2 &&
                              game.startRow <= t.row + 2;
    if (!anchoredHere) play_sound(SND_CHECKPOINT);
    const bool upperCellAbove = map_cell(t.col, t.row - 1) == CHECKPOINT_TOP;
    game.startRow = upperCellAbove ? t.row - 2 : t.row - 1;
    game.startCol = t.col - 1;
}

template <int key>
void touch_door(const Touch& t) {
    if (game.keys[key]) enter_door(t.col, t.row);
    else play_sound(SND_LOCKED);
}

// More than half of the level's coins, with the half rounded down. The scan
// goes on afterwards over the map of the level just loaded.
void touch_exit(const Touch&) {
    if (game.coins <= game.coinsTotal / 2) return;
    finishedLevel = {game.level, levelTicks, game.coins, game.coinsTotal, game.rings[0] + game.rings[1] + game.rings[2]};
    new_level(game.level + 1);
    game.pendingScreen = SCREEN_LEVELOVER;
}

// Only the block's bottom row, when the sprite's top lies on a cell boundary:
// that is where a falling player comes to rest inside a trampoline. The effect
// is looked up at the block's first column, not at the touched cell.
void touch_trampoline(const Touch& t) {
    Actor& p = player();
    if (t.row * 16 < (p.y - p.prop->boxY) + 32) return;
    p.vy = BOUNCE_VY;
    play_sound(SND_TRAMPOLINE);
    const int running = find_efx(t.firstCol, t.row);
    if (running < 0) add_efx(EFX_TRAMPOLINE, t.firstCol, t.row, 1);
    else game.efx[running].timer = 1;
}

void collect_powerup(const Touch& t) {
    empty_cell(t.col, t.row);
    play_sound(SND_POWERUP);
}

void collect_star(const Touch& t) {
    empty_cell(t.col, t.row);
    player().invuln = STAR_INVULN;
    play_sound(SND_POWERUP);
}

void collect_bomb(const Touch& t) {
    empty_cell(t.col, t.row);
    game.ammo++;
    play_sound(SND_POWERUP);
}

void collect_full_heal(const Touch& t) {
    if (player().health >= FULL_HEALTH) return;
    empty_cell(t.col, t.row);
    player().health = FULL_HEALTH;
    play_sound(SND_POWERUP);
}

void collect_ring(const Touch& t) {
    clear_ring(t.col, t.row);
    for (int& ring : game.rings) {
        if (ring == 0) {
            ring = 1;
            break;
        }
    }
    play_sound(SND_END);
}

template <int timer>
void start_cycle(const Touch& t) {
    if (find_efx(t.col, t.row) < 0) add_efx(EFX_CYCLE, t.col, t.row, timer);
}

template <int key>
void collect_key(const Touch& t) {
    empty_cell(t.col, t.row);
    game.keys[key] = 1;
    play_sound(SND_KEY);
}

// Near full health the heal tops up to 100 and stays for later.
void collect_heal(const Touch& t) {
    Actor& p = player();
    if (p.health < HEAL_BELOW) {
        empty_cell(t.col, t.row);
        p.health += HEAL_AMOUNT;
        play_sound(SND_POWERUP);
    } else {
        p.health = FULL_HEALTH;
    }
}

void collect_life(const Touch& t) {
    game.lives = std::min(game.lives + 1, MAX_LIVES);
    empty_cell(t.col, t.row);
    play_sound(SND_POWERUP);
}

using ContactHandler = void (*)(const Touch&);

struct Contact {
    int tile;  // base tile of the touched object
    ContactHandler handler;
};

constexpr Contact contacts[] = {
    {15, collect_coin},           // '+'
    {79, touch_checkpoint},       // '^'
    {96, touch_door<0>},          // 'G', opened by 'g'
    {100, touch_door<2>},         // 'N', opened by 'n'
    {104, touch_door<1>},         // 'P', opened by 'p'
    {108, touch_door<3>},         // 'R', opened by 'r'
    {185, touch_exit},            // '?'
    {192, touch_trampoline},      // 't'
    {208, touch_trampoline},      // 'u'
    {198, collect_powerup},       // 'Y'
    {361, collect_powerup},       // 'T'
    {199, collect_star},          // 'S'
    {214, collect_bomb},          // 'B'
    {215, collect_full_heal},     // 'H'
    {256, collect_ring},          // 'O'
    {304, start_cycle<64>},       // 'Q', the crumbling block
    {355, start_cycle<1>},        // 'i', the switch block
    {357, collect_key<0>},        // 'g'
    {358, collect_key<2>},        // 'n'
    {359, collect_key<1>},        // 'p'
    {360, collect_key<3>},        // 'r'
    {376, collect_heal},          // 'h'
    {377, collect_life},          // 'L'
};

void touch_cell(const Touch& t) {
    const TileProp* prop = tile_prop(t.col, t.row);
    if (!prop) return;
    for (const Contact& c : contacts) {
        if (c.tile == prop->tile) {
            c.handler(t);
            return;
        }
    }
}

// The 3 x 3 cells under the sprite, not under the box: objects beside the box
// are touched, the ground under the feet is not.
void scan_contacts() {
    const Actor& p = player();
    const int firstCol = (p.x - p.prop->boxX) / 16;
    const int firstRow = (p.y - p.prop->boxY) / 16;
    for (int row = firstRow; row < firstRow + 3; row++)
        for (int col = firstCol; col < firstCol + 3; col++) touch_cell({col, row, firstCol});
}

// ---------------------------------------------------------------------------
// Steps 9 to 12: the actors and the effects
// ---------------------------------------------------------------------------

// The count is read again after every update: actors added during the pass
// get their first update in it.
void update_npcs() {
    for (int i = 0; i < game.npcCount; i++) update_npc(&game.npcs[i]);
}

// Survivors move down in place, keeping their order; nothing is allocated.
void compact_npcs() {
    const auto first = game.npcs.begin();
    const auto kept = std::remove_if(first, first + game.npcCount,
                                     [](const Actor& a) { return a.type == NPC_DEAD; });
    game.npcCount = static_cast<int>(kept - first);
}

void update_effects() {
    for (int i = 0; i < game.efxCount; i++) update_efx(&game.efx[i]);
}

void compact_effects() {
    const auto first = game.efx.begin();
    const auto kept = std::remove_if(first, first + game.efxCount,
                                     [](const Efx& e) { return e.type == -1; });
    game.efxCount = static_cast<int>(kept - first);
}

}  // namespace

int levelTicks = 0;
LevelRun finishedLevel = {};

void next_frame_tick() {
    if (levelTicks < INT_MAX) levelTicks++;
    respawn_if_dead();
    if (game_is_over()) return;
    fall_out_of_map();
    face_input_direction();
    move_player();
    follow_with_camera();
    animate_player();
    scan_contacts();
    update_npcs();
    compact_npcs();
    update_effects();
    compact_effects();
}
