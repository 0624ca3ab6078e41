// Share links: a level, and a demo of it, in the address of the game's page.
//
//     http://127.0.0.1:8000/#level=VALUE&demo=VALUE
//
// A VALUE is a file's bytes compressed with raw DEFLATE (RFC 1951, no zlib
// or gzip header) and written in base64url without padding (RFC 4648,
// section 5). docs/levels.md gives the format to those who make links
// elsewhere.
//
// A link comes from anyone, so reading one is reading untrusted bytes: a
// value that is not base64url, not DEFLATE, followed by more bytes, or that
// inflates to more than the file it stands for may be, is refused with a
// reason. No SDL here: the command line and the editor make links with it.
#pragma once

#include <cstddef>
#include <string>

#include "brakkel.h"
#include "demo.h"

namespace links {

// The longest link made: longer ones are cut by some browsers, chat
// programs and mail, and a cut link gives nothing back.
constexpr size_t MAX_LINK_CHARS = 8000;

// The most a link's level and demo inflate to: the limits of the files.
constexpr size_t MAX_LEVEL_BYTES = MAX_LEVEL_FILE_BYTES;
constexpr size_t MAX_DEMO_BYTES_INFLATED = MAX_DEMO_BYTES;

// What a link carries.
struct Shared {
    std::string level;
    bool hasDemo = false;
    std::string demo;
};

// The bytes as a value: raw DEFLATE at zlib's best compression, then
// base64url without padding.
std::string encode(const std::string& bytes);

// A value back to its bytes, at most `limit` of them; false with the reason
// in `why`, and no bytes, when the value is not one.
bool decode(const std::string& value, size_t limit, std::string& bytes, std::string& why);

// The fragment, "level=...&demo=..." with or without its '#': parameters in
// any order, unknown ones skipped, the level needed and the demo not, each
// at most once.
bool parse_fragment(const std::string& fragment, Shared& shared, std::string& why);

// Whether the page address can take a fragment: http or https, a host, no
// fragment of its own, nothing but printable ASCII.
bool valid_site(const std::string& site, std::string& why);

// The link to what is shared on the page at `site`; false with the reason
// (a bad address, or a link longer than MAX_LINK_CHARS) otherwise.
bool make_link(const std::string& site, const Shared& shared, std::string& link, std::string& why);

}  // namespace links
