// Helpers for the fuzz targets that run the game's own file readers: those
// read fixed names from the current directory, so each target works in a
// private temporary directory of its own and writes the file there before
// every run.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef BRAKKEL_DATA_DIR
#define BRAKKEL_DATA_DIR "data"
#endif

[[noreturn]] inline void fuzz_fail(const char* what, const char* why) {
    std::fprintf(stderr, "fuzz set-up: %s failed: %s\n", what, why ? why : "");
    std::abort();
}

inline std::vector<std::string>& fuzz_created_files() {
    static std::vector<std::string> files;
    return files;
}

inline std::string& fuzz_directory() {
    static std::string dir;
    return dir;
}

inline void fuzz_leave_private_directory() {
    for (const std::string& f : fuzz_created_files()) unlink(f.c_str());
    if (!fuzz_directory().empty()) rmdir(fuzz_directory().c_str());
}

// A crash's findings are written while the target is in its own directory:
// relative paths among the arguments (corpus directories, input files and
// the flags that name files) are made absolute first, and
// findings go to the directory the fuzzer was started in unless a prefix is
// given.
inline void fuzz_absolute_arguments(int* argc, char*** argv, const std::string& cwd) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    static const char* const pathFlags[] = {
        "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=",
        "-features_dir=", "-mutation_graph_file=",
    };
    auto absolute = [&](const std::string& path) {
        return path.empty() || path[0] == '/' ? path : cwd + "/" + path;
    };
    bool prefixGiven = false;
    for (int i = 0; i < *argc; i++) {
        std::string a = (*argv)[i];
        if (i == 0) {
        } else if (a[0] != '-') {
            a = absolute(a);
        } else {
            for (const char* flag : pathFlags) {
                const std::string f = flag;
                if (a.compare(0, f.size(), f) == 0) {
                    a = f + absolute(a.substr(f.size()));
                    if (f == "-artifact_prefix=" || f == "-exact_artifact_path=") prefixGiven = true;
                }
            }
        }
        args.push_back(a);
    }
    if (!prefixGiven) args.push_back("-artifact_prefix=" + cwd + "/");
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
}

inline int& fuzz_home_directory() {
    static int fd = -1;
    return fd;
}

// A fresh directory under TMPDIR (or /tmp), removed at exit with what the
// target put there; each run works in it (FuzzRunDirectory). Standard input
// comes from /dev/null, so that a file name such as /dev/stdin cannot block
// a run.
inline void fuzz_enter_private_directory(int* argc, char*** argv, const char* prefix) {
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size())) fuzz_fail("getcwd", "");
    fuzz_absolute_arguments(argc, argv, cwd.data());
    fuzz_home_directory() = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fuzz_home_directory() < 0) fuzz_fail("open", ".");
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) fuzz_fail("mkdtemp", pattern.c_str());
    fuzz_directory() = name.data();
    if (!std::freopen("/dev/null", "r", stdin)) fuzz_fail("freopen", "/dev/null");
    // Both lists exist before the handler is registered, so they outlive it.
    fuzz_created_files().reserve(8);
    std::atexit(fuzz_leave_private_directory);
}

// The private directory is the current one while this lives. The fuzzer
// itself runs in the directory it was started in: merging, -jobs and -fork
// start the program again by a name that may be relative to it.
class FuzzRunDirectory {
public:
    FuzzRunDirectory() {
        if (chdir(fuzz_directory().c_str()) != 0) fuzz_fail("chdir", fuzz_directory().c_str());
    }
    ~FuzzRunDirectory() {
        if (fchdir(fuzz_home_directory()) != 0) fuzz_fail("fchdir", "the starting directory");
    }
    FuzzRunDirectory(const FuzzRunDirectory&) = delete;
    FuzzRunDirectory& operator=(const FuzzRunDirectory&) = delete;
};

// Writes a file in the private directory; it is removed at exit.
inline void fuzz_write_file(const char* name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) fuzz_fail("fopen", name);
    if (size && std::fwrite(data, 1, size, f) != size) fuzz_fail("fwrite", name);
    if (std::fclose(f) != 0) fuzz_fail("fclose", name);
    const std::string path = fuzz_directory() + "/" + name;
    std::vector<std::string>& files = fuzz_created_files();
    for (const std::string& known : files)
        if (known == path) return;
    files.push_back(path);
}

inline bool fuzz_readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

inline std::string fuzz_data_path(const char* name) {
    return std::string(BRAKKEL_DATA_DIR) + "/" + name;
}

// The game's own font when its data has been made, else a font that Debian
// installs with the SDL_ttf and fontconfig packages.
inline std::string fuzz_find_font() {
    const std::string candidates[] = {
        fuzz_data_path("Arial.ttf"),
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const std::string& c : candidates)
        if (fuzz_readable(c)) return c;
    fuzz_fail("finding a font", "none of the known fonts is there");
}
