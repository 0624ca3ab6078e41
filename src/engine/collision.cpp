// Tile collision queries.
#include "brakkel.h"

// STUB: replaced by the physics work.
int is_solid(const TileProp*, int, int, int) { return 0; }
int wide_ray_intersect(const TileProp*, int, int, int, int, int, int) { return -1; }
int offset_motion_limit(const Actor*, int, int, int distance, int) { return distance; }
int motion_limit(const Actor* actor, int distance, int direction) {
    return offset_motion_limit(actor, 0, 0, distance, direction);
}
int landed(const Actor*) { return 0; }
const TileProp* landed_on(const Actor*) { return nullptr; }
