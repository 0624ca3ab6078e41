// Reading and saving files that come from outside: levels, demos, scripts,
// and what the game and the editor save. No SDL here: the engine, the tools,
// the editor and the game share it.
//
// Reading takes regular files only, and at most a stated size: a directory,
// a named pipe or a device is refused before a byte is read, so that a name
// can neither block the reader nor make it read without end.
//
// Saving never leaves a half-written file: the bytes go to a new temporary
// file beside the target, which is synced and then renamed over it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace files {

struct ReadResult {
    bool ok = false;
    bool missing = false;  // there is no file of that name
    std::string why;       // when not ok: "is a directory", "No such file or directory", ...
};

// The whole file, if it is a regular file of at most `limit` bytes.
ReadResult read_file(const std::string& path, size_t limit, std::string& bytes);
// Its first `limit` bytes at most: for readers that stop after so many
// lines anyway.
ReadResult read_file_start(const std::string& path, size_t limit, std::string& bytes);
// Whether read_file would take the file, without reading it: for a name
// given now and read later.
ReadResult check_file(const std::string& path, size_t limit);
// Whether the name is a regular file now (a symlink to one counts).
bool is_regular_file(const std::string& path);

// "1 MB", "64 MB" or "4,000 bytes": a limit as a message says it.
std::string size_text(size_t bytes);

// A save under way: a temporary file beside the target, open for writing.
// Destroyed before `finish_save`, it removes the temporary and the target
// keeps its old bytes.
struct PendingSave {
    int fd = -1;
    std::string target;     // the file to replace, a symlink followed to the file it names
    std::string temporary;  // "" once renamed or removed
    PendingSave() = default;
    PendingSave(const PendingSave&) = delete;
    PendingSave& operator=(const PendingSave&) = delete;
    ~PendingSave();
};

// Refuses a target that is not a regular file or is read-only, and a folder
// where no file can be made; `why` then says which, in a few words.
bool begin_save(const std::string& path, PendingSave& save, std::string& why);
bool write_save(PendingSave& save, const char* data, size_t size, std::string& why);
// Syncs and closes the temporary, renames it over the target and syncs the
// folder. On a failure the temporary is gone and the target is as it was.
bool finish_save(PendingSave& save, std::string& why);
void abandon_save(PendingSave& save);

// All three steps, for bytes already in memory.
bool save_file(const std::string& path, const std::string& bytes, std::string& why);

// The names a save of `target` may give its temporary, in the order it
// tries them; the process's id is part of each.
std::string temporary_name(const std::string& target, int attempt);
constexpr int TEMPORARY_ATTEMPTS = 100;

}  // namespace files
