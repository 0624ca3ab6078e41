// Share links on the command line and in the editor (share.cpp; a build
// without src/links has share_unavailable.cpp in its place), and what the
// page does with what the editor hands out.
#pragma once

#include <string>

#include "options.h"

// The page links open when --site names none: where `make serve-web`
// serves the game.
constexpr const char* DEFAULT_SITE = "http://127.0.0.1:8000/";

// --site, checked, or the default. A bad address ends the program with one
// line and EXIT_USAGE.
std::string share_site(const Options& options);

// --share-link FILE [--share-demo DEMO]: the link on standard output, or one
// line on standard error; the exit status.
int print_share_link(const Options& options);

// The link that plays the level's bytes on the page at `site`; false with
// why ("too long for a link: ...") when there is none.
bool make_level_link(const std::string& site, const std::string& level, std::string& link, std::string& why);

// The page can put a link the editor made on the clipboard; the desktop
// prints it only.
void copy_to_clipboard(const std::string& text);

// Called after the editor has saved the level file at `path`: the page keeps
// it in the browser's storage and offers it as a download, since its file
// is out of the author's reach; the desktop's file is where the author put it.
void level_file_saved(const std::string& path);
