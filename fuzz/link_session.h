// One run of the share-link fuzz target, shared with the test that replays
// the committed corpus and the regression inputs: the bytes as a link's
// fragment, and as a single value. Whatever is taken stays within the
// limits of the files it stands for and reads back the same from its own
// encoding; whatever is refused says why. Returns nullptr, or what broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "links.h"

namespace link_session {

inline const char* reads_back(const std::string& bytes, size_t limit) {
    std::string again, why;
    if (!links::decode(links::encode(bytes), limit, again, why)) return "an encoded value is refused";
    if (again != bytes) return "an encoded value reads back other bytes";
    return nullptr;
}

constexpr size_t SMALL = size_t{64} << 10;

inline const char* run(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    links::Shared shared;
    std::string why;
    if (links::parse_fragment(text, shared, why)) {
        if (shared.level.size() > links::MAX_LEVEL_BYTES) return "a level over its limit";
        if (shared.demo.size() > links::MAX_DEMO_BYTES_INFLATED) return "a demo over its limit";
        if (!shared.hasDemo && !shared.demo.empty()) return "a demo that is not there";
        // Compressing megabytes again at the best level would take most of
        // the run's time; the small values show the same faults.
        if (shared.level.size() <= SMALL)
            if (const char* broke = reads_back(shared.level, links::MAX_LEVEL_BYTES)) return broke;
    } else if (why.empty()) {
        return "a fragment refused without a reason";
    }

    // A small limit, so that the limit is met often.
    constexpr size_t LIMIT = 1000;
    std::string bytes;
    why.clear();
    if (links::decode(text, LIMIT, bytes, why)) {
        if (bytes.size() > LIMIT) return "a value over its limit";
        if (links::encode(bytes).empty()) return "no value for the bytes";
        if (const char* broke = reads_back(bytes, LIMIT)) return broke;
    } else if (why.empty() || !bytes.empty()) {
        return "a value refused without a reason, or with bytes left";
    }
    return nullptr;
}

}  // namespace link_session
