// What the desktop's presentation asks of SDL 2 beneath sdl12-compat
// (sdl2_bridge.cpp). Every answer is "no" where there is no SDL 2, and the
// callers fall back to what SDL 1.2 does.
#pragma once

#include <string>

// A hidden window with an OpenGL context, made and closed again: false when
// none could be made, else true with its GL_RENDERER.
bool probe_opengl_renderer(std::string& renderer);
