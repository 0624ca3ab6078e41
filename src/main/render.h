// Map and sprite drawing (render.cpp).
#pragma once

#include "brakkel.h"
#include "sdl_owners.h"

constexpr int SKY_R = 136;
constexpr int SKY_G = 204;
constexpr int SKY_B = 255;

// Top-left of the 480 x 272 part of bg shown for the current camera.
struct BgSource {
    int x;
    int y;
};
// The parallax divisor and offsets; only for a background larger than the
// screen both ways.
BgSource parallax_source(int bgW, int bgH);
void draw_background();

void draw_tile(int tile, int x, int y);
void draw_tile_rect(int tile, int x, int y, int cols, int rows);
void draw_map();
