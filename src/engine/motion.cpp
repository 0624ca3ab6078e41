// Momentum and gravity.
#include "brakkel.h"

// STUB: replaced by the physics work.
void accelerate(Actor*, int) {}
void handle_x_momentum(Actor*) {}
void handle_y_momentum(Actor*) {}
void apply_gravity(Actor*) {}
