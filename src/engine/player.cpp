// The player's actions.
#include "brakkel.h"

// STUB: replaced by the player-actions work.
void do_jump() {}
void release_jump() {}
void set_player_direction(int) {}
void do_bomb() {}
void do_special() {}
void do_attack() {}
void add_shot(const Actor*, int, int) {}
