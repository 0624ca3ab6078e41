// The data's own text files, "tips.txt" and "playlist.txt" (data_files.cpp).
#pragma once

#include <cstddef>
#include <string>

// Both files are taken as a 512-byte buffer takes them: at most 510
// characters a read, each line cut at its first line feed, then at its first
// carriage return.
constexpr int READ_LIMIT = 510;

// The start of such a file, at most `limit` bytes: a regular file only, so
// that a named pipe in its place cannot block the game ("" when there is
// none, with a line on standard error when it is there but is refused).
std::string read_data_text(const char* path, size_t limit);
// The next read of READ_LIMIT characters at most, or up to a line feed,
// from `pos` on, cut as above (and at a zero byte); false at the end.
bool next_data_line(const std::string& text, size_t& pos, std::string& line);

// Whether the folder holds the file, as a regular file.
bool file_in(const std::string& folder, const char* name);
// The folder's file when it has it, else the data's of that name.
std::string text_file_in(const std::string& folder, const char* name);
// A name relative to a folder that stays within it: no "..", not absolute.
bool plain_relative_name(const std::string& name);
