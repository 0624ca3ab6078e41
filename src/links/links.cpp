// Share links: zlib's raw DEFLATE, base64url, and the fragment's parameters.
#include "links.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "files.h"

namespace links {

namespace {

// A character's place here is its value, and sextet holds the same mapping in reverse: change one
// without the other and links no longer read back.
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int WINDOW_BITS = -15;  // negative: raw DEFLATE, no header or check value
constexpr int MEM_LEVEL = 9;
constexpr size_t CHUNK = size_t{64} << 10;

// Gives -1 for whatever to_base64url never writes, which includes '=' padding and the '+' and '/'
// of plain base64.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// A space, a control character or a byte from 0x7f up is shown in hex, so that the message stays
// readable: a space comes out as 0x20.
std::string shown(unsigned char c) {
    char buf[8];
    if (c > ' ' && c < 0x7f) std::snprintf(buf, sizeof buf, "'%c'", c);
    else std::snprintf(buf, sizeof buf, "0x%02x", c);
    return buf;
}

// Bits queue up in `bits` and leave six at a time from the top; `have` counts those still waiting.
// The single byte 0xff gives 63, '_', then its last two bits filled up with zeros, 110000 = 48,
// 'w': "_w".
std::string to_base64url(const std::string& bytes) {
    std::string text;
    // 4/3 of the size rounded up, the exact length without padding: 1 byte takes 2 characters, 2
    // take 3, 3 take 4.
    text.reserve((bytes.size() * 4 + 2) / 3);
    unsigned bits = 0;
    int have = 0;
    for (unsigned char c : bytes) {
        bits = ((bits << 8) | c) & 0xffff;
        have += 8;
        while (have >= 6) {
            have -= 6;
            text += ALPHABET[(bits >> have) & 63];
        }
    }
    if (have > 0) text += ALPHABET[(bits << (6 - have)) & 63];
    return text;
}

bool from_base64url(const std::string& text, std::string& bytes, std::string& why) {
    // 4n + 1 characters hold 6 bits past the last whole byte: no writer
    // makes that.
    if (text.size() % 4 == 1) {
        why = "not base64url: " + std::to_string(text.size()) + " characters is no whole number of bytes";
        return false;
    }
    bytes.clear();
    bytes.reserve(text.size() * 3 / 4);
    unsigned bits = 0;
    int have = 0;
    for (size_t i = 0; i < text.size(); i++) {
        const int value = sextet(static_cast<unsigned char>(text[i]));
        if (value < 0) {
            why = "not base64url: " + shown(static_cast<unsigned char>(text[i])) + " at character " +
                  std::to_string(i + 1);
            return false;
        }
        // At most 6 bits wait from before, so 12 are in use and the mask drops only bits already
        // written out.
        bits = ((bits << 6) | static_cast<unsigned>(value)) & 0xffff;
        have += 6;
        if (have >= 8) {
            have -= 8;
            bytes += static_cast<char>((bits >> have) & 0xff);
        }
    }
    // The bits of the last character past the last byte are 0 in a value
    // written by the encoder: one text for one file.
    if (have > 0 && (bits & ((1u << have) - 1)) != 0) {
        // "_w" is 0xff, but "_x" ends in 49, 110001, whose low four bits are 0001: it would give
        // the same byte, so it is refused.
        why = "not base64url: the last character has bits set past the last byte";
        return false;
    }
    return true;
}

std::string deflate_raw(const std::string& bytes) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, WINDOW_BITS, MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return "";
    // The bound depends on the level, window and memory settings, so it is asked for after
    // deflateInit2.
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    // The bound is enough for one call to finish the stream.
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Ends the zlib stream on each way out of inflate_raw, and only if it was started. It is not
// copied because zlib's inner state belongs to this one z_stream, and two owners would free it
// twice.
struct Inflater {
    z_stream zs{};
    bool open = false;
    Inflater() { open = inflateInit2(&zs, WINDOW_BITS) == Z_OK; }
    ~Inflater() {
        if (open) inflateEnd(&zs);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

// At most `limit` bytes come out: the output never grows past limit + 1, so
// a few bytes that inflate to gigabytes cost no more than the limit.
bool inflate_raw(const std::string& compressed, size_t limit, std::string& bytes, std::string& why) {
    Inflater in;
    if (!in.open) {
        why = "zlib could not start";
        return false;
    }
    // avail_in is 32 bits wide: a longer size would be cut by the cast below, and only part of the
    // input read.
    if (compressed.size() > UINT32_MAX) {
        why = "too long";
        return false;
    }
    z_stream& zs = in.zs;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    bytes.clear();
    size_t have = 0;
    for (;;) {
        // More room is made only once the last call filled what there was, so inflate is never
        // called with no room for output.
        if (have == bytes.size()) {
            if (have > limit) {
                why = "inflates to more than " + files::size_text(limit);
                return false;
            }
            // With a limit of 100 the buffer stops at 101: a file of exactly 100 bytes still
            // leaves room to reach the stream's end, while a 101st byte proves it too long.
            bytes.resize(std::min(have + CHUNK, limit + 1));
        }
        // Set again on each pass, since the resize may have moved the buffer.
        zs.next_out = reinterpret_cast<Bytef*>(&bytes[have]);
        zs.avail_out = static_cast<uInt>(bytes.size() - have);
        const int result = inflate(&zs, Z_NO_FLUSH);
        have = bytes.size() - zs.avail_out;
        if (result == Z_STREAM_END) break;
        if (result == Z_OK) continue;
        // There is always room for output here, so no progress with no input left means the stream
        // was cut short.
        if (result == Z_BUF_ERROR && zs.avail_in == 0) {
            why = "the compressed data ends too soon";
            return false;
        }
        if (result == Z_MEM_ERROR) {
            why = "out of memory";
            return false;
        }
        why = std::string("not DEFLATE data: ") + (zs.msg ? zs.msg : "zlib says no");
        return false;
    }
    // The stream can end in the very call that writes byte limit + 1, and the loop is then left
    // before its own check.
    if (have > limit) {
        why = "inflates to more than " + files::size_text(limit);
        return false;
    }
    // DEFLATE marks its own end, so whatever input is left is not part of the file.
    if (zs.avail_in != 0) {
        why = std::to_string(zs.avail_in) + " bytes after the end of the compressed data";
        return false;
    }
    bytes.resize(have);
    return true;
}

bool decode_parameter(const std::string& name, const std::string& value, size_t limit, bool& seen,
                      std::string& bytes, std::string& why) {
    if (seen) {
        why = name + ": given twice";
        return false;
    }
    // Set before decoding, so it means "was given", not "was good". For the demo this is
    // shared.hasDemo, which parse_fragment resets on a failure.
    seen = true;
    if (!decode(value, limit, bytes, why)) {
        why = name + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

std::string encode(const std::string& bytes) { return to_base64url(deflate_raw(bytes)); }

bool decode(const std::string& value, size_t limit, std::string& bytes, std::string& why) {
    std::string compressed;
    bool ok = false;
    // Even an empty file deflates to a few bytes, so an empty value stands for no file at all.
    if (value.empty())
        why = "empty";
    else
        ok = from_base64url(value, compressed, why) && inflate_raw(compressed, limit, bytes, why);
    // inflate_raw may have written part of the output before it failed.
    if (!ok) bytes.clear();
    return ok;
}

bool parse_fragment(const std::string& fragment, Shared& shared, std::string& why) {
    shared = Shared{};
    bool hasLevel = false;
    size_t start = !fragment.empty() && fragment[0] == '#' ? 1 : 0;
    // In "level=A&demo=B", 14 characters, the parts start at 0 and 8, then start becomes 15 and
    // the loop ends. An empty part, as after a last '&', matches no name and is skipped.
    while (start <= fragment.size()) {
        size_t end = fragment.find('&', start);
        if (end == std::string::npos) end = fragment.size();
        const std::string part = fragment.substr(start, end - start);
        start = end + 1;
        const size_t equals = part.find('=');
        const std::string name = part.substr(0, equals);
        // "level" without '=' gets an empty value, which decode refuses.
        const std::string value = equals == std::string::npos ? "" : part.substr(equals + 1);
        bool ok = true;
        if (name == "level")
            ok = decode_parameter(name, value, MAX_LEVEL_BYTES, hasLevel, shared.level, why);
        else if (name == "demo")
            ok = decode_parameter(name, value, MAX_DEMO_BYTES_INFLATED, shared.hasDemo, shared.demo, why);
        if (!ok) {
            shared = Shared{};
            return false;
        }
    }
    if (!hasLevel) {
        shared = Shared{};
        why = "no level in the link";
        return false;
    }
    return true;
}

bool valid_site(const std::string& site, std::string& why) {
    for (unsigned char c : site) {
        if (c <= ' ' || c == 0x7f) {
            why = "has a space or a control character";
            return false;
        }
        if (c >= 0x80) {
            why = "has a character that is not ASCII (write it %-encoded)";
            return false;
        }
    }
    std::string lower = site;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    size_t host = 0;
    // The two differ at the fifth character, so at most one matches; host is then 7 or 8, where
    // the host name begins, and 0 means neither did.
    for (const char* scheme : {"http://", "https://"}) {
        const std::string s = scheme;
        if (lower.compare(0, s.size(), s) == 0) host = s.size();
    }
    if (host == 0) {
        why = "not an http:// or https:// address";
        return false;
    }
    if (host == site.size() || site[host] == '/' || site[host] == '?') {
        why = "names no host";
        return false;
    }
    if (site.find('#') != std::string::npos) {
        why = "has a fragment (#) of its own";
        return false;
    }
    return true;
}

bool make_link(const std::string& site, const Shared& shared, std::string& link, std::string& why) {
    link.clear();
    if (!valid_site(site, why)) return false;
    // The value needs no escaping: base64url has no '#', '&' or '='.
    std::string made = site + "#level=" + encode(shared.level);
    if (shared.hasDemo) made += "&demo=" + encode(shared.demo);
    // The whole address counts, so a longer site leaves less room for the level and demo.
    if (made.size() > MAX_LINK_CHARS) {
        why = "too long for a link: " + std::to_string(made.size()) + " characters, at most " +
              std::to_string(MAX_LINK_CHARS);
        return false;
    }
    link = made;
    return true;
}

}  // namespace links
