// The game's own magnifying of its screen into the window's image, for the
// software path (magnify.cpp): nearest neighbour, by the largest whole factor
// centred on black, or filling the window with the aspect kept. Only the
// screen's rows that changed since the last frame are magnified again. No
// SDL here: pixels are 32-bit words in rows.
#pragma once

#include <cstdint>
#include <vector>

struct PixelRows {
    uint32_t* pixels;
    int pitch;  // bytes from a row to the next
    int w;
    int h;
    uint32_t colours = 0xffffffff;  // the bits that are colour, not padding
};

struct PictureRect {
    int x, y, w, h;
};

// Where the screen goes in a window of that size.
PictureRect picture_rect(int windowW, int windowH, int screenW, int screenH, bool fill);

// What the magnifier keeps between frames: the screen as last magnified,
// and which rows and columns of the screen each row and column of the
// picture shows.
struct Magnifier {
    PictureRect rect{};
    int windowW = 0;
    int windowH = 0;
    int pitch = 0;
    std::vector<uint32_t> last;   // the screen as last magnified
    std::vector<int> firstRow;    // window row where each screen row starts, and one past the last
    std::vector<int> column;      // the screen column each picture column shows
    int factor = 0;               // a whole factor, 0 when filling by another
    bool fill = false;
    bool stale = true;            // the window's image holds something else: all anew
    std::vector<uint32_t> wide;   // a picture row, where the window cuts it
};

// Magnifies the screen's rows whose colours changed into the window (all of
// it, black around the picture, when the window's size, the fill or the
// image's contents changed).
void magnify(Magnifier& m, const PixelRows& screen, const PixelRows& window, bool fill);
