// What the desktop's presentation asks of SDL 2 beneath sdl12-compat
// (sdl2_bridge.cpp): the window's image, the renderer's scaling and
// refresh, and a probe of OpenGL. Every answer is "no" where there is no
// SDL 2, and the callers fall back to what SDL 1.2 does.
#pragma once

#include <string>

struct SDL_Surface;

// A hidden window with an OpenGL context, made and closed again: false when
// none could be made, else true with its GL_RENDERER.
bool probe_opengl_renderer(std::string& renderer);

// The window's own image in memory, 32 bits a pixel, which the game may
// write; false where the window has none (a renderer of the graphics card
// presents) or its pixels are not those of the screen.
struct WindowImage {
    unsigned char* pixels = nullptr;
    int pitch = 0;
    int w = 0;
    int h = 0;
};
bool window_image(const SDL_Surface* like, WindowImage& image);
// sdl12-compat's renderer draws into a texture of one pixel, which is never
// shown, rather than into the window's image, which its flip still shows:
// the game's own magnifying of the window's image is shown by SDL_Flip. Off,
// the renderer draws into the window again; false when it cannot.
bool draw_renderer_aside(bool aside);

// The renderer that sdl12-compat presents with: whether its picture is
// magnified by whole factors only (centred on black) or fills the window
// with its aspect kept, and whether its flip waits for the display.
void set_whole_factor_scaling(bool whole);
bool renderer_waits_for_display();

// The screen magnified to fill the window, aspect kept, the sharpest way a
// renderer of the graphics card has: by the largest whole factor with
// nearest neighbour, then to the final size linearly. False when the
// renderer cannot (no render targets): SDL_Flip then presents.
bool present_sharp_bilinear(SDL_Surface* screen);

// The file descriptor of the X server's connection that the window's events
// come through, -1 where there is none (another video driver).
int display_connection();
