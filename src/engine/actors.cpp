// Actors: enemies, shots, the teleport animation and sparks.
#include "brakkel.h"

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

// STUB: replaced by the actors work.
int npc_damage(const Actor*, int) { return 0; }
void update_npc(Actor*) {}
