// Level files: loading, the built-in level, and the writer of the format.
#include "brakkel.h"
#include "files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// The level that stands in for a missing or empty level file: THE END.
const char defaultlevel[] =
    " \n"
    " TTT H H BBB ++++ +   + +++  \n"
    "  T  H H B   +    ++  + +  + \n"
    "  T  HHH BBB +++  + + + +  + \n"
    "  T  H H B   +    +  ++ +  + \n"
    "  T  H H BBB ++++ +   + +++  \n"
    " !!!                         12223 \n"
    " !!!                         45556 \n"
    " !!!                         45556 \n"
    "######       #################78889 \n"
    "######        #################################  \n"
    "######        ####  ++++++   ################        ##\n"
    "######        ####  ++++++   ######                 ###\n"
    "#######       ....  ++++++   ######    +++       ######\n"
    "#######       ....  ++++++   ######  $$   $$   ########\n"
    "#######tttt   ....  ++++++   ######  $$   $$ ##########\n"
    "#####################################################\n";

namespace {

constexpr int QUOTE = '"';
constexpr int EQUALS = '=';

// What the current line has turned out to be so far. A quote makes it a comment from any state, an
// equals sign makes it a setting unless it is a comment, and only a line end brings back fresh.
enum class LineKind { fresh, comment, map, setting };

struct Measure {
    long long width = 0;
    long long rows = 0;
};

// First pass: the map is as wide as its longest map row and has one row per
// line that ends as a map line.
Measure measure_level(const unsigned char* buf, long long len) {
    Measure m;
    LineKind kind = LineKind::fresh;
    long long start = 0;
    for (long long i = 0; i < len; i++) {
        const int b = buf[i];
        if (b == QUOTE) {
            kind = LineKind::comment;
        } else if (b == '\n' || b == '\r') {
            // Only a line that is still a map line at its end counts; a quote or an equals sign
            // behind the cells takes it out of both width and rows. In a CR LF pair the CR ends
            // the row and the LF ends a fresh line, which adds nothing.
            if (kind == LineKind::map) {
                if (i - start > m.width) m.width = i - start;
                m.rows++;
            }
            start = i + 1;
            kind = LineKind::fresh;
        } else if (kind == LineKind::comment) {
        } else if (b == EQUALS) {
            kind = LineKind::setting;
        } else if (kind == LineKind::setting) {
        } else {
            kind = LineKind::map;
        }
    }
    if (kind == LineKind::map) {
        if (len - start > m.width) m.width = len - start;
        m.rows++;
    }
    return m;
}

int spawn_kind(int t) {
    switch (t) {
        case 153: return NPC_WALKER;
        case 156: return NPC_SHOOTER;
        case 364:
        case 366: return NPC_BOUNCER;
        case 432: return NPC_HOPPER;
        default: return NPC_ROAMER;
    }
}

void place_cell(int b, int c, int r) {
    const int t = mapCharToTile[b];
    const TileProp* p = t < 0 ? nullptr : mapTileToProp[t];
    if (!p) {
        if (b != ' ') std::printf("Error loading cell %d,%d: %c\n", c, r, b);
        return;
    }
    // place_level also passes bytes of lines that measure_level did not count, so c or r can lie
    // beyond the map.
    if (c >= game.width || r >= game.height) return;
    int16_t& cell = game.tiles[r * game.width + c];
    // Bytes arrive in reading order, so an object is placed by its top left byte, and the cells it
    // covers are already taken when its other bytes arrive.
    if (cell != -1) return;

    if (p->flags & TP_PATTERN) {
        // The tile depends on the cell's position, so neighbouring cells continue the pattern. For
        // a pattern of 2 by 2, column 5 and row 3 give x = 1 and y = 1, which is tile t + 17. A
        // pattern one tile high or wide follows r + c and so shifts by one from row to row.
        const int x = p->rows == 1 ? (r + c) % p->cols : c % p->cols;
        const int y = p->cols == 1 ? (r + c) % p->rows : r % p->rows;
        cell = static_cast<int16_t>(t + 16 * y + x);
    } else if (p->flags & TP_SPAWN) {
        // A spawn leaves its cell at -1, so the check for a filled cell does not hold back further
        // bytes here; an actor is added only when test_npc returns -1 for this position.
        if (test_npc(c * 16, r * 16) == -1)
            add_npc(spawn_kind(t), c * 16 + p->boxX, r * 16 + p->boxY, 0, t);
    } else if (p == &tileProp[0]) {
        // Column 0, row 0 stands for no start yet; once another cell is taken, later markers
        // change nothing.
        if (game.startCol == 0 && game.startRow == 0) {
            game.startCol = c;
            game.startRow = r;
        }
    } else {
        // An object reaching past the right or bottom edge keeps only its
        // cells inside the map.
        for (int k = 0; k < p->rows && r + k < game.height; k++)
            for (int l = 0; l < p->cols && c + l < game.width; l++)
                game.tiles[(r + k) * game.width + c + l] = static_cast<int16_t>(t + 16 * k + l);
        // Runs once per object, with its top left cell, because the cells just filled turn the
        // object's other bytes away.
        switch (t) {
            case 464: add_teleporter(0, c, r); break;
            case 467: add_teleporter(2, c, r); break;
            case 470: add_teleporter(1, c, r); break;
            case 473: add_teleporter(3, c, r); break;
            default: break;
        }
    }
    if (p->tile == 15) game.coinsTotal++;
}

// Second pass: every byte outside comments and settings goes to the current
// cell, including bytes in front of a marker on a line that is no map row.
void place_level(const unsigned char* buf, long long len) {
    // The line rules must stay the same as in measure_level: r moves on at just the line ends
    // counted there, which keeps the map rows inside the height allocated.
    LineKind kind = LineKind::fresh;
    int r = 0;
    int c = 0;
    for (long long i = 0; i < len; i++) {
        const int b = buf[i];
        if (b == QUOTE) {
            kind = LineKind::comment;
        } else if (b == '\n' || b == '\r') {
            if (kind == LineKind::map) {
                r++;
                c = 0;
            }
            kind = LineKind::fresh;
        } else if (kind == LineKind::comment || kind == LineKind::setting) {
        } else if (b == EQUALS) {
            kind = LineKind::setting;
            // The bytes before the sign have already moved c: after "speed=3" it would stand at 5,
            // and the next row would start there.
            c = 0;
        } else {
            place_cell(b, c, r);
            kind = LineKind::map;
            c++;
        }
    }
}

std::vector<unsigned char> builtin_level() {
    std::fprintf(stderr, "Loading default level\n%s\n", defaultlevel);
    // strlen leaves out the closing zero, which would otherwise count as one more map row after
    // the last line end.
    return std::vector<unsigned char>(defaultlevel, defaultlevel + std::strlen(defaultlevel));
}

// Reads the whole file, or returns nothing after saying why. Only a regular
// file of at most MAX_LEVEL_FILE_BYTES is read: a directory, a named pipe or
// a device in the place of a level would block the game or never end.
std::string read_level_file(const char* path) {
    std::string buf;
    const files::ReadResult read = files::read_file(path, MAX_LEVEL_FILE_BYTES, buf);
    if (read.missing) {
        std::fprintf(stderr, "Could not find needed file %s\n", path);
    } else if (!read.ok) {
        std::fprintf(stderr, "Could not load level file %s: %s\n", path, read.why.c_str());
    } else if (buf.empty()) {
        std::fprintf(stderr, "Could not load empty file %s\n", path);
    }
    return buf;
}

bool build_map(const unsigned char* data, size_t size, const char* name) {
    const Measure m = measure_level(data, static_cast<long long>(size));
    const long long w = m.width < 30 ? 30 : m.width;
    const long long h = m.rows < 17 ? 17 : m.rows;
    // Checked before construct_level, which throws the current map away.
    if (w * h > MAX_MAP_CELLS) {
        std::fprintf(stderr, "Level %s is too large: %lld x %lld cells\n", name, w, h);
        return false;
    }
    if (!construct_level(static_cast<int>(w), static_cast<int>(h))) {
        std::fprintf(stderr, "Not enough memory for level %s\n", name);
        return false;
    }
    place_level(data, static_cast<long long>(size));
    return true;
}

}  // namespace

std::string levelFile;
std::string levelFolder = "map";

// With n = 7 and the default folder the path is map/level007.txt; a levelFile that is set is
// loaded for every n instead.
void new_level(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/level%03d.txt", n);
    load_level(levelFile.empty() ? (levelFolder + name).c_str() : levelFile.c_str());
    game.level = n;
    levelTicks = 0;
    play_sound(SND_MUSIC);
    play_sound(SND_START);
    game.pendingScreen = SCREEN_GETREADY;
}

void load_level(const char* path) {
    const std::string buf = read_level_file(path);
    load_level_data(reinterpret_cast<const unsigned char*>(buf.data()), buf.size(), path);
}

void load_level_data(const unsigned char* data, size_t size, const char* name) {
    // An empty level would build as 30 x 17 cells of sky, so size 0 goes to the built-in level
    // instead.
    if (size == 0 || !build_map(data, size, name)) {
        // The built-in level is small enough to be built whatever failed.
        const std::vector<unsigned char> builtin = builtin_level();
        build_map(builtin.data(), builtin.size(), "built-in");
    }

    // Comes last, because the start cell is known only after place_level has met its marker.
    put_player_at_start();
}

void put_player_at_start() {
    Actor& p = game.player;
    p.health = 100;
    p.invuln = 0;
    p.x = game.startCol * 16 + p.prop->boxX;
    // Half of the 480 sub-units that the motion code counts per pixel, so the player starts in the
    // middle of a pixel, here and in subY.
    p.subX = 240;
    p.y = game.startRow * 16 + p.prop->boxY;
    p.subY = 240;
    p.gravity = 28;
    p.vx = 0;
    p.vy = 0;
    p.dir = 2;
}

bool construct_level(int w, int h) {
    game.tiles.reset();
    if (w < 30) w = 30;
    if (h < 17) h = 17;
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    game.tiles.reset(new (std::nothrow) int16_t[cells]);
    if (!game.tiles) {
        // With no rows and no columns, loops over the map have nothing to read through the null
        // pointer.
        game.width = 0;
        game.height = 0;
        return false;
    }
    game.width = w;
    game.height = h;

    game.teleActive = -1;
    game.rings.fill(0);
    game.keys.fill(0);
    game.scrollY = 0;
    game.scrollX = 0;
    game.npcCount = 0;
    game.efxCount = 0;
    game.startCol = 0;
    game.startRow = 0;
    game.coins = 0;
    game.coinsTotal = 0;
    // -1 marks a free slot, which add_teleporter looks for, so this must happen before any cell is
    // placed.
    game.teleCol.fill(-1);
    game.teleRow.fill(-1);

    std::fill(game.tiles.get(), game.tiles.get() + cells, static_cast<int16_t>(-1));
    return true;
}

void add_teleporter(int kind, int col, int row) {
    // Each kind has two slots: kind 1 uses 2 and 3. The first teleporter met takes the even slot,
    // the second the odd one, and a further one replaces the second.
    const int end = game.teleCol[2 * kind] == -1 ? 2 * kind : 2 * kind + 1;
    game.teleCol[end] = col;
    game.teleRow[end] = row;
}

// Only game.tiles is written, each tile as the character of its property. Sky is written as spaces
// to the full width, so that a row of nothing but sky is still a row when it is loaded.
bool save_level(const char* path) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "Could not write level file %s\n", path);
        return false;
    }
    int sky = 0;
    std::vector<char> line(static_cast<size_t>(game.width) + 1);
    for (int row = 0; row < game.height; row++) {
        for (int col = 0; col < game.width; col++) {
            const int t = game.tiles[row * game.width + col];
            if (t < 0) {
                line[col] = ' ';
                sky++;
            } else {
                line[col] = static_cast<char>(mapTileToProp[t]->ch);
            }
        }
        line[game.width] = '\n';
        std::fwrite(line.data(), 1, line.size(), f);
    }
    const bool ok = std::fclose(f) == 0;
    std::printf("%d of %d tiles are sky.\n", sky, game.width * game.height);
    if (!ok) std::fprintf(stderr, "Could not write level file %s\n", path);
    return ok;
}

std::string level_name(const std::string& text) {
    constexpr char NAME[] = "\"Name:";
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // sizeof counts the closing zero, so the prefix is 6 bytes long. The first line that
        // starts with it decides, even if the name after it is empty.
        if (text.compare(start, sizeof NAME - 1, NAME) == 0) {
            std::string name;
            for (size_t i = start + sizeof NAME - 1; i < end && name.size() < MAX_LEVEL_NAME; i++) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                if (c == '\r' && i + 1 == end) break;
                if (name.empty() && c == ' ') continue;
                name += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
            }
            while (!name.empty() && name.back() == ' ') name.pop_back();
            return name;
        }
        start = end + 1;
    }
    return "";
}
