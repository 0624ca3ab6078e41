// The game record, the tile property table and its lookups, the new game.
#include "brakkel.h"

Game game;

std::array<int, 256> mapCharToTile;
std::array<const TileProp*, TILE_COUNT> mapTileToProp;

namespace {
constexpr int MB = TP_MIRROR_BELOW;
constexpr int MR = TP_MIRROR_RIGHT;
constexpr int PAT = TP_PATTERN;
constexpr int SPN = TP_SPAWN;
constexpr int SOL = TP_SOLID;
constexpr int UP = TP_SLOPE_UP;
constexpr int DN = TP_SLOPE_DOWN;
constexpr int ICE = TP_SLIPPERY;
constexpr int M1 = TP_MARK;
}  // namespace

// One row per map object or sprite. Where a character appears twice the
// later row wins the character lookup; the earlier rows are reached by tile.
constexpr std::array<TileProp, TILE_PROP_ROWS> tileProp = {{
    //  ch    tile cols rows frm  flags          boxX boxY boxW boxH
    {'!',     0,   3,   3,   5,   M1 | MB,       16,  5,   16,  43},  //  0 player
    {'0',   144,   3,   3,   1,   MR,            16,  5,   16,  43},  //  1 throw sideways
    {'0',   384,   3,   3,   1,   MR,            16,  5,   16,  43},  //  2 throw up
    {'0',   390,   3,   3,   1,   MR,            16,  5,   16,  43},  //  3 throw down
    {'0',   150,   3,   3,   1,   0,             16,  5,   16,  43},  //  4 '0' scenery
    {'+',    15,   1,   4,   1,   PAT,           0,   0,   16,  16},  //  5 coin, spark
    {'^',    79,   1,   2,   1,   0,             0,   0,   16,  32},  //  6 checkpoint
    {'{',   153,   1,   1,   2,   MB | SPN,      0,   0,   16,  16},  //  7 walker
    {'E',   432,   3,   2,   2,   MR | SPN,      0,   0,   48,  32},  //  8 hopper
    {'s',   156,   2,   2,   2,   MB | SPN,      0,   0,   32,  32},  //  9 shooter
    {'t',   192,   4,   1,   1,   0,             0,   0,   64,  16},  // 10 trampoline
    {'u',   208,   4,   1,   1,   0,             0,   0,   64,  16},  // 11 trampoline pressed
    {'$',   224,   2,   2,   4,   M1,            0,   0,   32,  32},  // 12 shatter block
    {'*',   196,   1,   1,   2,   M1 | MB | SPN, 0,   -3,  16,  19},  // 13 roamer
    {'Y',   198,   1,   1,   1,   0,             0,   0,   16,  16},  // 14 pickup
    {'S',   199,   1,   1,   1,   0,             0,   0,   16,  16},  // 15 star
    {'B',   214,   1,   1,   1,   0,             6,   6,   5,   5},   // 16 bomb
    {'h',   376,   1,   1,   1,   0,             0,   0,   16,  16},  // 17 small heal
    {'H',   215,   1,   1,   1,   0,             0,   0,   16,  16},  // 18 heart
    {'T',   361,   1,   1,   1,   0,             0,   0,   16,  16},  // 19 pickup
    {'L',   377,   1,   1,   1,   0,             0,   0,   16,  16},  // 20 extra life
    {'/',   200,   2,   1,   1,   SOL | UP,      0,   0,   32,  16},  // 21 slope up, 2
    {'>',   202,   2,   1,   1,   SOL | DN,      0,   0,   32,  16},  // 22 slope down, 2
    {'|',   368,   3,   1,   1,   SOL | UP,      0,   0,   48,  16},  // 23 slope up, 3
    {'}',   371,   3,   1,   1,   SOL | DN,      0,   0,   48,  16},  // 24 slope down, 3
    {'(',   338,   1,   1,   1,   SOL | UP,      0,   0,   16,  16},  // 25 slope up, 1
    {')',   354,   1,   1,   1,   SOL | DN,      0,   0,   16,  16},  // 26 slope down, 1
    {'a',   374,   1,   1,   1,   ICE | SOL | UP, 0,  0,   16,  16},  // 27 icy slope up
    {'b',   375,   1,   1,   1,   ICE | SOL | DN, 0,  0,   16,  16},  // 28 icy slope down
    {'<',   336,   1,   2,   1,   SOL | UP,      0,   0,   16,  32},  // 29 steep up
    {'\\',  337,   1,   2,   1,   SOL | DN,      0,   0,   16,  32},  // 30 steep down
    {'#',   220,   2,   3,   1,   SOL | PAT,     0,   0,   16,  16},  // 31 ground
    {'.',   222,   2,   3,   1,   SOL | PAT,     0,   0,   16,  16},  // 32 breakable ground
    {'1',   216,   1,   1,   1,   SOL,           0,   0,   16,  16},  // 33 solid scenery
    {'2',   217,   1,   1,   1,   SOL,           0,   0,   16,  16},  // 34
    {'3',   218,   1,   1,   1,   SOL,           0,   0,   16,  16},  // 35
    {'4',   232,   1,   1,   1,   0,             0,   0,   16,  16},  // 36 scenery
    {'5',   233,   1,   1,   1,   0,             0,   0,   16,  16},  // 37
    {'6',   234,   1,   1,   1,   0,             0,   0,   16,  16},  // 38
    {'7',   248,   1,   1,   1,   0,             0,   0,   16,  16},  // 39
    {'8',   249,   1,   1,   1,   0,             0,   0,   16,  16},  // 40
    {'9',   250,   1,   1,   1,   0,             0,   0,   16,  16},  // 41
    {'v',   322,   1,   1,   1,   SOL,           0,   0,   16,  16},  // 42 bomb-only block
    {':',   219,   1,   1,   1,   ICE | SOL,     0,   0,   16,  16},  // 43 ice
    {';',   235,   1,   1,   1,   ICE | SOL,     0,   0,   16,  16},  // 44 ice
    {'_',   251,   1,   1,   1,   ICE | SOL,     0,   0,   16,  16},  // 45 ice
    {'m',   155,   1,   1,   1,   SOL,           0,   0,   16,  16},  // 46 falling-bomb block
    {'w',   171,   1,   1,   1,   SOL,           0,   0,   16,  16},  // 47 rising-bomb block
    {'i',   355,   1,   1,   2,   SOL,           0,   0,   16,  16},  // 48 switch block
    {'?',   185,   3,   1,   1,   0,             0,   0,   48,  16},  // 49 exit
    {'O',   256,   3,   3,   1,   0,             0,   0,   48,  48},  // 50 ring
    {'Q',   304,   1,   1,   3,   M1 | SOL,      0,   0,   16,  16},  // 51 crumbling block
    {'j',   265,   3,   3,   1,   0,             0,   0,   48,  48},  // 52 scenery
    {'M',   268,   2,   3,   1,   SOL | PAT,     0,   0,   16,  16},  // 53 solid ground
    {',',   270,   2,   3,   1,   0,             0,   0,   32,  0},   // 54 scenery
    {'k',   313,   3,   3,   1,   0,             0,   0,   48,  48},  // 55 scenery
    {'l',   316,   2,   3,   1,   0,             0,   0,   32,  48},  // 56 scenery
    {'f',   318,   2,   3,   1,   0,             0,   0,   32,  48},  // 57 scenery
    {'z',   320,   1,   1,   1,   0,             6,   6,   5,   5},   // 58 player's shot
    {'x',   321,   1,   1,   1,   0,             6,   6,   5,   5},   // 59 shooters' shot
    {'C',   366,   1,   2,   2,   SPN,           0,   0,   16,  32},  // 60 bouncer
    {'D',   364,   1,   2,   2,   SPN,           0,   0,   16,  32},  // 61 bouncer
    {'g',   357,   1,   1,   1,   0,             0,   0,   16,  16},  // 62 key for G
    {'n',   358,   1,   1,   1,   0,             0,   0,   16,  16},  // 63 key for N
    {'p',   359,   1,   1,   1,   0,             0,   0,   16,  16},  // 64 key for P
    {'r',   360,   1,   1,   1,   0,             0,   0,   16,  16},  // 65 key for R
    {'G',    96,   2,   3,   2,   SOL,           0,   0,   32,  48},  // 66 door
    {'N',   100,   2,   3,   2,   SOL,           0,   0,   32,  48},  // 67 door
    {'P',   104,   2,   3,   2,   SOL,           0,   0,   32,  48},  // 68 door
    {'R',   108,   2,   3,   2,   SOL,           0,   0,   32,  48},  // 69 door
    {'A',   259,   3,   3,   2,   M1 | SPN,      0,   0,   48,  48},  // 70 teleport / roamer
    {'x',   464,   3,   3,   1,   0,             0,   0,   48,  48},  // 71 teleporter kind 0
    {'X',   467,   3,   3,   1,   0,             0,   0,   48,  48},  // 72 teleporter kind 2
    {'z',   470,   3,   3,   1,   0,             0,   0,   48,  48},  // 73 teleporter kind 1
    {'Z',   473,   3,   3,   1,   0,             0,   0,   48,  48},  // 74 teleporter kind 3
}};

void new_game() {
    game.level = 1;
    game.lives = 5;
    game.score = 0;
    game.tiles.reset();

    mapCharToTile.fill(-1);
    mapTileToProp.fill(nullptr);
    for (const TileProp& r : tileProp) {
        mapCharToTile[r.ch] = r.tile;
        const int below = (r.flags & TP_MIRROR_BELOW) ? 2 : 1;
        const int right = (r.flags & TP_MIRROR_RIGHT) ? 2 : 1;
        for (int k = 0; k < r.rows * below; k++)
            for (int l = 0; l < r.cols * r.frames * right; l++)
                mapTileToProp[r.tile + 16 * k + l] = &r;
    }

    game.player.prop = mapTileToProp[0];
}

const TileProp* tile_to_prop(int index) {
    if (index < 0 || index >= TILE_COUNT) return nullptr;
    return mapTileToProp[index];
}

int ch_to_tile(int code) {
    if (code < 0 || code > 255) return -1;
    return mapCharToTile[code];
}

const TileProp* tile_prop(int col, int row) {
    if (col < 0 || col >= game.width || row < 0 || row >= game.height) return nullptr;
    const int t = game.tiles[row * game.width + col];
    if (t < 0) return nullptr;
    return mapTileToProp[t];
}

int map_cell(int col, int row) {
    if (col < 0 || col >= game.width || row < 0 || row >= game.height) return -1;
    return game.tiles[row * game.width + col];
}
