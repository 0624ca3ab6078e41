// One owner for each SDL resource: surfaces, fonts, chunks, music, files.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <memory>

// Stateless deleters make each unique_ptr the sole owner of a C handle, which is released when the
// pointer is reset or goes out of scope and skipped when it is null.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicFree {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

struct FileClose {
    // The result of fclose is dropped, so a writer must flush and check for errors before letting
    // go.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
using FontPtr = std::unique_ptr<TTF_Font, FontClose>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicFree>;
using FilePtr = std::unique_ptr<std::FILE, FileClose>;
