// The tile table, its lookups and the new-game reset.
#include <gtest/gtest.h>

#include <set>

#include "test_support.h"

namespace {

// The index comes from pointer distance, so p must point into tileProp or be null. Null becomes
// -1, which lets the tables below write "no row" as a plain number.
int row_of(const TileProp* p) { return p ? static_cast<int>(p - tileProp.data()) : -1; }

TEST(TileTable, LookupTablesClaimTheDocumentedTiles) {
    reset_game();
    int set = 0, highest = -1;
    for (int t = 0; t < TILE_COUNT; t++) {
        if (mapTileToProp[t]) {
            set++;
            highest = t;
        }
    }
    EXPECT_EQ(set, 458);
    EXPECT_EQ(highest, 507);

    // No tile is claimed by two rows: the claimed blocks add up to 458.
    int claimed = 0;
    for (const TileProp& r : tileProp) {
        // A mirror flag doubles the block in its direction: 2 rows by 2 columns with 1 frame and
        // both flags count 2*2*2*1*2 = 16. A tile claimed twice would count twice here but only
        // once in set, so the two totals would part.
        const int below = (r.flags & TP_MIRROR_BELOW) ? 2 : 1;
        const int right = (r.flags & TP_MIRROR_RIGHT) ? 2 : 1;
        claimed += r.rows * below * r.cols * r.frames * right;
    }
    EXPECT_EQ(claimed, 458);

    // The set drops duplicates, so this counts distinct characters. There are fewer than rows,
    // since row 74 exists: some rows share one.
    std::set<int> chars;
    for (const TileProp& r : tileProp) chars.insert(r.ch);
    EXPECT_EQ(chars.size(), 70u);
}

TEST(TileTable, CharacterLookup) {
    reset_game();
    // Codes are int so that values outside a character's range, 256 and -1, can be tried.
    const struct { int code; int tile; } cases[] = {
        {'0', 150}, {'x', 464}, {'z', 470}, {'c', -1}, {' ', -1}, {256, -1}, {-1, -1},
        {'!', 0}, {'#', 220}, {'+', 15}, {'\\', 337}, {'|', 368}, {'"', -1}, {'=', -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ch_to_tile(c.code), c.tile) << "code " << c.code;
}

TEST(TileTable, TileLookup) {
    reset_game();
    const struct { int tile; int row; } cases[] = {
        {16, 0}, {48, 0}, {147, 1}, {31, 5}, {237, 31}, {307, -1}, {561, -1}, {-1, -1},
        {0, 0}, {94, 0}, {95, 6}, {150, 4}, {320, 58}, {321, 59}, {259, 70}, {507, 74}, {459, 8}, {96, 66},
        {99, 66},  // the open door's frame belongs to the door
    };
    for (const auto& c : cases) EXPECT_EQ(row_of(tile_to_prop(c.tile)), c.row) << "tile " << c.tile;
}

TEST(TileTable, CellLookupOutsideTheMapAndOnEmptyCells) {
    load_test_level("#\n");
    EXPECT_EQ(row_of(tile_prop(0, 0)), 31);
    EXPECT_EQ(tile_prop(1, 0), nullptr);  // empty
    // Width and height are the first indexes past the map and -1 the last before it, so every edge
    // is probed right at its limit.
    EXPECT_EQ(tile_prop(game.width, 0), nullptr);
    EXPECT_EQ(tile_prop(0, -1), nullptr);
    EXPECT_EQ(tile_prop(-1, 0), nullptr);
    EXPECT_EQ(tile_prop(0, game.height), nullptr);
}

TEST(NewGame, ResetsTheGameButKeepsBombs) {
    reset_game();
    game.level = 7;
    game.lives = 0;
    game.score = 12345;
    game.ammo = 3;
    // Starts on row 1 so that the return to row 0 shows.
    game.player.prop = &tileProp[1];
    new_game();
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.lives, 5);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.ammo, 3);
    EXPECT_EQ(game.player.prop, &tileProp[0]);
    EXPECT_EQ(game.tiles, nullptr);
}

}  // namespace
