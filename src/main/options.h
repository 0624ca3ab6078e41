// The command line and the program's exit statuses (options.cpp).
#pragma once

#include <string>

#include "brakkel.h"
#include "window.h"

// The command line (options.cpp). A bad option or value prints the usage on
// standard error and ends the program with EXIT_USAGE; 1 and 2 are SDL's.
constexpr int EXIT_USAGE = 64;
// A demo to record whose file cannot be made, and one that could not be
// written at the end (sysexits.h's EX_CANTCREAT and EX_IOERR).
constexpr int EXIT_CANNOT_CREATE = 73;
constexpr int EXIT_IO_ERROR = 74;
struct Options {
    WindowOptions window;
    std::string record;     // --record, made absolute
    std::string play;       // --play, made absolute
    std::string dataDir;    // --data; "" to search
    int level = 1;          // the level a new game starts at
    bool levelGiven = false;  // --level was given
    std::string levelFile;  // --level-file, made absolute; "" for the level files of the data
    std::string edit;       // --edit, made absolute; "" to play
    bool classic = false;   // --classic: the original flow, nothing read or written
    std::string shareLink;  // --share-link: the level file to print the link of; "" to play
    std::string shareDemo;  // --share-demo: a demo of it, carried in the link too
    std::string site;       // --site: the page address of links; "" for the default
    std::string open;       // a level file, pack folder or pack zip to play, absolute; "" for none
};
Options parse_options(int argc, char** argv);
