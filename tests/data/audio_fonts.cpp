// Opens the game's three fonts at the sizes it uses and checks that the
// texts they must hold fit: the status line within the 453-pixel wrap
// limit at its left margin of 7, a headline inside the screens' panel.
// The status line font, a pixel font, must also draw every printable
// Latin-1 character crisp at its 9 points: each pixel fully inked or not
// at all, since the status line's black-on-black shading turns any grey
// edge pixel black too.
//
// Usage: audio_fonts DATADIR

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstdio>
#include <string>

namespace {

struct Case {
    const char* file;
    int points;
    int x;         // where the text starts
    int right;     // the text must end before this x
    const char* text;
};

// The widest texts the game draws in each font and size.
const Case kCases[] = {
    {"BoomBox.ttf", 9, 7, 453,
     "Level 999  Score 99999 Lives 9 Health 100% Ammo 99 Coins 100% OOO collect coins "},
    {"BoomBox.ttf", 9, 7, 453,
     "Level 10  Score 99999 Lives 99 Health 100% Ammo 99 Coins 100% OOO collect coins "},
    {"Anaconda Regular.ttf", 48, 57, 455, "Level Completed!"},
    {"Arial.ttf", 24, 57, 455, "188 of 188 coins collected."},
    {"Arial.ttf", 18, 27, 453, "Tip:"},
};

// Pixels of the character drawn at 9 points that are neither paper nor
// full ink (SDL_ttf's shaded text: palette index 0 paper, 255 full ink);
// -1 when nothing could be drawn.
int grey_pixels(TTF_Font* font, unsigned char ch) {
    const char text[2] = {static_cast<char>(ch), '\0'};
    SDL_Color ink = {255, 255, 255, 0}, paper = {0, 0, 0, 0};
    SDL_Surface* s = TTF_RenderText_Shaded(font, text, ink, paper);
    if (!s) return -1;
    int grey = 0;
    for (int y = 0; y < s->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x++)
            if (row[x] != 0 && row[x] != 255) grey++;
    }
    SDL_FreeSurface(s);
    return grey;
}

int check_crisp(const std::string& dir) {
    const std::string path = dir + "/BoomBox.ttf";
    TTF_Font* font = TTF_OpenFont(path.c_str(), 9);
    if (!font) {
        std::printf("FAIL BoomBox.ttf at 9: %s\n", TTF_GetError());
        return 1;
    }
    int failures = 0;
    for (int ch = 32; ch < 256; ch++) {
        if (ch == 127) ch = 160;
        const int grey = grey_pixels(font, static_cast<unsigned char>(ch));
        if (grey != 0) {
            std::printf("FAIL BoomBox.ttf at 9: character %d has %d grey pixels\n", ch, grey);
            ++failures;
        }
    }
    if (failures == 0) std::printf("ok   BoomBox.ttf at 9: every printable Latin-1 character crisp\n");
    TTF_CloseFont(font);
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATADIR\n", argv[0]);
        return 2;
    }
    if (TTF_Init() < 0) {
        std::fprintf(stderr, "TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    int failures = 0;
    for (const Case& c : kCases) {
        const std::string path = std::string(argv[1]) + "/" + c.file;
        TTF_Font* font = TTF_OpenFont(path.c_str(), c.points);
        if (!font) {
            std::printf("FAIL %s at %d: %s\n", c.file, c.points, TTF_GetError());
            ++failures;
            continue;
        }
        int w = 0, h = 0;
        SDL_Color ink = {0, 0, 0, 0}, paper = {255, 255, 255, 0};
        SDL_Surface* s = TTF_RenderText_Shaded(font, c.text, ink, paper);
        const bool ok = TTF_SizeText(font, c.text, &w, &h) == 0 && s != nullptr &&
                        w > 0 && h > 0 && c.x + w < c.right;
        std::printf("%s %s at %d: \"%s\" is %d x %d pixels from x %d (must end before %d)\n",
                    ok ? "ok  " : "FAIL", c.file, c.points, c.text, w, h, c.x, c.right);
        if (!ok) ++failures;
        if (s) SDL_FreeSurface(s);
        TTF_CloseFont(font);
    }
    failures += check_crisp(argv[1]);
    TTF_Quit();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
