// The header lines of a level: '"Name: First Steps', '"Author: ...', read
// and set as the game reads a level's name (level_name in
// src/engine/level.cpp).
#include <algorithm>

#include "model.h"

namespace editor {

namespace {

// Only spaces are dropped, so a tab at either end stays. For "  Hi " first is 2 and the last is 3,
// so two characters are kept; a text of spaces alone gives "".
std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

std::string prefix_of(const std::string& key) { return "\"" + key + ":"; }

// The first line of the key; -1 for none.
int key_line(const Document& doc, const std::string& key) {
    const std::string prefix = prefix_of(key);
    // A line shorter than the prefix just compares as unequal. Case counts, so a "name" line is
    // not found for "Name".
    for (size_t i = 0; i < doc.lines.size(); i++)
        if (doc.lines[i].text.compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
    return -1;
}

// The empty test must come first, since front() and back() need a character. Spaces inside a key
// pass. A ':' is refused because a line of the key "A:B" would also be found as one of "A".
bool key_sound(const std::string& key, std::string& why) {
    const bool words =
        !key.empty() && key.front() != ' ' && key.back() != ' ' && std::all_of(key.begin(), key.end(), [](char c) {
            return printable(static_cast<unsigned char>(c)) && c != ':' && c != '"';
        });
    if (!words) why = "a header's key is a word of printable ASCII before the ':', such as Name or Author";
    return words;
}

bool value_sound(const std::string& value, std::string& why) {
    // Tested before the printable check, which would refuse a line end too, but with a less exact
    // reason.
    if (value.find_first_of("\r\n") != std::string::npos) {
        why = "a header line holds no line end: the rest of the value would be read as a row of the map";
        return false;
    }
    if (!std::all_of(value.begin(), value.end(), [](char c) { return printable(static_cast<unsigned char>(c)); })) {
        why = "a header holds printable ASCII only: the game shows any other byte as '?'";
        return false;
    }
    if (value.size() > MAX_LEVEL_NAME) {
        why = "a header holds at most " + std::to_string(MAX_LEVEL_NAME) +
              " characters: the game cuts a level's name there";
        return false;
    }
    return true;
}

}  // namespace

std::string header_value(const Document& doc, const std::string& key) {
    const int line = key_line(doc, key);
    if (line < 0) return "";
    return trimmed(doc.lines[static_cast<size_t>(line)].text.substr(prefix_of(key).size()));
}

bool set_header(Editor& ed, const std::string& key, const std::string& value, std::string& why) {
    // Cleared first, so that false with an empty why can only mean that there was nothing to
    // change.
    why.clear();
    if (!key_sound(key, why)) return false;
    const std::string v = trimmed(value);
    if (!value_sound(v, why)) return false;
    const Document& doc = ed.doc;
    const int line = key_line(doc, key);
    std::vector<Splice> splices;
    if (v.empty()) {
        // An empty value: the line goes.
        if (line < 0) return false;
        Splice s;
        // The offset stays -1, which makes this a line splice: the line goes together with its
        // line end.
        s.pos = line;
        s.removed = {doc.lines[static_cast<size_t>(line)]};
        splices.push_back(std::move(s));
        return record(ed, std::move(splices));
    }
    const std::string text = prefix_of(key) + " " + v;
    if (line >= 0) {
        Splice s;
        // Only the differing bytes are recorded: '"Name:First' set to First gains one space at
        // offset 6. An equal text records nothing.
        if (!text_splice(line, doc.lines[static_cast<size_t>(line)].text, text, s)) return false;
        splices.push_back(std::move(s));
        return record(ed, std::move(splices));
    }
    // After the comment lines at the top.
    int pos = 0;
    // When every line is a comment, pos ends at the line count, and insert_lines deals with a last
    // line that has no line end.
    while (pos < static_cast<int>(doc.lines.size()) && !doc.lines[static_cast<size_t>(pos)].text.empty() &&
           doc.lines[static_cast<size_t>(pos)].text[0] == '"')
        pos++;
    splices.push_back(insert_lines(doc, pos, {{text, doc.newline}}));
    return record(ed, std::move(splices));
}

}  // namespace editor
