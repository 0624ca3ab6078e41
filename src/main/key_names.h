// Keys by name (key_names.cpp): the names the settings file keeps, the same
// on every platform the game runs on.
#pragma once

#include <string>

// "" for a key without a name.
std::string key_name(int sym);
// The key of the name; -1 for none.
int key_code(const std::string& name);
// A name as the menus show it: "left shift" is "Left Shift".
std::string shown_key_name(const std::string& name);
