// Opens the game's three fonts at the sizes it uses and checks that the
// texts they must hold fit: the status line within the 453-pixel wrap
// limit at its left margin of 7, a headline inside the screens' panel.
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
    {"Anaconda Regular.ttf", 48, 57, 455, "Level Completed!"},
    {"Arial.ttf", 24, 57, 455, "188 of 188 coins collected."},
    {"Arial.ttf", 18, 27, 453, "Tip:"},
};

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
    TTF_Quit();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
