// Actors: enemies, shots, the teleport animation and sparks.
#include "brakkel.h"

namespace {

// Contact damage dealt to the player; a spark heals.
constexpr int WALKER_DAMAGE = 20;
constexpr int BOUNCER_DAMAGE = 35;
constexpr int HOPPER_DAMAGE = 45;
constexpr int ENEMY_SHOT_DAMAGE = 25;
// npc_damage() subtracts the amount, so -1 adds one point of health.
constexpr int SPARK_HEAL = -1;
constexpr int SPARK_SCORE = 10;

constexpr int PATROL_RANGE = 64;   // pixels either side of home
// probe() divides velocities by 480 to get pixels: 480 counts as one pixel, while 240 truncates to
// none.
constexpr int WALK_SPEED = 480;
constexpr int BOUNCE_SPEED = 240;
constexpr int HOP_SPEED = -1000;
constexpr int HOPPER_GRAVITY = 13;
constexpr int SPARK_GRAVITY = 28;
// The timer takes 192 updates to run out and the next one acts, so a phase lasts 193 updates. A
// shot needs two phases, or 386 updates.
constexpr int SHOOTER_PHASE = 192;
constexpr int TELEPORT_PHASE = 192;
constexpr int INVULN_AFTER_HIT = 200;

// Projectiles are told apart by their sprite row.
constexpr int TILE_BOMB = 214;
constexpr int TILE_SPECIAL_SHOT = 320;
constexpr int TILE_ENEMY_SHOT = 321;

// Base tiles that shots break.
constexpr int TILE_FALLING_BOMB_BLOCK = 155;
constexpr int TILE_RISING_BOMB_BLOCK = 171;
constexpr int TILE_BREAKABLE_GROUND = 222;
constexpr int TILE_SHATTER_BLOCK = 224;
constexpr int TILE_BOMB_BLOCK = 322;



bool is_shot(const Actor& a, int tile) { return a.prop->tile == tile; }

// Walkers, roamers and hoppers: turn at the ends of the patrol and at walls.
void patrol(Actor& a) {
    a.frame = (a.x / 24) % a.prop->frames;
    // Zero vx is the signal to turn, and new actors start with it. An actor still out of range at
    // the next update turns again, this time outward.
    if (a.x - a.homeX > PATROL_RANGE || a.homeX - a.x > PATROL_RANGE) a.vx = 0;
    if (a.vx == 0) {
        if (a.dir == DIR_RIGHT) {
            a.dir = DIR_LEFT;
            a.vx = -WALK_SPEED;
        } else {
            a.dir = DIR_RIGHT;
            a.vx = WALK_SPEED;
        }
    }
}

void update_walker(Actor& a) {
    patrol(a);
    // The walker dies with the hit it lands. An invulnerable player makes npc_damage() return 0,
    // and the walker lives on.
    if (npc_damage(&a, WALKER_DAMAGE)) a.type = NPC_DEAD;
}

void update_hopper(Actor& a) {
    patrol(a);
    // landed() is false while vy is negative, so the hop is not restarted during the rise.
    if (landed(&a)) a.vy = HOP_SPEED;
    a.gravity = HOPPER_GRAVITY;
    npc_damage(&a, HOPPER_DAMAGE);
}

void update_bouncer(Actor& a) {
    // The flip below needs one of these two directions. A new bouncer with another dir is set to
    // up here, then flipped by its zero vy, so it starts downward.
    if (a.dir != DIR_UP && a.dir != DIR_DOWN) a.dir = DIR_UP;
    if (a.y - a.homeY > PATROL_RANGE || a.homeY - a.y > PATROL_RANGE) a.vy = 0;
    if (a.vy == 0) {
        // This swaps up and down because the two constants add up to 4.
        a.dir = 4 - a.dir;
        a.vy = a.dir == DIR_UP ? -BOUNCE_SPEED : BOUNCE_SPEED;
    }
    a.frame = a.dir == DIR_DOWN ? 1 : 0;
    npc_damage(&a, BOUNCER_DAMAGE);
}

void update_shooter(Actor& a) {
    if (a.timer > 0) {
        a.timer--;
        return;
    }
    a.frame++;
    if (a.frame == 2) {
        a.frame = 0;
        a.dir = game.player.x < a.x ? DIR_LEFT : DIR_RIGHT;
        add_shot(&a, a.dir, TILE_ENEMY_SHOT);
    }
    a.timer = SHOOTER_PHASE;
}

// The point a shot looks ahead at: one tick's travel past its leading edge.
int probe(int pos, int v, int size) {
    // On the axis without motion the middle of the box decides the cell. With pos 100 and size 10,
    // v 0 gives 105, v 960 gives 112 and v -960 gives 98.
    if (v == 0) return pos + size / 2;
    if (v < 0) return pos + v / 480;
    return pos + size + v / 480;
}

// An intact shatter block stops every shot; one already breaking up lets them through.
bool shot_hits_cell(const TileProp* p, int col, int row) {
    if (!p) return false;
    if (p->flags & TP_SOLID) return true;
    // The block counts as intact in its first frame with no effect on it. Tile 224 starts a sheet
    // row, so with 2 columns tile 225 gives 1 / 2 = 0 and still stops shots, while 226 gives 1.
    return p->tile == TILE_SHATTER_BLOCK && find_efx(col, row) == -1 &&
           (map_cell(col, row) % 16) / p->cols == 0;
}

void clear_run(int col, int row, int tile, bool across) {
    if (across)
        clear_across_type(col, row, tile);
    else
        clear_down_type(col, row, tile);
}

void break_tiles(const Actor& a, const TileProp* hit, int col, int row) {
    // A shot moving up or down clears along the row it meets, one moving sideways clears along the
    // column.
    const bool vertical = a.vy != 0;
    if (!is_shot(a, TILE_ENEMY_SHOT) && hit->tile == TILE_BREAKABLE_GROUND)
        clear_run(col, row, TILE_BREAKABLE_GROUND, vertical);
    if (!is_shot(a, TILE_BOMB)) return;
    switch (hit->tile) {
    case TILE_FALLING_BOMB_BLOCK:
        if (a.vy > 0) clear_across_type(col, row, TILE_FALLING_BOMB_BLOCK);
        break;
    case TILE_RISING_BOMB_BLOCK:
        if (a.vy < 0) clear_across_type(col, row, TILE_RISING_BOMB_BLOCK);
        break;
    case TILE_SHATTER_BLOCK:
        // find_corner() moves col and row to the block's top-left cell, which is where the effect
        // must be anchored.
        if (find_corner(col, row)) add_efx(EFX_SHATTER, col, row, 1);
        break;
    case TILE_BOMB_BLOCK:
        clear_run(col, row, TILE_BOMB_BLOCK, vertical);
        break;
    default:
        break;
    }
}

bool boxes_touch(const Actor& a, const Actor& n) {
    // Boxes that merely share an edge count here: a.x 100 with boxW 10 touches n.x 110.
    // npc_damage() uses strict comparisons and would not count that.
    return a.x + a.prop->boxW >= n.x && a.y + a.prop->boxH >= n.y &&
           n.x + n.prop->boxW >= a.x && n.y + n.prop->boxH >= a.y;
}

// The teleport animation is not a target: a shot fired during a teleport
// would otherwise end it halfway and leave the player frozen.
bool is_target(const Actor& a, const Actor& n) {
    return &n != &a && n.type != NPC_DEAD && n.type != NPC_TELEPORT;
}

void hit_first_actor(Actor& a) {
    const int count = game.npcCount;
    for (int i = 0; i < count; i++) {
        Actor& n = game.npcs[i];
        if (!is_target(a, n) || !boxes_touch(a, n)) continue;
        if (is_shot(a, TILE_SPECIAL_SHOT)) {
            const int cells = n.prop->cols * n.prop->rows;
            // Larger sprites take less per hit: 2 by 2 cells lose 25 and need four hits. Without
            // any cells the full 100 applies, which also avoids dividing by zero.
            n.health -= cells > 0 ? 100 / cells : 100;
            if (n.health <= 0) n.type = NPC_DEAD;
        } else {
            n.type = NPC_DEAD;
        }
        // The shot is spent on the first match in array order, so one shot cannot hit two actors.
        a.type = NPC_DEAD;
        return;
    }
}

void update_shot(Actor& a) {
    if (a.vx == 0 && a.vy == 0) {
        a.type = NPC_DEAD;
        return;
    }
    const TileProp& p = *a.prop;
    const int col = probe(a.x, a.vx, p.boxW) / 16;
    const int row = probe(a.y, a.vy, p.boxH) / 16;
    const TileProp* hit = tile_prop(col, row);
    if (shot_hits_cell(hit, col, row)) {
        // The update goes on after a wall hit, so the shot can still strike an actor in this same
        // tick.
        a.type = NPC_DEAD;
        break_tiles(a, hit, col, row);
    }

    const int left = a.x - p.boxX;
    if (left >= game.width * 16 || left < 0) a.type = NPC_DEAD;

    if (is_shot(a, TILE_ENEMY_SHOT)) {
        if (npc_damage(&a, ENEMY_SHOT_DAMAGE)) a.type = NPC_DEAD;
    } else {
        hit_first_actor(a);
    }
}

bool valid_endpoint(int i) {
    // Both coordinates hold -1 until add_teleporter() fills the endpoint.
    return i >= 0 && i < 8 && game.teleCol[i] != -1 && game.teleRow[i] != -1;
}

void end_teleport(Actor& a) {
    a.type = NPC_DEAD;
    game.teleActive = -1;
}

void update_teleport(Actor& a) {
    Actor& player = game.player;
    player.vx = player.vy = 0;
    if (a.timer > 0) {
        a.timer--;
        a.frame = (a.timer / 15) % a.prop->frames;
        return;
    }
    // Left marks the departure half and right the arrival half, so a timer that ran out with any
    // other dir than left ends the teleport.
    if (a.dir != DIR_LEFT) {
        end_teleport(a);
        return;
    }
    // Only reachable with a broken endpoint record; ending the teleport
    // keeps the lookup inside the tables and the player free to move.
    if (!valid_endpoint(game.teleActive) || !valid_endpoint(game.teleActive ^ 1)) {
        end_teleport(a);
        return;
    }
    // The two ends of a pair differ in the lowest bit: 4 becomes 5 and 5 becomes 4.
    game.teleActive ^= 1;
    a.dir = DIR_RIGHT;
    a.x = game.teleCol[game.teleActive] * 16;
    a.y = game.teleRow[game.teleActive] * 16;
    a.timer = TELEPORT_PHASE;
    // Player coordinates locate the collision box, so its offset within the sprite is added to the
    // cell corner.
    player.x = a.x + player.prop->boxX;
    player.y = a.y + player.prop->boxY;
    play_sound(SND_TELEPORT);
}

void update_spark(Actor& a) {
    if (landed(&a)) {
        a.vx = a.vy = 0;
        // A spark can be collected once it has landed, even by an invulnerable player, since
        // healing skips that check.
        if (npc_damage(&a, SPARK_HEAL)) {
            a.type = NPC_DEAD;
            game.score += SPARK_SCORE;
        }
    }
    a.gravity = SPARK_GRAVITY;
}

}  // namespace

// Returns the new index, or -1 when the table is full. The tile needs a property entry, because
// the updates read prop without a check.
int add_npc(int type, int x, int y, int dir, int tile) {
    if (game.npcCount >= MAX_NPCS) return -1;
    const int i = game.npcCount++;
    Actor& a = game.npcs[i];
    a.type = type;
    a.x = a.homeX = x;
    a.y = a.homeY = y;
    a.dir = dir;
    a.prop = mapTileToProp[tile];
    a.health = 100;
    a.subX = a.subY = 240;
    a.vx = a.vy = 0;
    a.timer = 0;
    a.frame = 0;
    a.gravity = 0;
    return i;
}

// Tests the whole sprite rectangle, not the box, and does not look at the type, so dead actors
// still in the table match too.
int test_npc(int x, int y) {
    for (int i = 0; i < game.npcCount; i++) {
        const Actor& a = game.npcs[i];
        const int left = a.x - a.prop->boxX;
        const int top = a.y - a.prop->boxY;
        if (left <= x && x < left + a.prop->cols * 16 && top <= y && y < top + a.prop->rows * 16)
            return i;
    }
    return -1;
}

int npc_damage(const Actor* actor, int amount) {
    Actor& player = game.player;
    if (player.invuln > 0 && amount > 0) return 0;
    const TileProp& a = *actor->prop;
    const TileProp& p = *player.prop;
    const bool touches = player.x < actor->x + a.boxW && actor->x < player.x + p.boxW &&
                         player.y < actor->y + a.boxH && actor->y < player.y + p.boxH;
    if (!touches) return 0;
    if (amount > 0) {
        play_sound(SND_DIE);
        player.invuln = INVULN_AFTER_HIT;
    }
    player.health -= amount;
    return 1;
}

void update_npc(Actor* actor) {
    Actor& a = *actor;
    switch (a.type) {
    case NPC_WALKER:
    case NPC_ROAMER: update_walker(a); break;
    case NPC_HOPPER: update_hopper(a); break;
    case NPC_BOUNCER: update_bouncer(a); break;
    case NPC_SHOOTER: update_shooter(a); break;
    case NPC_SHOT: update_shot(a); break;
    case NPC_TELEPORT: update_teleport(a); break;
    case NPC_SPARK: update_spark(a); break;
    default: break;
    }
    // Movement follows the behaviour, so a velocity set above already counts in this tick.
    handle_x_momentum(&a);
    handle_y_momentum(&a);
    apply_gravity(&a);
}
