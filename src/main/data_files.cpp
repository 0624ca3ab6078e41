// The data's own text files, "tips.txt" and "playlist.txt": read whole, within
// bounds, and taken apart as a 512-byte fgets buffer takes them.
#include "files.h"
#include "frontend.h"

std::string read_data_text(const char* path, size_t limit) {
    std::string text;
    const files::ReadResult read = files::read_file_start(path, limit, text);
    if (!read.ok && !read.missing) std::fprintf(stderr, "Could not read %s: %s\n", path, read.why.c_str());
    return text;
}

bool next_data_line(const std::string& text, size_t& pos, std::string& line) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    if (end - pos > static_cast<size_t>(READ_LIMIT)) end = pos + READ_LIMIT;
    // What the buffer holds, up to a zero byte, then the line's end cut off.
    line.assign(text.c_str() + pos);
    if (line.size() > end - pos) line.resize(end - pos);
    line.resize(line.find_first_of('\n') == std::string::npos ? line.size() : line.find('\n'));
    line.resize(line.find('\r') == std::string::npos ? line.size() : line.find('\r'));
    pos = end;
    return true;
}
