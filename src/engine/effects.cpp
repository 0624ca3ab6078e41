// Tile effects and tile edits.
#include "brakkel.h"

// STUB: replaced by the effects work.
int add_efx(int, int, int, int) { return -1; }
int find_efx(int, int) { return -1; }
void update_efx(Efx*) {}
void reset_efx() {}
void clear_across_type(int, int, int) {}
void clear_down_type(int, int, int) {}
const TileProp* find_corner(int&, int&) { return nullptr; }
void clear_ring(int, int) {}
void enter_door(int, int) {}
