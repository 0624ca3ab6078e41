// Momentum and gravity: speed from the held direction, movement exact to
// 1/480 pixel with step-ups and the snap down, and the pull of gravity.
// Division and remainder truncate toward zero (-1000/480 is -2, rest -40).
#include <algorithm>
#include <cstdlib>

#include "brakkel.h"

namespace {


constexpr int SUB = 480;           // sub-units per pixel
constexpr int MAX_RUN_SPEED = 900;
constexpr int MAX_FALL_SPEED = 1000;

// Speed changes per tick.
constexpr int BRAKE_GROUND = 7;
constexpr int BRAKE_SLIPPERY = 1;
constexpr int PUSH_SLIPPERY = 2;
constexpr int PUSH_TURN = 23;
constexpr int PUSH_GROUND = 5;
constexpr int PUSH_AIR = 3;

constexpr int SNAP_DEPTH = 3;      // ground dropping by less than this is followed

int motion_direction(const Actor* actor, int held) {
    if (actor->vx < 0) return DIR_LEFT;
    if (actor->vx > 0) return DIR_RIGHT;
    return held;
}

int horizontal_input(int held) {
    return held == DIR_LEFT || held == DIR_RIGHT ? held : DIR_NONE;
}

int speed_change(int motion, int input, const TileProp* ground) {
    const bool slippery = ground && (ground->flags & TP_SLIPPERY);
    if (input == DIR_NONE) {
        if (!ground || motion == DIR_NONE) return 0;
        return -dir_x[motion] * (slippery ? BRAKE_SLIPPERY : BRAKE_GROUND);
    }
    int factor = PUSH_AIR;
    if (slippery) factor = PUSH_SLIPPERY;
    else if (input != motion) factor = PUSH_TURN;
    else if (ground) factor = PUSH_GROUND;
    return dir_x[input] * factor;
}

void move_x(Actor* actor, int direction, int pixels) { actor->x += dir_x[direction] * pixels; }

// Lifts the actor by one pixel, or by two when one is not enough, as long as
// there is headroom and the lift gains way. Returns the pixels still to go;
// on a wall or a step higher than two pixels the actor stops.
int step_up(Actor* actor, int direction, int rem) {
    while (rem > 0) {
        const int headroom = motion_limit(actor, 2, DIR_UP);
        if (headroom <= 0) break;
        int lift = 1;
        int gain = offset_motion_limit(actor, 0, -1, rem, direction);
        if (gain == 0) {
            if (headroom == 1) break;
            lift = 2;
            gain = offset_motion_limit(actor, 0, -2, rem, direction);
            if (gain == 0) break;
        }
        actor->y -= lift;
        move_x(actor, direction, gain);
        rem -= gain;
    }
    return rem;
}

}  // namespace

void accelerate(Actor* actor, int direction) {
    const int motion = motion_direction(actor, direction);
    const int input = horizontal_input(direction);
    const TileProp* ground = landed_on(actor);

    actor->vx = std::clamp(actor->vx + speed_change(motion, input, ground), -MAX_RUN_SPEED,
                           MAX_RUN_SPEED);
    // Braking and turning stop at rest and never reverse within one tick.
    if ((motion == DIR_RIGHT && actor->vx < 0) || (motion == DIR_LEFT && actor->vx > 0))
        actor->vx = 0;
}

void handle_x_momentum(Actor* actor) {
    if (actor->vx == 0) return;

    const int direction = actor->vx > 0 ? DIR_RIGHT : DIR_LEFT;
    const int speed = std::abs(actor->vx);
    const int room = direction == DIR_RIGHT ? SUB - 1 - actor->subX : actor->subX;
    if (speed <= room) {
        actor->subX += direction == DIR_RIGHT ? speed : -speed;
        return;
    }

    const int excess = speed - room;
    actor->subX = direction == DIR_RIGHT ? SUB - 1 : 0;
    const int n = (excess + SUB - 1) / SUB;
    const int r = (excess - 1) % SUB;

    const int m = motion_limit(actor, n, direction);
    move_x(actor, direction, m);
    const int rem = step_up(actor, direction, n - m);

    if (rem == 0) {
        actor->subX = direction == DIR_RIGHT ? r : SUB - 1 - r;
    } else {
        // Pressed against the obstacle: subX stays at the pixel's edge.
        actor->vx = 0;
    }

    if (actor->vy == 0) {
        const int drop = motion_limit(actor, SNAP_DEPTH, DIR_DOWN);
        if (drop < SNAP_DEPTH) actor->y += drop;
    }
}

void handle_y_momentum(Actor* actor) {
    int s = actor->subY + actor->vy % SUB;
    int target = actor->y + actor->vy / SUB;
    if (s < 0) {
        s += SUB;
        target -= 1;
    } else if (s >= SUB) {
        s -= SUB;
        target += 1;
    }

    if (target < actor->y) {
        const int d = actor->y - target;
        const int m = motion_limit(actor, d, DIR_UP);
        if (m >= d) {
            actor->y = target;
            actor->subY = s;
        } else {  // a ceiling
            actor->y -= m;
            actor->vy = 0;
            actor->subY = 0;
        }
        return;
    }

    const int d = target - actor->y;
    const int m = motion_limit(actor, d, DIR_DOWN);
    if (m < d) {  // the ground
        actor->y += m;
        actor->vy = 0;
        actor->subY = 0;
    } else {
        actor->y = target;
        actor->subY = s;
    }
}

void apply_gravity(Actor* actor) {
    if (landed(actor)) return;
    actor->vy = std::min(actor->vy + actor->gravity, MAX_FALL_SPEED);
}
