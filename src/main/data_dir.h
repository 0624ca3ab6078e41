// Finding the game's data (data_dir.cpp).
#pragma once

#include <string>
#include <vector>

// Finding the data (data_dir.cpp): --data when given; else the working
// directory when it holds the game's data (the tile sheet gfx.png), else
// BRAKKEL_DATA_DIR, the data beside the installed program, the data/ of
// the checkout whose build folder holds the program, and where this build
// installs it.
struct DataPlace {
    std::string dir;
    const char* what;
};
bool holds_game_data(const std::string& dir);
std::vector<DataPlace> data_places();  // the searched places, in order
// Makes the first that holds the data the working directory. With none,
// says on standard error where it looked and stays where it is.
bool enter_data_dir(const std::string& optionDir);
