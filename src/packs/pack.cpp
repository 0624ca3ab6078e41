// Packs as found in folders: their pack.txt, their levels and their checks.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "brakkel.h"
#include "files.h"
#include "packs.h"

namespace packs {

namespace {

// Turns a folder or a zip into a Pack, and gathers the packs of several folders. open_pack settles
// where the files are read, either the folder itself or a new one filled by unpack_zip, then reads
// the pack.txt and checks the levels there; find_packs calls it for each candidate. A failure
// still returns a Pack, with the reason in `problem` and `levels` left at 0.
bool is_dir(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ends_with_zip(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".zip";
}

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The numbers of the folder's levelNNN.txt files, sorted.
std::vector<int> level_numbers(const std::string& folder) {
    std::vector<int> numbers;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return numbers;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The length, 5 + 3 + 4, is tested first: it keeps the iterators within the name, and
        // three digits are all that stoi gets below.
        const bool digits = name.size() == 12 && std::all_of(name.begin() + 5, name.begin() + 8, [](unsigned char c) {
                                return std::isdigit(c) != 0;
                            });
        if (digits && name.compare(0, 5, "level") == 0 && name.compare(8, 4, ".txt") == 0) {
            const int n = std::stoi(name.substr(5, 3));
            if (n >= 1) numbers.push_back(n);
        }
    }
    closedir(dir);
    // readdir gives no order, and check_levels relies on this one.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string level_name_of(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "level%03d.txt", n);
    return name;
}

// Counts the levels and checks each: the pack's problem, or "".
std::string check_levels(Pack& pack) {
    const std::vector<int> numbers = level_numbers(pack.folder);
    if (numbers.empty() || numbers.front() != 1) return "no level001.txt";
    for (size_t i = 0; i < numbers.size(); i++) {
        // Sorted numbers without a gap have i + 1 at index i. With 1, 2 and 4, index 2 holds 4,
        // and level003.txt is reported missing.
        if (numbers[i] != static_cast<int>(i) + 1) return level_name_of(static_cast<int>(i) + 1) + " is missing";
        const files::ReadResult check = files::check_file(level_file(pack, numbers[i]), MAX_LEVEL_FILE_BYTES);
        if (!check.ok) return level_name_of(numbers[i]) + ": " + check.why;
    }
    pack.levels = static_cast<int>(numbers.size());
    return "";
}

}  // namespace

PackInfo parse_pack_info(const std::string& text) {
    PackInfo info;
    const struct {
        const char* key;
        std::string PackInfo::*field;
    } fields[] = {{"Name:", &PackInfo::name}, {"Author:", &PackInfo::author}, {"Description:", &PackInfo::description}};
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        for (const auto& f : fields) {
            const size_t keyLength = std::strlen(f.key);
            // A key counts only at the very start of a line and in this spelling; when it comes
            // twice, the later line wins.
            if (text.compare(start, keyLength, f.key) != 0) continue;
            std::string value;
            for (size_t i = start + keyLength; i < end && value.size() < MAX_INFO_FIELD; i++) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                if (c == '\r' && i + 1 == end) break;
                if (value.empty() && (c == ' ' || c == '\t')) continue;
                value += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
            }
            while (!value.empty() && value.back() == ' ') value.pop_back();
            info.*f.field = value;
        }
        // For a last line without a newline this passes the text's size, which ends the loop.
        start = end + 1;
    }
    return info;
}

std::string pack_title(const Pack& pack) {
    if (!pack.info.name.empty()) return pack.info.name;
    std::string name = base_name(pack.source);
    if (ends_with_zip(name)) name.resize(name.size() - 4);
    return name;
}

std::string level_file(const Pack& pack, int n) { return pack.folder + "/" + level_name_of(n); }

std::string record_name(const Pack& pack, int n) { return pack.source + "/" + level_name_of(n); }

Pack open_pack(const std::string& path, const std::string& unpackRoot) {
    Pack pack;
    pack.source = path;
    if (is_dir(path)) {
        pack.folder = path;
    } else if (ends_with_zip(path) && files::is_regular_file(path)) {
        // unpack_root writes its reason straight into pack.problem, so the early return below
        // already carries it.
        const std::string rootFolder = unpackRoot.empty() ? unpack_root(pack.problem) : unpackRoot;
        if (rootFolder.empty()) return pack;
        // Each zip gets a number of its own, used up even when unpacking fails, because unpack_zip
        // does not accept a folder that exists.
        static int unpacked = 0;
        pack.folder = rootFolder + "/" + std::to_string(++unpacked);
        if (!unpack_zip(path, pack.folder, pack.problem)) return pack;
    } else {
        pack.problem = "not a pack: neither a folder nor a .zip";
        return pack;
    }
    std::string text;
    const files::ReadResult read = files::read_file(pack.folder + "/" + INFO_FILE, MAX_INFO_BYTES, text);
    // A pack.txt that is missing is fine; one that is there but cannot be read makes the pack
    // unplayable.
    if (!read.ok && !read.missing) {
        pack.problem = std::string(INFO_FILE) + ": " + read.why;
        return pack;
    }
    // Set before the levels are checked, so that a pack with a bad level is still listed by its
    // own name.
    pack.info = parse_pack_info(text);
    pack.problem = check_levels(pack);
    return pack;
}

std::vector<Pack> find_packs(const std::vector<std::string>& folders, const std::string& unpackRoot) {
    std::vector<Pack> found;
    for (const std::string& folder : folders) {
        DIR* dir = opendir(folder.c_str());
        if (!dir) continue;
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
        // Sorted by bytes, so capitals come before small letters; the folders themselves keep the
        // order given.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // Packs with a problem count towards the limit too, and reaching it also passes over
            // the folders left.
            if (found.size() >= static_cast<size_t>(MAX_PACKS)) return found;
            const std::string path = folder + "/" + name;
            // A folder whose name ends in .zip is opened as a folder, since open_pack asks is_dir
            // first.
            if (is_dir(path) || ends_with_zip(name)) found.push_back(open_pack(path, unpackRoot));
        }
    }
    return found;
}

}  // namespace packs
