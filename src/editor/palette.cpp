// The palette: every character that places something, named.
#include <algorithm>
#include <cctype>

#include "editor.h"

namespace editor {

namespace {

// Builds the list of characters that can be placed and searches it. palette walks the tile table,
// resolves each row's character to the tile it places and pairs it with a name from the fixed list
// here. search_palette returns positions in the entries it was given, so they hold only for that
// same vector.
struct CharName {
    int ch;
    const char* name;
};

// What each level character places, by the names of the level guide.
constexpr CharName names[] = {
    {'!', "hero start"},          {'#', "ground"},
    {'M', "stone ground"},        {'.', "cracked ground"},
    {'v', "bomb block"},          {'m', "falling-bomb block"},
    {'w', "rising-bomb block"},   {'$', "bonus crate"},
    {':', "ice"},                 {';', "ice"},
    {'_', "ice"},                 {'1', "hut roof left"},
    {'2', "hut roof"},            {'3', "hut roof right"},
    {'4', "scenery"},             {'5', "scenery"},
    {'6', "scenery"},             {'7', "scenery"},
    {'8', "scenery"},             {'9', "scenery"},
    {'0', "big scenery"},         {'j', "big scenery"},
    {'k', "big scenery"},         {'l', "tall scenery"},
    {'f', "tall scenery"},        {',', "tall scenery"},
    {'/', "slope up"},            {'>', "slope down"},
    {'|', "long slope up"},       {'}', "long slope down"},
    {'(', "short slope up"},      {')', "short slope down"},
    {'a', "icy slope up"},        {'b', "icy slope down"},
    {'<', "steep slope up"},      {'\\', "steep slope down"},
    {'+', "coin"},                {'^', "checkpoint"},
    {'?', "exit"},                {'O', "ring"},
    {'g', "green key"},           {'n', "blue key"},
    {'p', "purple key"},          {'r', "red key"},
    {'G', "green door"},          {'N', "blue door"},
    {'P', "purple door"},         {'R', "red door"},
    {'t', "trampoline"},          {'u', "pressed trampoline"},
    {'B', "bomb"},                {'h', "small heal"},
    {'H', "heart"},               {'S', "star"},
    {'L', "extra life"},          {'Y', "gem"},
    {'T', "trophy"},              {'Q', "crumbling block"},
    {'i', "switch block"},        {'x', "teleporter 1"},
    {'z', "teleporter 2"},        {'X', "teleporter 3"},
    {'Z', "teleporter 4"},        {'{', "walker"},
    {'*', "roamer"},              {'A', "big roamer"},
    {'E', "hopper"},              {'C', "bouncer"},
    {'D', "bouncer"},             {'s', "shooter"},
};

// A character without a name here still gets its palette entry, under the fallback.
const char* name_of(int ch) {
    for (const CharName& n : names)
        if (n.ch == ch) return n.name;
    return "object";
}

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // give, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<PaletteEntry> palette() {
    std::vector<PaletteEntry> entries;
    for (const TileProp& row : tileProp) {
        const int ch = row.ch;
        // The prop is looked up from the character and not taken from the row being walked, so the
        // entry shows what the character really places. A character that resolves to no prop is
        // left out.
        const TileProp* p = tile_to_prop(ch_to_tile(ch));
        if (!p) continue;
        // Several rows can share a character; it is listed once, at the place of the first.
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [ch](const PaletteEntry& e) { return e.ch == ch; });
        if (!listed) entries.push_back({ch, name_of(ch), p});
    }
    return entries;
}

std::vector<int> search_palette(const std::vector<PaletteEntry>& entries, const std::string& query) {
    std::vector<int> found;
    const std::string q = lower(query);
    for (size_t i = 0; i < entries.size(); i++) {
        // Compares the query as typed, so case counts here though not for names: "H" matches the
        // character 'H' but not 'h' this way. "?" finds the exit by its character, as no name
        // holds that sign.
        const bool byChar = query.size() == 1 && entries[i].ch == static_cast<unsigned char>(query[0]);
        // An empty query keeps every entry, in palette order.
        if (q.empty() || byChar || lower(entries[i].name).find(q) != std::string::npos)
            found.push_back(static_cast<int>(i));
    }
    return found;
}

}  // namespace editor
