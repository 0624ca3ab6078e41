// One run of the pack.txt fuzz target, shared with the test that replays
// the committed corpus: any bytes as a pack's pack.txt. Every field read
// must be at most the field's length, printable, with no blank at either
// end. Returns nullptr, or what broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "packs.h"

namespace pack_session {

inline bool well_formed(const std::string& field) {
    if (field.size() > packs::MAX_INFO_FIELD) return false;
    if (!field.empty() && (field.front() == ' ' || field.back() == ' ')) return false;
    for (unsigned char c : field)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

inline const char* run(const uint8_t* data, size_t size) {
    const packs::PackInfo info = packs::parse_pack_info(std::string(reinterpret_cast<const char*>(data), size));
    if (!well_formed(info.name) || !well_formed(info.author) || !well_formed(info.description))
        return "a field of pack.txt is too long, unprintable or padded";
    return nullptr;
}

}  // namespace pack_session
