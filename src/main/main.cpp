// The platform's entry: SDL 1.2 does not rename main on Linux, so the game's
// SDL_main is called from here and its result becomes the exit status.
#include "frontend.h"

int main(int argc, char** argv) { return SDL_main(argc, argv); }
