// The player's actions: what the buttons do between ticks, and add_shot,
// which launches a projectile from any actor.
#include "brakkel.h"

namespace {

constexpr int JUMP_VY        = -1000;
constexpr int JUMP_GRAVITY   = 13;  // while the jump button is held
constexpr int PLAYER_GRAVITY = 28;
constexpr int SHOT_SPEED     = 960;

constexpr int TILE_POSE_SIDEWAYS = 144;
constexpr int TILE_POSE_UP       = 384;
constexpr int TILE_POSE_DOWN     = 390;
constexpr int TILE_BOMB          = 214;
constexpr int TILE_SPECIAL_SHOT  = 320;
constexpr int TILE_TELEPORT      = 259;

constexpr int TELEPORT_TIMER = 192;
constexpr int TELEPORT_ZONE  = 48;  // the teleporter's 3 x 3 cells


Actor& player() { return game.player; }

bool teleport_running() { return game.teleActive >= 0; }

// A facing outside 0..3 (a freshly made shot has -1) steps nowhere.
int step_x(int dir) { return dir >= 0 && dir < 4 ? dir_x[dir] : 0; }
int step_y(int dir) { return dir >= 0 && dir < 4 ? dir_y[dir] : 0; }

// The sideways pose goes up before anything is tested, so it shows even when
// nothing is thrown. Returns the sideways direction of the throw.
int take_throw_pose() {
    Actor& p = player();
    p.prop = mapTileToProp[TILE_POSE_SIDEWAYS];
    p.frame = 0;
    return p.dir != DIR_LEFT ? DIR_RIGHT : DIR_LEFT;
}

// Down or up held turn the throw, and the pose, that way.
int aim_throw(int sideways) {
    Actor& p = player();
    if (game.inputDir == DIR_DOWN) {
        p.prop = mapTileToProp[TILE_POSE_DOWN];
        return DIR_DOWN;
    }
    if (game.inputDir == DIR_UP) {
        p.prop = mapTileToProp[TILE_POSE_UP];
        return DIR_UP;
    }
    return sideways;
}

bool endpoint_set(int i) { return game.teleCol[i] != -1 && game.teleRow[i] != -1; }

// Strictly inside the 48 x 48 zone, on all four sides.
bool in_teleporter_zone(int i, int x, int y) {
    const int left = game.teleCol[i] * 16;
    const int top = game.teleRow[i] * 16;
    return left < x && x < left + TELEPORT_ZONE && top < y && y < top + TELEPORT_ZONE;
}

// The first endpoint whose zone holds the point and whose partner is set, or -1.
int usable_endpoint(int x, int y) {
    for (int i = 0; i < 8; i++) {
        if (endpoint_set(i) && in_teleporter_zone(i, x, y) && endpoint_set(i ^ 1)) return i;
    }
    return -1;
}

}  // namespace

void do_jump() {
    if (game.lives < 1) {
        new_game();
        new_level(game.level);
        return;
    }
    if (teleport_running()) return;
    Actor& p = player();
    if (landed(&p)) {
        p.vy = JUMP_VY;
        play_sound(SND_JUMP);
    }
    // Also softens a fall already under way, until the button is released.
    p.gravity = JUMP_GRAVITY;
}

void release_jump() { player().gravity = PLAYER_GRAVITY; }

void set_player_direction(int direction) {
    if (!teleport_running()) {
        game.inputDir = direction;
        return;
    }
    game.inputDir = -1;
    player().vx = 0;
    player().vy = 0;
}

void do_bomb() {
    const int sideways = take_throw_pose();
    if (game.ammo <= 0) {
        play_sound(SND_EMPTY);
        return;
    }
    add_shot(&player(), aim_throw(sideways), TILE_BOMB);
    play_sound(SND_BOMB);
    game.ammo--;
}

void do_special() {
    const int sideways = take_throw_pose();
    add_shot(&player(), aim_throw(sideways), TILE_SPECIAL_SHOT);
    play_sound(SND_SHOOT);
}

// A teleport is refused while one runs, and when no actor slot is free for its
// animation: either would leave teleActive set with nothing to end it, and the
// player frozen for the rest of the level.
void do_attack() {
    if (teleport_running()) return;
    const int from = usable_endpoint(player().x, player().y);
    if (from < 0) {
        play_sound(SND_EMPTY);
        return;
    }
    const int slot =
        add_npc(NPC_TELEPORT, game.teleCol[from] * 16, game.teleRow[from] * 16, 0, TILE_TELEPORT);
    if (slot < 0) {
        play_sound(SND_EMPTY);
        return;
    }
    game.npcs[slot].timer = TELEPORT_TIMER;
    game.teleActive = from;
    play_sound(SND_TELEPORT);
}

// The projectile's box is centred on the shooter's box; a vertical shot
// starts 16 pixels toward the side the shooter faces.
void add_shot(const Actor* shooter, int direction, int tile) {
    const TileProp* shot = mapTileToProp[tile];
    const TileProp* from = shooter->prop;
    int x = shooter->x + (from->boxW - shot->boxW) / 2;
    const int y = shooter->y + (from->boxH - shot->boxH) / 2;
    if (direction == DIR_UP || direction == DIR_DOWN) x += step_x(shooter->dir) * 16;

    const int slot = add_npc(NPC_SHOT, x, y, -1, tile);
    if (slot < 0) return;
    game.npcs[slot].vx = step_x(direction) * SHOT_SPEED;
    game.npcs[slot].vy = step_y(direction) * SHOT_SPEED;
}
