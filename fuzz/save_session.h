// One run of the saved-state fuzz target, shared with the test that replays
// the committed corpus and the regression inputs: the bytes as the settings
// file and as the progress file. Whatever parses must stay within the limits
// of every field and format to a text that parses back to the same values
// with nothing to note. Returns nullptr, or what broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "save.h"

namespace save_session {

inline bool within_limits(const save::Settings& s) {
    if (s.musicVolume < 0 || s.musicVolume > save::MAX_VOLUME || s.soundVolume < 0 ||
        s.soundVolume > save::MAX_VOLUME || s.scale < 0 || s.scale > save::MAX_SCALE)
        return false;
    for (const auto& keys : s.keys)
        for (const std::string& k : keys)
            if (!k.empty() && !save::valid_key_name(k)) return false;
    for (int b : s.padButtons)
        if (b < save::NO_BUTTON || b > save::MAX_PAD_BUTTON) return false;
    return true;
}

inline const char* run(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> notes;

    save::Settings s = save::default_settings();
    if (save::parse_settings(text, s, notes)) {
        if (!within_limits(s)) return "settings out of their limits";
        const std::string formatted = save::format_settings(s);
        save::Settings again = save::default_settings();
        notes.clear();
        if (!save::parse_settings(formatted, again, notes) || !notes.empty() ||
            save::format_settings(again) != formatted)
            return "formatted settings do not read back the same";
    }

    save::Progress p;
    notes.clear();
    if (save::parse_progress(text, p, notes)) {
        if (p.lastLevel < 0 || p.lastLevel > save::MAX_LEVEL_NUMBER || p.records.size() > save::MAX_RECORDS)
            return "progress out of its limits";
        const std::string formatted = save::format_progress(p);
        save::Progress again;
        notes.clear();
        if (!save::parse_progress(formatted, again, notes) || !notes.empty() ||
            save::format_progress(again) != formatted)
            return "formatted progress does not read back the same";
    }
    return nullptr;
}

}  // namespace save_session
