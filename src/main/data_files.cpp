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

bool file_in(const std::string& folder, const char* name) {
    return !folder.empty() && files::is_regular_file(folder + "/" + name);
}

std::string text_file_in(const std::string& folder, const char* name) {
    return file_in(folder, name) ? folder + "/" + name : name;
}

bool plain_relative_name(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    for (size_t start = 0; start <= name.size();) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        const std::string part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}
