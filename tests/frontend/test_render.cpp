// The background, the map window, the sprites and the coloured blocks that
// stand in for a missing tile sheet.
#include "frontend_test_support.h"

namespace {

// These are indexes into tileProp; the facing tests look up the sprite's first tile and its box
// offsets through them.
constexpr int PLAYER_ROW = 0;   // '!', 3 x 3, five frames, left frames below
constexpr int POSE_ROW = 1;     // sideways pose, left frame to the right
constexpr int COIN_ROW = 5;     // '+', a 1 x 4 pattern

// An empty map of w x h cells, with the player far off the screen.
void empty_map(int w, int h) {
    std::string text;
    for (int row = 0; row < h; row++) text += std::string(static_cast<size_t>(w), ' ') + "\n";
    load_level_text(text);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(game.width, w);
    ASSERT_EQ(game.height, h);
    // draw_map draws the player along with the cells, and a visible one would cover the pixels
    // under test.
    game.player.x = -10000;
}

// Gives -1 where no tile was drawn, so a plainly filled screen reads as empty.
int tile_at(int x, int y) { return decode(pixel_at(x, y)).tile; }

// ---------------------------------------------------------------------------
// Background
// ---------------------------------------------------------------------------

class Background : public FrontendTest {};

TEST_F(Background, WithoutImageTheSkyFillsTheScreen) {
    empty_map(30, 17);
    draw_background();
    for (auto [x, y] : {std::pair{0, 0}, {479, 0}, {0, 271}, {479, 271}, {240, 136}})
        EXPECT_EQ(pixel_at(x, y), sky()) << x << "," << y;
}

// For the first map the camera can travel 55 * 16 - 480 = 400 pixels, while the image has 640 -
// 480 = 160 to spare. A divisor of 3 gives a travel of 133, and half of the remaining 27 is the
// margin of 13. At full scroll that makes 133 + 13 = 146. The map is exactly as high as the
// screen, so y stays at half of 400 - 272, which is 64.
struct ParallaxCase {
    int mapCols, mapRows, bgW, bgH, scrollX, scrollY;
    int srcX, srcY;
};

// The built-in level (55 x 17 cells) on a 640 x 400 image moves the
// background at a third of the camera's speed, centred: scrollX / 3 + 13,
// scrollY / 3 + 64. A large map needs a larger divisor.
const ParallaxCase parallaxCases[] = {
    {55, 17, 640, 400, 0, 0, 13, 64},
    {55, 17, 640, 400, 400, 0, 146, 64},
    {55, 17, 640, 400, 200, 0, 79, 64},
    {100, 40, 800, 400, 0, 0, 20, 18},
    {100, 40, 800, 400, 1120, 368, 300, 110},
    {30, 17, 481, 273, 0, 0, 0, 0},
};

// Both directions share one divisor. On the 100 x 40 map the camera travels 1120 across with 320
// spare, which needs 4; 368 down with 128 spare would fit with 3, but 4 is used there too: 368 / 4
// = 92, margin (128 - 92) / 2 = 18, together 110.
TEST_F(Background, ParallaxSourceFollowsTheCameraAtAFraction) {
    for (const ParallaxCase& c : parallaxCases) {
        empty_map(c.mapCols, c.mapRows);
        game.scrollX = c.scrollX;
        game.scrollY = c.scrollY;
        const BgSource s = parallax_source(c.bgW, c.bgH);
        EXPECT_EQ(s.x, c.srcX) << c.mapCols << "x" << c.mapRows << " scroll " << c.scrollX;
        EXPECT_EQ(s.y, c.srcY) << c.mapCols << "x" << c.mapRows << " scroll " << c.scrollY;
    }
}

TEST_F(Background, ParallaxCopiesTheScreenSizedPartAtTheSource) {
    empty_map(55, 17);
    // Every background pixel tells its position.
    bg = make_surface(640, 400);
    // x goes up to 639 and needs two colour channels, the low byte in red and the rest in green.
    // The low byte of y goes into blue.
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++)
            put_pixel(bg.get(), x, y, SDL_MapRGB(bg->format, x & 0xff, x >> 8, y & 0xff));
    game.scrollX = 400;
    draw_background();
    EXPECT_EQ(pixel_at(0, 0), rgb(146, 0, 64));
    // The last column comes from 146 + 479 = 625, coded as 113 in red and 2 in green; the last row
    // comes from 64 + 271 = 335, coded as 79 in blue.
    EXPECT_EQ(pixel_at(479, 271), rgb((146 + 479) & 0xff, (146 + 479) >> 8, (64 + 271) & 0xff));
}

// Too small to scroll in some direction: the image stands still at the top
// left and the sky shows around it; nothing divides by zero.
TEST_F(Background, ImageNotLargerThanTheScreenStandsStillAtTheTopLeft) {
    struct Size {
        int w, h;
    };
    // The sizes are smaller than the screen both ways, equal to it, and larger in one direction
    // only. The last two have room to scroll one way, yet must stand still in both.
    for (const Size size : {Size{100, 50}, Size{480, 272}, Size{1000, 272}, Size{480, 600}}) {
        empty_map(60, 40);
        game.scrollX = 300;
        game.scrollY = 200;
        bg = make_surface(size.w, size.h, 200, 0, 0);
        // Clears the picture of the size before, whose sky could otherwise pass for this one's.
        fill_screen(0, 0, 0);
        draw_background();
        EXPECT_EQ(pixel_at(0, 0), rgb(200, 0, 0)) << size.w << "x" << size.h;
        EXPECT_EQ(pixel_at(99, 49), rgb(200, 0, 0)) << size.w << "x" << size.h;
        if (size.w < SCREEN_W) {
            EXPECT_EQ(pixel_at(size.w, 0), sky());
        }
        if (size.h < SCREEN_H) {
            EXPECT_EQ(pixel_at(0, size.h), sky());
        }
        if (size.w >= SCREEN_W && size.h >= SCREEN_H) {
            EXPECT_EQ(pixel_at(479, 271), rgb(200, 0, 0));
        }
    }
}

// ---------------------------------------------------------------------------
// Map cells
// ---------------------------------------------------------------------------

class MapCells : public FrontendTest {};

// Row 0 of a 40-column map holds tile 100 + its column number.
TEST_F(MapCells, ScrollOf37StartsWithColumn2AtMinus5) {
    // The map is wider than the screen, because a scroll that is no multiple of 16 shows parts of
    // 31 columns, here 2 to 32. Drawing only 480 / 16 = 30 would leave the last five pixels bare.
    empty_map(40, 17);
    for (int col = 0; col < 40; col++) game.tiles[col] = static_cast<int16_t>(100 + col);
    gfx = coded_sheet();
    game.scrollX = 37;
    draw_map();

    // 37 is two whole cells and 5 pixels, so the screen's left edge cuts column 2 at its pixel 5,
    // and column 3 starts at 16 - 5 = 11.
    const CodedPixel first = decode(pixel_at(0, 0));
    EXPECT_EQ(first.tile, 102);
    EXPECT_EQ(first.px, 5);
    EXPECT_EQ(tile_at(10, 0), 102);
    EXPECT_EQ(tile_at(11, 0), 103);
    EXPECT_EQ(decode(pixel_at(11, 0)).px, 0);
    const CodedPixel last = decode(pixel_at(479, 15));
    EXPECT_EQ(last.tile, 132);  // column 32 starts at x = 475
    EXPECT_EQ(last.px, 4);
    EXPECT_EQ(last.py, 15);
    EXPECT_EQ(tile_at(474, 0), 131);
}

TEST_F(MapCells, VerticalScrollShiftsRowsUp) {
    empty_map(30, 40);
    // Cells are stored row by row, so the first cell of a row is the row times the map's width of
    // 30.
    for (int row = 0; row < 40; row++) game.tiles[row * 30] = static_cast<int16_t>(200 + row);
    gfx = coded_sheet();
    game.scrollY = 21;  // row 1 at y = -5
    draw_map();
    EXPECT_EQ(tile_at(0, 0), 201);
    EXPECT_EQ(decode(pixel_at(0, 0)).py, 5);
    EXPECT_EQ(tile_at(0, 11), 202);
    // Rows 1 to 18 are partly or wholly visible, one more than the 17 that fit without scrolling;
    // 18 * 16 - 21 = 267.
    EXPECT_EQ(tile_at(0, 271), 218);  // row 18 starts at y = 267
}

TEST_F(MapCells, EmptyCellLeavesTheBackgroundVisible) {
    empty_map(30, 17);
    game.tiles[0] = 216;
    gfx = coded_sheet();
    fill_screen(10, 20, 30);
    draw_map();
    EXPECT_EQ(tile_at(5, 5), 216);
    // x = 20 lies in the second column, whose cell is blank, so the fill shines through.
    EXPECT_EQ(pixel_at(20, 5), rgb(10, 20, 30));
}

TEST_F(MapCells, NothingIsDrawnBeforeALevelExists) {
    gfx = coded_sheet();
    game.player.invuln = 50;
    draw_map();
    EXPECT_EQ(pixel_at(0, 0), rgb(0, 0, 0));
    // Drawing the player takes one off this counter, so an unchanged 50 shows that draw_map
    // stopped before the sprites.
    EXPECT_EQ(game.player.invuln, 50);
}

// ---------------------------------------------------------------------------
// Sprites
// ---------------------------------------------------------------------------

class Sprites : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // With no map tiles on the screen, any coded pixel must come from a sprite.
        empty_map(40, 20);
        gfx = coded_sheet();
    }
};

// Frame 2 of the 3 x 3 player starts at tile 2 * 3 = 6, and its left version lies three sheet rows
// of 16 further on, at 54. The pose has its left frame three columns on, so 144 becomes 147.
struct FacingCase {
    int row, frame, dir;
    int tile;
};

// Left-facing frames lie rows*16 further on (below) or cols*frames further
// on (to the right); every heading but 0 uses the right-facing frames.
const FacingCase facingCases[] = {
    {PLAYER_ROW, 2, 0, 54},
    {PLAYER_ROW, 2, 2, 6},
    {PLAYER_ROW, 0, 0, 48},
    {POSE_ROW, 0, 0, 147},
    {POSE_ROW, 0, 2, 144},
};

TEST_F(Sprites, PlayerFacingPicksTheFrameBlock) {
    for (const FacingCase& c : facingCases) {
        Actor& p = game.player;
        p.prop = &tileProp[c.row];
        p.frame = c.frame;
        p.dir = c.dir;
        // An actor's position is that of its box, not of its picture. Adding the box offsets puts
        // the sprite's top left corner at exactly 100, 60 whatever the row.
        p.x = 100 + p.prop->boxX;
        p.y = 60 + p.prop->boxY;
        p.invuln = 0;
        fill_screen(0, 0, 0);
        draw_map();
        EXPECT_EQ(tile_at(100, 60), c.tile) << "row " << c.row << " dir " << c.dir;
        // 17 pixels across and 33 down is the second column and third row of the sprite, hence one
        // tile plus two sheet rows of 16.
        EXPECT_EQ(tile_at(100 + 17, 60 + 33), c.tile + 1 + 32) << "row " << c.row;
        EXPECT_EQ(tile_at(147, 107), c.tile + 2 + 32);
        // The sprite is 48 pixels wide and ends at x = 147.
        EXPECT_EQ(pixel_at(148, 60), rgb(0, 0, 0));
    }
}

TEST_F(Sprites, SpriteFollowsTheCamera) {
    Actor& p = game.player;
    p.x = 216;  // sprite at 200, 100 in the world
    p.y = 105;
    game.scrollX = 150;
    game.scrollY = 30;
    draw_map();
    EXPECT_EQ(tile_at(50, 70), 0);
    EXPECT_EQ(decode(pixel_at(50, 70)).px, 0);
    EXPECT_EQ(tile_at(49, 70), -1);
}

TEST_F(Sprites, NpcFacingUsesTheSameOffsets) {
    for (const FacingCase& c : facingCases) {
        // Resetting the count lets each round use slot 0 again, so no sprite of an earlier round
        // is drawn.
        game.npcCount = 0;
        const int i = add_npc(NPC_WALKER, 200, 100, c.dir, tileProp[c.row].tile);
        ASSERT_EQ(i, 0);
        game.npcs[i].frame = c.frame;
        game.npcs[i].x = 200 + tileProp[c.row].boxX;
        game.npcs[i].y = 100 + tileProp[c.row].boxY;
        fill_screen(0, 0, 0);
        draw_map();
        EXPECT_EQ(tile_at(200, 100), c.tile) << "row " << c.row << " dir " << c.dir;
    }
}

// Sparks wear the coin's 1 x 4 pattern: frame f shows its f-th cell alone.
TEST_F(Sprites, SparkShowsOneCellOfTheCoinPattern) {
    // The cells lie below each other in the sheet, so frame f shows tile 15 + 16 * f, for example
    // 63 for frame 3. Heading 0 adds no offset here, unlike with the facing sprites.
    for (const auto& [frame, dir, tile] : {std::tuple{0, 2, 15}, {3, 2, 63}, {1, 0, 31}, {2, -1, 47}}) {
        game.npcCount = 0;
        const int i = add_npc(NPC_SPARK, 300, 150, dir, 15);
        ASSERT_EQ(game.npcs[i].prop, &tileProp[COIN_ROW]);
        game.npcs[i].frame = frame;
        fill_screen(0, 0, 0);
        draw_map();
        EXPECT_EQ(tile_at(300, 150), tile) << "frame " << frame;
        EXPECT_EQ(tile_at(315, 165), tile);
        EXPECT_EQ(tile_at(300, 166), -1) << "one cell only";
        EXPECT_EQ(tile_at(316, 150), -1);
    }
}

TEST_F(Sprites, NpcsCoverThePlayerInSlotOrder) {
    Actor& p = game.player;
    p.x = 100 + p.prop->boxX;
    p.y = 100 + p.prop->boxY;
    add_npc(NPC_WALKER, 100, 100, 2, 153);
    add_npc(NPC_SPARK, 100, 100, 2, 15);
    draw_map();
    // The spark was added last and so is drawn on top of whatever lies at this corner.
    EXPECT_EQ(tile_at(100, 100), 15);
    EXPECT_EQ(tile_at(116, 100), 1);  // the player's second column shows
}

// The cases fit one rule: the player shows when the counter divided by 10, rounded down, is even.
// 200 gives 20 and shows, 199 to 190 give 19 and hide, 189 gives 18 and shows, and 9 to 0 give 0
// and show.
struct BlinkCase {
    int invuln;
    bool shown;
    int after;
};

// From 200: one frame shown, ten hidden, ten shown, ...; from 0 always shown.
const BlinkCase blinkCases[] = {
    {200, true, 199}, {199, false, 198}, {195, false, 194}, {190, false, 189},
    {189, true, 188}, {19, false, 18},   {10, false, 9},    {9, true, 8},
    {1, true, 0},     {0, true, 0},
};

TEST_F(Sprites, PlayerBlinksAndInvulnerabilityCountsDrawnFrames) {
    for (const BlinkCase& c : blinkCases) {
        Actor& p = game.player;
        p.x = 100 + p.prop->boxX;
        p.y = 100 + p.prop->boxY;
        p.invuln = c.invuln;
        fill_screen(0, 0, 0);
        draw_map();
        EXPECT_EQ(tile_at(120, 120) != -1, c.shown) << "invuln " << c.invuln;
        // The counter drops on hidden frames as well, or the player would stay invisible, and it
        // stops at 0.
        EXPECT_EQ(p.invuln, c.after) << "invuln " << c.invuln;
    }
}

TEST_F(Sprites, BlinkCycleFromAFreshHit) {
    Actor& p = game.player;
    p.x = 100 + p.prop->boxX;
    p.y = 100 + p.prop->boxY;
    p.invuln = 200;
    std::string seen;
    for (int frame = 0; frame < 32; frame++) {
        // A hidden player draws nothing, so without clearing the last visible picture would remain
        // and count as shown.
        fill_screen(0, 0, 0);
        draw_map();
        seen += tile_at(120, 120) != -1 ? 'x' : '.';
    }
    EXPECT_EQ(seen, "x..........xxxxxxxxxx..........x");
}

// A sprite far off the screen must not wrap round the 16-bit rectangle and
// show up on it.
TEST_F(Sprites, FarAwaySpriteIsNotDrawn) {
    empty_map(5000, 20);
    // SDL's rectangles hold 16-bit positions. Cut to 16 bits, 65636 and -65436 both become 100,
    // right at the pixel checked, and 32868 turns negative. The map is 80000 pixels wide, so the
    // positive positions lie inside it.
    for (int x : {65536 + 100, -65536 + 100, 32768 + 100}) {
        game.npcCount = 0;
        add_npc(NPC_SPARK, x, 100, 2, 15);
        fill_screen(0, 0, 0);
        draw_map();
        EXPECT_EQ(tile_at(100, 100), -1) << x;
    }
}

// ---------------------------------------------------------------------------
// Without a tile sheet
// ---------------------------------------------------------------------------

class ColouredBlocks : public FrontendTest {};

TEST_F(ColouredBlocks, LowThreeBitsOfTheIndexGiveTheColour) {
    empty_map(30, 17);
    // Bit 0 gives blue, bit 1 green and bit 2 red. 13 is binary 1101, whose low bits 101 make
    // magenta; 362 ends in 010 and is green.
    const int tiles[] = {13, 6, 15, 0, 8, 362};
    const Uint32 colours[] = {rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255),
                              rgb(0, 0, 0),     rgb(0, 0, 0),     rgb(0, 255, 0)};
    for (int i = 0; i < 6; i++) game.tiles[i] = static_cast<int16_t>(tiles[i]);
    // The fill differs from black, so the black blocks of tiles 0 and 8 can be told from cells
    // that were not drawn.
    fill_screen(1, 2, 3);
    draw_map();
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(pixel_at(16 * i, 0), colours[i]) << "tile " << tiles[i];
        EXPECT_EQ(pixel_at(16 * i + 15, 15), colours[i]) << "tile " << tiles[i];
    }
    EXPECT_EQ(pixel_at(0, 16), rgb(1, 2, 3));
}

TEST_F(ColouredBlocks, SpriteBecomesABlockOfItsSize) {
    draw_tile_rect(1, 10, 20, 3, 3);
    EXPECT_EQ(pixel_at(10, 20), rgb(0, 0, 255));
    // Three tiles are 48 pixels, so the block reaches from 10 to 57 across and from 20 to 67 down.
    EXPECT_EQ(pixel_at(57, 67), rgb(0, 0, 255));
    EXPECT_EQ(pixel_at(58, 67), rgb(0, 0, 0));
    EXPECT_EQ(pixel_at(57, 68), rgb(0, 0, 0));
    // A negative tile draws nothing; the low bits of -1 are all set and would otherwise give a
    // white block.
    draw_tile(-1, 100, 100);
    EXPECT_EQ(pixel_at(100, 100), rgb(0, 0, 0));
}

TEST_F(ColouredBlocks, BlocksAreClippedAtTheScreenEdges) {
    draw_tile_rect(4, -8, -8, 1, 1);
    // This block would reach x = 503 and y = 295; only its first 8 pixels each way are on the
    // screen.
    draw_tile_rect(2, 472, 264, 2, 2);
    EXPECT_EQ(pixel_at(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(pixel_at(7, 7), rgb(255, 0, 0));
    EXPECT_EQ(pixel_at(8, 8), rgb(0, 0, 0));
    EXPECT_EQ(pixel_at(479, 271), rgb(0, 255, 0));
}

}  // namespace
