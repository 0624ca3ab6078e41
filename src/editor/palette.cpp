// The palette: every character that places something, named and grouped.
#include <algorithm>
#include <cctype>

#include "editor.h"

namespace editor {

namespace {

struct CharName {
    int ch;
    const char* name;
    Group group;
};

using G = Group;

// What each level character places. The names follow the tile table's
// descriptions (tools/gfx/tiletable.py) and the sheet's colours
// (tools/gfx/items.py, creatures.py): keys, doors, teleporters and
// bouncers by their colour. No two are the same.
constexpr CharName names[] = {
    // terrain: the ground and the slopes on it
    {'#', "ground", G::terrain},
    {'M', "stone", G::terrain},
    {'.', "cracked ground", G::terrain},
    {':', "ice block", G::terrain},
    {';', "frosted ice block", G::terrain},
    {'_', "snow-capped ice block", G::terrain},
    {'/', "slope up", G::terrain},
    {'>', "slope down", G::terrain},
    {'|', "long slope up", G::terrain},
    {'}', "long slope down", G::terrain},
    {'(', "short slope up", G::terrain},
    {')', "short slope down", G::terrain},
    {'a', "icy slope up", G::terrain},
    {'b', "icy slope down", G::terrain},
    {'<', "steep slope up", G::terrain},
    {'\\', "steep slope down", G::terrain},
    // platforms: solid blocks that give way
    {'Q', "crumbling block", G::platforms},
    {'i', "switch block", G::platforms},
    {'v', "bomb block", G::platforms},
    {'m', "falling-bomb block", G::platforms},
    {'w', "rising-bomb block", G::platforms},
    // items: what the hero collects
    {'+', "coin", G::items},
    {'O', "ring", G::items},
    {'$', "bonus crate", G::items},
    {'Y', "gem", G::items},
    {'T', "trophy", G::items},
    {'S', "star", G::items},
    {'B', "bomb", G::items},
    {'h', "apple", G::items},
    {'H', "heart", G::items},
    {'L', "extra life", G::items},
    // keys and doors
    {'g', "green key", G::keys_doors},
    {'n', "blue key", G::keys_doors},
    {'p', "purple key", G::keys_doors},
    {'r', "red key", G::keys_doors},
    {'G', "green door", G::keys_doors},
    {'N', "blue door", G::keys_doors},
    {'P', "purple door", G::keys_doors},
    {'R', "red door", G::keys_doors},
    // enemies
    {'{', "walker", G::enemies},
    {'*', "roamer", G::enemies},
    {'A', "big roamer", G::enemies},
    {'E', "hopper", G::enemies},
    {'C', "green bouncer", G::enemies},
    {'D', "red bouncer", G::enemies},
    {'s', "shooter", G::enemies},
    // devices: the start, the checkpoints, the exit and what moves the hero
    {'!', "hero start", G::devices},
    {'^', "checkpoint", G::devices},
    {'?', "exit", G::devices},
    {'t', "trampoline", G::devices},
    {'u', "pressed trampoline", G::devices},
    {'x', "cyan teleporter", G::devices},
    {'z', "lime teleporter", G::devices},
    {'X', "magenta teleporter", G::devices},
    {'Z', "orange teleporter", G::devices},
    // scenery: drawn, not touched (the hut's roof is solid)
    {'0', "statue", G::scenery},
    {'j', "tree", G::scenery},
    {'k', "well", G::scenery},
    {'l', "lamp post", G::scenery},
    {'f', "sunflowers", G::scenery},
    {',', "reeds", G::scenery},
    {'1', "hut roof left end", G::scenery},
    {'2', "hut roof", G::scenery},
    {'3', "hut roof right end", G::scenery},
    {'4', "hut wall left", G::scenery},
    {'5', "hut inside", G::scenery},
    {'6', "hut wall right", G::scenery},
    {'7', "hut foot left", G::scenery},
    {'8', "hut floor", G::scenery},
    {'9', "hut foot right", G::scenery},
};

const CharName* entry_of(int ch) {
    for (const CharName& n : names)
        if (n.ch == ch) return &n;
    return nullptr;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // give, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const char* group_name(Group group) {
    switch (group) {
    case Group::terrain:
        return "terrain";
    case Group::platforms:
        return "platforms";
    case Group::items:
        return "items";
    case Group::keys_doors:
        return "keys and doors";
    case Group::enemies:
        return "enemies";
    case Group::devices:
        return "devices";
    case Group::scenery:
        return "scenery";
    }
    return "objects";
}

const char* object_name(int ch) {
    const CharName* n = entry_of(ch);
    return n ? n->name : "object";
}

std::vector<PaletteEntry> palette() {
    std::vector<PaletteEntry> entries;
    for (const TileProp& row : tileProp) {
        const int ch = row.ch;
        const TileProp* p = tile_to_prop(ch_to_tile(ch));
        if (!p) continue;
        const bool listed =
            std::any_of(entries.begin(), entries.end(), [ch](const PaletteEntry& e) { return e.ch == ch; });
        if (listed) continue;
        const CharName* n = entry_of(ch);
        entries.push_back({ch, n ? n->name : "object", p, n ? n->group : Group::scenery});
    }
    // By group, and within one in the order of the tile table.
    std::stable_sort(entries.begin(), entries.end(), [](const PaletteEntry& a, const PaletteEntry& b) {
        return static_cast<int>(a.group) < static_cast<int>(b.group);
    });
    return entries;
}

std::vector<int> search_palette(const std::vector<PaletteEntry>& entries, const std::string& query) {
    std::vector<int> found;
    const std::string q = lower(query);
    for (size_t i = 0; i < entries.size(); i++) {
        const bool byChar = query.size() == 1 && entries[i].ch == static_cast<unsigned char>(query[0]);
        const bool byName = lower(entries[i].name).find(q) != std::string::npos;
        // A group by the start of its name, from three letters on: a
        // letter or two is a character or part of a name.
        const bool byGroup = q.size() >= 3 && std::string(group_name(entries[i].group)).compare(0, q.size(), q) == 0;
        if (q.empty() || byChar || byName || byGroup) found.push_back(static_cast<int>(i));
    }
    return found;
}

}  // namespace editor
