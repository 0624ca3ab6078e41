// Brakkel: the records, codes and operations shared by the engine and the
// game program. Everything here lives at global scope under the names the
// rest of the code uses; the engine never includes anything of SDL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// ---------------------------------------------------------------------------
// Tile property table
// ---------------------------------------------------------------------------

struct TileProp {
    int ch;      // character that stands for the object in a level file
    int tile;    // base tile: top-left tile of the first right-facing frame
    int cols;    // width in cells
    int rows;    // height in cells
    int frames;  // animation frames, side by side in the sheet
    int flags;   // TP_* bits
    int boxX;    // collision box inside the sprite, pixels
    int boxY;
    int boxW;
    int boxH;
};

constexpr int TP_MARK         = 0x001;  // set on a few rows; nothing tests it
constexpr int TP_MIRROR_BELOW = 0x002;  // left-facing frames rows*16 tiles on
constexpr int TP_MIRROR_RIGHT = 0x004;  // left-facing frames cols*frames tiles on
constexpr int TP_PATTERN      = 0x008;
constexpr int TP_SPAWN        = 0x010;
constexpr int TP_SOLID        = 0x020;
constexpr int TP_SLOPE_UP     = 0x040;
constexpr int TP_SLOPE_DOWN   = 0x080;
constexpr int TP_SLIPPERY     = 0x100;

constexpr int TILE_PROP_ROWS = 75;
constexpr int TILE_COUNT     = 561;     // tile indices 0..560

extern const std::array<TileProp, TILE_PROP_ROWS> tileProp;
extern std::array<int, 256> mapCharToTile;
extern std::array<const TileProp*, TILE_COUNT> mapTileToProp;

// ---------------------------------------------------------------------------
// Directions: 0 left, 1 up, 2 right, 3 down, -1 none
// ---------------------------------------------------------------------------

constexpr int DIR_NONE  = -1;
constexpr int DIR_LEFT  = 0;
constexpr int DIR_UP    = 1;
constexpr int DIR_RIGHT = 2;
constexpr int DIR_DOWN  = 3;

constexpr std::array<int, 4> dir_x = {-1, 0, 1, 0};
constexpr std::array<int, 4> dir_y = {0, -1, 0, 1};

// ---------------------------------------------------------------------------
// Actors and effects
// ---------------------------------------------------------------------------

constexpr int NPC_DEAD     = -1;
constexpr int NPC_WALKER   = 2;
constexpr int NPC_ROAMER   = 3;
constexpr int NPC_BOUNCER  = 4;
constexpr int NPC_SHOOTER  = 5;
constexpr int NPC_SHOT     = 7;
constexpr int NPC_TELEPORT = 8;
constexpr int NPC_HOPPER   = 11;
constexpr int NPC_SPARK    = 12;

constexpr int EFX_TRAMPOLINE = 6;
constexpr int EFX_SHATTER    = 9;
constexpr int EFX_CYCLE      = 10;

constexpr int MAX_NPCS = 256;
constexpr int MAX_EFX  = 256;

struct Actor {
    int type;
    int x;        // collision box left, world pixels
    int y;        // collision box top
    int subX;     // sub-pixel remainder, 0..479
    int subY;
    int vx;       // 1/480 pixel per tick
    int vy;
    int health;
    int timer;
    const TileProp* prop;
    int frame;
    int homeX;
    int homeY;
    int dir;
    int invuln;   // player only: drawn frames of invulnerability left
    int gravity;
};

struct Efx {
    int type;
    const TileProp* prop;
    int col;
    int row;
    int timer;
};

// ---------------------------------------------------------------------------
// The game record
// ---------------------------------------------------------------------------

// pendingScreen codes
constexpr int SCREEN_NONE      = 0;
constexpr int SCREEN_GETREADY  = 2;
constexpr int SCREEN_LEVELOVER = 3;
constexpr int SCREEN_GAMEOVER  = 4;

struct Game {
    std::unique_ptr<int16_t[]> tiles;  // width*height cells, -1 empty
    int width;
    int height;
    int scrollY;
    int scrollX;
    int coinsTotal;
    int coins;
    int ammo;
    int startCol;
    int startRow;
    int level;
    int score;
    std::array<int, 3> rings;
    std::array<int, 4> keys;
    std::array<int, 8> teleCol;
    std::array<int, 8> teleRow;
    int teleActive;
    int lives;
    int inputDir;
    Actor player;
    std::array<Actor, MAX_NPCS> npcs;
    int npcCount;
    std::array<Efx, MAX_EFX> efx;
    int efxCount;
    int pendingScreen;
};

extern Game game;

// ---------------------------------------------------------------------------
// World: tile lookups and the new game (engine/world.cpp)
// ---------------------------------------------------------------------------

void new_game();
const TileProp* tile_to_prop(int index);
int ch_to_tile(int code);
const TileProp* tile_prop(int col, int row);
// The value of the cell at (col, row): a tile index, or -1 for an empty cell
// and for any position outside the map.
int map_cell(int col, int row);

// ---------------------------------------------------------------------------
// Level files (engine/level.cpp)
// ---------------------------------------------------------------------------

// Largest map the loader builds; anything bigger falls back to the built-in
// level. Keeps every cell index and pixel coordinate well inside 32 bits.
constexpr long long MAX_MAP_CELLS = 1LL << 25;
// Largest level file anything reads: a map of the largest size with its line
// ends, and room for comments.
constexpr size_t MAX_LEVEL_FILE_BYTES = size_t{64} << 20;

extern const char defaultlevel[];

// A level file that every level number loads instead of its own, for
// trying one level; empty for the level files of the data.
extern std::string levelFile;
// The folder of the level files level001.txt on that level numbers load:
// "map" in the data, or a level pack's.
extern std::string levelFolder;
void new_level(int n);
void load_level(const char* path);
// The loader's work on bytes already in memory (level tools, fuzzing):
// an empty buffer, like an empty file, gives the built-in level.
void load_level_data(const unsigned char* data, size_t size, const char* name);
// The hero at full health and at rest at (startCol, startRow), as a level
// starts; the editor's play-test moves the start first.
void put_player_at_start();
bool construct_level(int w, int h);  // false: no map could be made
void add_teleporter(int kind, int col, int row);
bool save_level(const char* path);   // false: the file could not be written
// The name a level's header gives it (a comment line "Name: ..."), in
// printable characters and at most MAX_LEVEL_NAME of them; "" for none.
constexpr size_t MAX_LEVEL_NAME = 40;
std::string level_name(const std::string& text);

// ---------------------------------------------------------------------------
// Collision queries (engine/collision.cpp)
// ---------------------------------------------------------------------------

int is_solid(const TileProp* prop, int col, int row, int notPlayer);
int wide_ray_intersect(const TileProp* prop, int col, int row, int f, int g,
                       int direction, int notPlayer);
int offset_motion_limit(const Actor* actor, int dx, int dy, int distance,
                        int direction);
int motion_limit(const Actor* actor, int distance, int direction);
int landed(const Actor* actor);
const TileProp* landed_on(const Actor* actor);

// ---------------------------------------------------------------------------
// Momentum and gravity (engine/motion.cpp)
// ---------------------------------------------------------------------------

void accelerate(Actor* actor, int direction);
void handle_x_momentum(Actor* actor);
void handle_y_momentum(Actor* actor);
void apply_gravity(Actor* actor);

// ---------------------------------------------------------------------------
// The tick (engine/tick.cpp) and the player's actions (engine/player.cpp)
// ---------------------------------------------------------------------------

void next_frame_tick();

// How a level went: its ticks since it started (restarting it starts it
// anew), and the coins and rings then. The tick keeps the run of the level
// whose exit was reached last, as the exit loads the next level at once.
struct LevelRun {
    int level;
    int ticks;
    int coins;
    int coinsTotal;
    int rings;
};
extern int levelTicks;
extern LevelRun finishedLevel;

void do_jump();
void release_jump();
void set_player_direction(int direction);
void do_bomb();
void do_special();
void do_attack();
void add_shot(const Actor* shooter, int direction, int tile);

// ---------------------------------------------------------------------------
// Actors (engine/actors.cpp)
// ---------------------------------------------------------------------------

int add_npc(int type, int x, int y, int dir, int tile);
int test_npc(int x, int y);
int npc_damage(const Actor* actor, int amount);
void update_npc(Actor* actor);

// ---------------------------------------------------------------------------
// Tile effects and tile edits (engine/effects.cpp)
// ---------------------------------------------------------------------------

int add_efx(int type, int col, int row, int timer);
int find_efx(int col, int row);
void update_efx(Efx* effect);
void reset_efx();
void clear_across_type(int col, int row, int tile);
void clear_down_type(int col, int row, int tile);
const TileProp* find_corner(int& col, int& row);
void clear_ring(int col, int row);
void enter_door(int col, int row);

// ---------------------------------------------------------------------------
// Sound: defined by whoever links the engine (the game, or a test recorder).
// Ids 0..15 are the effects, 16 starts the level music.
// ---------------------------------------------------------------------------

constexpr int SND_COIN       = 0;
constexpr int SND_JUMP       = 1;
constexpr int SND_TRAMPOLINE = 2;
constexpr int SND_SHOOT      = 3;
constexpr int SND_SPIN       = 4;
constexpr int SND_START      = 5;
constexpr int SND_POWERUP    = 6;
constexpr int SND_CHECKPOINT = 7;
constexpr int SND_END        = 8;
constexpr int SND_DIE        = 9;
constexpr int SND_BOMB       = 10;
constexpr int SND_EMPTY      = 11;
constexpr int SND_TELEPORT   = 12;
constexpr int SND_LOCKED     = 13;
constexpr int SND_KEY        = 14;
constexpr int SND_DOOR       = 15;
constexpr int SND_MUSIC      = 16;

void play_sound(int id);
