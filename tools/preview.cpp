// preview: draws a whole level file into a PNG picture with the game's own
// tile sheet and drawing code: the map, the enemies where the level places
// them and the hero at the start, over the sky colour.
//
//   preview [--gfx PATH] LEVEL OUT.png
//
// The tile sheet is data/gfx.png unless --gfx names another; without one the
// picture shows the game's coloured blocks.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brakkel.h"
#include "files.h"
#include "frontend.h"

namespace {

constexpr int SKY[3] = {SKY_R, SKY_G, SKY_B};

void put_u32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void put_chunk(std::string& png, const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> head;
    put_u32(head, static_cast<uint32_t>(data.size()));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    std::vector<unsigned char> tail;
    put_u32(tail, static_cast<uint32_t>(crc));
    png.append(head.begin(), head.end());
    png.append(data.begin(), data.end());
    png.append(tail.begin(), tail.end());
}

// An 8-bit RGB PNG of the surface: every scanline unfiltered, one zlib stream.
bool write_png(SDL_Surface* s, const char* path, std::string& why) {
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(s->h) * (1 + 3 * static_cast<size_t>(s->w)));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++) {
        raw.push_back(0);
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; x++) {
            Uint8 r, g, b;
            SDL_GetRGB(row[x], s->format, &r, &g, &b);
            raw.insert(raw.end(), {r, g, b});
        }
    }
    SDL_UnlockSurface(s);

    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        why = "no memory to compress the picture";
        return false;
    }
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::vector<unsigned char> header;
    put_u32(header, static_cast<uint32_t>(s->w));
    put_u32(header, static_cast<uint32_t>(s->h));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", {});
    return files::save_file(path, png, why);
}

SurfacePtr make_surface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00,
                                           0x000000ff, 0));
}

// The camera positions that together show the whole map, one screen apart;
// the last one lies against the map's far edge.
std::vector<int> scroll_steps(int mapPixels, int screenPixels) {
    std::vector<int> steps;
    for (int s = 0; s + screenPixels < mapPixels; s += screenPixels) steps.push_back(s);
    steps.push_back(mapPixels - screenPixels);
    return steps;
}

}  // namespace

int main(int argc, char** argv) {
    const char* gfxPath = "data/gfx.png";
    std::vector<const char*> paths;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--gfx") && i + 1 < argc) gfxPath = argv[++i];
        else paths.push_back(argv[i]);
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: preview [--gfx PATH] LEVEL OUT.png\n");
        return 2;
    }

    std::string level;
    const files::ReadResult read = files::read_file(paths[0], MAX_LEVEL_FILE_BYTES, level);
    if (!read.ok) {
        std::fprintf(stderr, "preview: %s: %s\n", paths[0], read.why.c_str());
        return 2;
    }
    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(level.data()), level.size(), paths[0]);
    // The image loader would wait on a named pipe: a tile sheet is a file.
    if (files::is_regular_file(gfxPath)) gfx.reset(IMG_Load(gfxPath));
    if (!gfx) std::fprintf(stderr, "preview: no tile sheet %s, drawing coloured blocks\n", gfxPath);

    const int mapW = game.width * 16;
    const int mapH = game.height * 16;
    // SDL 1.2 places a blit with 16-bit coordinates.
    if (mapW > 32767 || mapH > 32767) {
        std::fprintf(stderr, "preview: %d x %d cells is too large to draw\n", game.width, game.height);
        return 1;
    }
    SurfacePtr picture = make_surface(mapW, mapH);
    SurfacePtr window = make_surface(SCREEN_W, SCREEN_H);
    if (!picture || !window) {
        std::fprintf(stderr, "preview: no memory for a %d x %d picture\n", mapW, mapH);
        return 1;
    }

    // draw_map draws the screen-sized window at the camera; step the camera
    // over the map and gather the windows.
    screen = window.get();
    const Uint32 sky = SDL_MapRGB(window->format, SKY[0], SKY[1], SKY[2]);
    for (int sy : scroll_steps(mapH, SCREEN_H)) {
        for (int sx : scroll_steps(mapW, SCREEN_W)) {
            game.scrollX = sx;
            game.scrollY = sy;
            SDL_FillRect(window.get(), nullptr, sky);
            draw_map();
            SDL_Rect dst = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), 0, 0};
            SDL_BlitSurface(window.get(), nullptr, picture.get(), &dst);
        }
    }
    screen = nullptr;

    std::string why;
    if (!write_png(picture.get(), paths[1], why)) {
        std::fprintf(stderr, "preview: %s: %s\n", paths[1], why.c_str());
        return 1;
    }
    std::printf("%s: %d x %d cells\n", paths[1], game.width, game.height);
    return 0;
}
