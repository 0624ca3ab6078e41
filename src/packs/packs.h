// Level packs: a folder of levels, level001.txt on in play order, with an
// optional pack.txt (Name:, Author:, Description:) and its own tips.txt and
// playlist.txt; or a .zip of such a folder, unpacked with limits into a
// private folder. Everything in a pack is untrusted: read bounded, checked,
// and a pack that cannot be played says why. No SDL here.
#pragma once

#include <string>
#include <vector>

namespace packs {

constexpr const char* INFO_FILE = "pack.txt";
constexpr size_t MAX_INFO_BYTES = 16 << 10;
constexpr size_t MAX_INFO_FIELD = 60;
constexpr int MAX_PACK_LEVELS = 999;
constexpr int MAX_PACKS = 200;
// A zip is unpacked only within these: what a pack needs, and no bomb.
constexpr int MAX_ZIP_ENTRIES = 1200;
constexpr size_t MAX_ZIP_BYTES = size_t{64} << 20;  // all its files together, unpacked

struct PackInfo {
    std::string name;  // "" for none: the folder's or the zip's name stands for it
    std::string author;
    std::string description;
};

// The lines it knows, cut to MAX_INFO_FIELD printable characters; anything
// else is skipped. Never fails: a pack.txt is optional.
PackInfo parse_pack_info(const std::string& text);

struct Pack {
    std::string source;  // the folder or zip as found, absolute: records are kept by it
    std::string folder;  // where its files are read: the folder, or the zip unpacked
    PackInfo info;
    int levels = 0;      // level001.txt to levelNNN.txt, with none missing
    std::string problem; // why it cannot be played; "" when it can
};

// The name a pack is listed by: its pack.txt's, else its folder's or zip's.
std::string pack_title(const Pack& pack);
// The file of a pack's level n (1 on), in its folder.
std::string level_file(const Pack& pack, int n);
// The name records keep a pack's level n by: the same whatever folder a zip
// was unpacked into.
std::string record_name(const Pack& pack, int n);

// A pack folder or zip. A zip is unpacked into a new folder under
// `unpackRoot` (which must be private to the player), or "" for this run's
// own, unpack_root(). Every level is checked
// to be a regular file within the level loader's limit.
Pack open_pack(const std::string& path, const std::string& unpackRoot);
// Every pack in the folders, in order, sorted by name within each; at most
// MAX_PACKS. A folder that is not there is passed over.
std::vector<Pack> find_packs(const std::vector<std::string>& folders, const std::string& unpackRoot);

// Unpacks the zip into `folder` (made anew): only plain names of at most
// two parts (one folder), no "..", no links, MAX_ZIP_ENTRIES and
// MAX_ZIP_BYTES at most, counted as the bytes come out. When every name
// lies in one top folder, its contents are the pack. False with why.
bool unpack_zip(const std::string& zip, const std::string& folder, std::string& why);

// A private folder for unpacking zips for this run, removed with
// remove_unpacked(), which runs at exit too (and made again when asked for
// after that); "" with why on a failure.
std::string unpack_root(std::string& why);
void remove_unpacked();

}  // namespace packs
