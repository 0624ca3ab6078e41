// Share links: values that give back their bytes exactly, and every way a
// link from someone else can be bad, each refused with its reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "links.h"

namespace {

using links::Shared;

// The counter is an int because an unsigned char would wrap at 255 and the loop would not end. The
// string is built by appending, since a C string literal would stop at the first byte, NUL.
std::string all_bytes() {
    std::string s;
    for (int i = 0; i < 256; i++) s += static_cast<char>(i);
    return s;
}

// Bytes that no compressor can shrink: a value a third longer than them.
std::string noise(size_t n) {
    // The length is set first and the loop then overwrites each byte, so n = 0 gives an empty
    // string.
    std::string s(n, '\0');
    // The seed must not be zero: shifts and exclusive-ors of zero stay zero, and the noise would
    // be a run of NULs that compresses well. As the seed is fixed, noise(n) is the same on each
    // call and is the beginning of noise(n + 1). The search for the longest link below relies on
    // both.
    uint32_t x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // One step of the generator gives one byte, the lowest eight bits of its state.
        c = static_cast<char>(x & 0xff);
    }
    return s;
}

// Raw DEFLATE of the bytes at zlib's default level, as another program
// may write it.
std::string deflated(const std::string& bytes) {
    // The braces zero the structure, and deflateInit2 reads its allocator fields: null there
    // selects zlib's own allocation.
    z_stream zs{};
    // The negative window size asks for raw DEFLATE, with neither zlib's two header bytes nor its
    // checksum at the end. The decoder expects that form: the bad values below include a zlib
    // stream, which it refuses.
    EXPECT_EQ(deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound comes after the set-up because it works from the stream's own parameters. With
    // that much room a single deflate call with Z_FINISH takes all the input and ends the stream,
    // so no loop is needed.
    std::string out(deflateBound(&zs, bytes.size()), '\0');
    // zlib's input pointer may be declared without const, though deflate only reads through it.
    // The cast changes nothing in the caller's string.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // What lies past total_out is unused room. Left in, it would reach the decoder as bytes after
    // the end of the compressed data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Three bytes become four characters of six bits, highest bits first. One or two bytes left over
// become two or three characters, with no '=' padding. For example, 03 00 has the bits 000000
// 110000 0000 and gives "AwA". It is written apart from links::encode, so the tests can feed the
// decoder values that encode did not make.
std::string base64url(const std::string& bytes) {
    static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Each byte goes through unsigned char, because a plain char may be signed: 0xff would
        // become -1 and its sign bits would spoil the bytes above it.
        const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += abc[(v >> k) & 63];
    }
    // One byte left: its eight bits fill the first character and two bits of the second. The
    // second's four low bits are zero, as v holds nothing below bit 16.
    if (bytes.size() - i == 1) {
        const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
    } else if (bytes.size() - i == 2) {
        // Two bytes left: sixteen bits go into three characters, and the last one's two low bits
        // are zero. The decoder insists on such zeros, which is why "AwB" is refused below.
        const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        for (int k = 18; k >= 6; k -= 6) out += abc[(v >> k) & 63];
    }
    return out;
}

// The level that the tests of bad values, of fragments and of made links share. They compare
// against encode(LEVEL) rather than a written-out value, so its text can change without changing
// them.
const std::string LEVEL = "\"Name: Tiny\n!!!\n!!!\n!!!   +++  ?\n##############################\n";

TEST(LinkValues, GiveBackTheirBytesExactly) {
    // The lengths from none to three bytes go through every way a base64 group can end. The bytes
    // held in std::string, not in a C string, keep the NULs that some cases contain.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"one byte", "x"},
        {"two bytes", "xy"},
        {"three bytes", "xyz"},
        {"a level with CR LF line ends", "\"Comment\r\n!!!\r\n#####\r\n"},
        {"every byte value, NUL and 0xff included", all_bytes()},
        {"bytes that do not compress", noise(5000)},
        {"a long run that compresses well", std::string(100000, '#')},
    };
    for (const auto& c : cases) {
        const std::string value = links::encode(c.bytes);
        // The characters are checked before decoding, as a value must stand in a link's fragment
        // as it is: '&' and '=' part the parameters there. The cast is needed because isalnum is
        // undefined for a negative char.
        for (char ch : value)
            EXPECT_TRUE(isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_')
                << c.what << ": " << value;
        std::string back, why;
        EXPECT_TRUE(links::decode(value, links::MAX_LEVEL_BYTES, back, why)) << c.what << ": " << why;
        EXPECT_EQ(back, c.bytes) << c.what;
    }
}

// What another program writes by the documented format reads back: the
// decoder takes any raw DEFLATE stream, not only zlib's best.
TEST(LinkValues, ReadWhatOtherWritersMake) {
    // These streams come from zlib through this file's own encoder, so links::encode plays no part
    // in what the decoder is given.
    for (const std::string& bytes : {LEVEL, all_bytes(), noise(3000)}) {
        std::string back, why;
        EXPECT_TRUE(links::decode(base64url(deflated(bytes)), links::MAX_LEVEL_BYTES, back, why)) << why;
        EXPECT_EQ(back, bytes);
    }
    // The bytes are 03 00. From the lowest bit up they hold 1 for the final block, then block type
    // 1 for fixed codes, then the seven zero bits of the end code, which run on into the second
    // byte.
    EXPECT_EQ(links::encode(""), "AwA") << "the empty stream: one final fixed block with its end code";
}

TEST(LinkValues, BadValuesAreRefusedWithTheirReason) {
    const std::string good = links::encode(LEVEL);
    // Bare compressed bytes, so that cases can cut them, add to them or put a header before them,
    // and only then encode them.
    const std::string compressed = deflated(LEVEL);
    // Positions in the reasons count from 1: the '+' put in after four characters is character 5.
    // Five characters cannot be right because the one left after a group of four carries six bits,
    // less than a byte. In 0x07 the low three bits are the final flag and block type 3, which
    // DEFLATE does not define. A stored block's second length must be the complement of its first,
    // so 5 with 0 fails. Strings with NULs inside are given their length.
    const struct {
        const char* what;
        std::string value;
        const char* why;
    } cases[] = {
        {"an empty value", "", "empty"},
        {"a character of standard base64", good.substr(0, 4) + "+" + good.substr(5), "not base64url: '+' at character 5"},
        {"padding", "AwA=", "not base64url: '=' at character 4"},
        {"a space", "AwA ", "not base64url: 0x20 at character 4"},
        {"a percent escape", "Aw%4", "not base64url: '%' at character 3"},
        {"a length of 4n+1", "AwAAA", "not base64url: 5 characters is no whole number of bytes"},
        {"bits set past the last byte", "AwB", "not base64url: the last character has bits set past the last byte"},
        {"a block type that does not exist", base64url("\x07\x00"), "not DEFLATE data: invalid block type"},
        {"a stored block whose length check fails", base64url(std::string("\x01\x05\x00\x00\x00", 5) + "hello"),
         "not DEFLATE data: invalid stored block lengths"},
        {"data cut short", base64url(compressed.substr(0, compressed.size() / 2)), "the compressed data ends too soon"},
        {"no final block", base64url(std::string("\x00\x00\x00\xff\xff", 5)), "the compressed data ends too soon"},
        {"bytes after the end", base64url(compressed + "junk"), "4 bytes after the end of the compressed data"},
        {"a zlib stream, not raw DEFLATE", base64url(std::string("\x78\x9c", 2) + compressed), "not DEFLATE data"},
    };
    for (const auto& c : cases) {
        // The text left in bytes shows that a refusal clears the output, rather than leaving what
        // the caller had.
        std::string bytes = "left over", why;
        EXPECT_FALSE(links::decode(c.value, links::MAX_LEVEL_BYTES, bytes, why)) << c.what;
        // The table holds only a part of the reason, so find is used. What else the message says
        // is not pinned here.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(bytes.empty()) << c.what;
    }
}

// A few bytes can stand for a great many: inflating stops past the limit,
// and what fits the limit exactly is taken.
TEST(LinkValues, InflatingStopsAtTheLimit) {
    // Each limit is tried from both sides: 1000 bytes fit a limit of 1000 and 1001 do not. A limit
    // of 0 means no bytes at all, not "no limit", so only the empty value passes it. The runs of
    // one letter make small values for large outputs, up to 1,048,576 bytes.
    const struct {
        size_t size;
        size_t limit;
        bool ok;
    } cases[] = {
        {0, 0, true},
        {1, 0, false},
        {1000, 1000, true},
        {1001, 1000, false},
        {size_t{1} << 20, (size_t{1} << 20) - 1, false},
        {size_t{1} << 20, size_t{1} << 20, true},
    };
    for (const auto& c : cases) {
        std::string bytes, why;
        EXPECT_EQ(links::decode(links::encode(std::string(c.size, 'a')), c.limit, bytes, why), c.ok)
            << c.size << " bytes, limit " << c.limit << ": " << why;
        // A refused value leaves nothing behind, not even the bytes that were inflated before the
        // limit was met.
        EXPECT_EQ(bytes.size(), c.ok ? c.size : 0);
        if (!c.ok) {
            // rfind with position 0 looks only at the start, so this asks whether the reason
            // begins with these words. The limit that follows them differs between cases.
            EXPECT_EQ(why.rfind("inflates to more than ", 0), 0u) << why;
        }
    }
}

TEST(LinkFragments, ParametersInAnyOrder) {
    const std::string level = links::encode(LEVEL);
    const std::string demo = links::encode("demo 1\nstart 1\nframes 4\n");
    // Parameters are parted by '&', and one '#' in front is optional. An unknown one is skipped
    // whether it has a value, as "v=2" has, or not, as "x" has not, so a link may carry parameters
    // this reader does not know.
    const struct {
        const char* fragment_form;
        std::string fragment;
        bool hasDemo;
    } cases[] = {
        {"level alone", "level=" + level, false},
        {"with its '#'", "#level=" + level, false},
        {"level then demo", "level=" + level + "&demo=" + demo, true},
        {"demo then level", "#demo=" + demo + "&level=" + level, true},
        {"unknown parameters skipped", "v=2&level=" + level + "&from=mail&demo=" + demo + "&x", true},
        {"empty parameters skipped", "&&level=" + level + "&", false},
    };
    for (const auto& c : cases) {
        // A new Shared for each case, so a demo from an earlier one cannot pass for this one's.
        Shared shared;
        std::string why;
        EXPECT_TRUE(links::parse_fragment(c.fragment, shared, why)) << c.fragment_form << ": " << why;
        EXPECT_EQ(shared.level, LEVEL) << c.fragment_form;
        EXPECT_EQ(shared.hasDemo, c.hasDemo) << c.fragment_form;
        // Without a demo parameter the text stays empty. hasDemo is checked apart from it because
        // a demo may itself be empty.
        EXPECT_EQ(shared.demo, c.hasDemo ? "demo 1\nstart 1\nframes 4\n" : "") << c.fragment_form;
    }
}

TEST(LinkFragments, BadFragmentsAreRefusedWithTheirReason) {
    const std::string level = links::encode(LEVEL);
    const std::string demo = links::encode("demo 1\n");
    // A deflate bomb: the demo's limit and one byte more, in a few kilobytes.
    const std::string bomb = links::encode(std::string(links::MAX_DEMO_BYTES_INFLATED + 1, '\0'));
    // Shows that the bomb would fit a link by its length, so it is the inflated size that has to
    // stop it.
    ASSERT_LT(bomb.size(), links::MAX_LINK_CHARS);
    // Names are compared with their case, so "Level" is an unknown parameter and the link has no
    // level. "level" without '=' is the known parameter with an empty value, which is an error and
    // not skipped. A reason about a value starts with the parameter's name, then gives what decode
    // says.
    const struct {
        const char* what;
        std::string fragment;
        const char* why;
    } cases[] = {
        {"nothing", "", "no level in the link"},
        {"a demo alone", "demo=" + demo, "no level in the link"},
        {"a level named otherwise", "Level=" + level, "no level in the link"},
        {"a level with no value", "level", "level: empty"},
        {"a level given twice", "level=" + level + "&level=" + level, "level: given twice"},
        {"a demo given twice", "level=" + level + "&demo=" + demo + "&demo=" + demo, "demo: given twice"},
        {"a bad level", "level=" + level + "!", "level: not base64url: '!' at character"},
        {"a bad demo", "level=" + level + "&demo=AwB", "demo: not base64url: the last character"},
        {"a demo too large when inflated", "level=" + level + "&demo=" + bomb, "demo: inflates to more than 4 MB"},
    };
    for (const auto& c : cases) {
        Shared shared;
        // The text left in the level shows that a refusal clears it. In the cases with a bad demo
        // the level itself is good, and still none of it may come back: the caller gets the whole
        // link or nothing.
        shared.level = "left over";
        std::string why;
        EXPECT_FALSE(links::parse_fragment(c.fragment, shared, why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(shared.level.empty() && shared.demo.empty() && !shared.hasDemo) << c.what;
    }
}

// The level's limit is the level file's: 64 MB of a map inflate from a
// link, one byte more does not.
TEST(LinkFragments, LevelLimitIsTheLevelFiles) {
    // DEFLATE shrinks by about 1032 to 1 at the most, so this map's value is over 80,000
    // characters. parse_fragment takes it, though make_link stops at 8000: the limit on a link's
    // length applies to making one, and reading is bounded by the inflated size.
    std::string map(links::MAX_LEVEL_BYTES, ' ');
    Shared shared;
    std::string why;
    EXPECT_TRUE(links::parse_fragment("level=" + links::encode(map), shared, why)) << why;
    EXPECT_EQ(shared.level.size(), links::MAX_LEVEL_BYTES);
    map += ' ';
    EXPECT_FALSE(links::parse_fragment("level=" + links::encode(map), shared, why));
    EXPECT_EQ(why, "level: inflates to more than 64 MB");
}

TEST(LinkSites, OnlyAddressesThatTakeAFragment) {
    // The scheme is matched whatever its case, and a query or a missing path does no harm. A '#'
    // does, because make_link adds its own after the address. Control characters include DEL,
    // 0x7f. The bytes c3 a9 are one letter in UTF-8, and an address must be ASCII.
    const struct {
        const char* site;
        const char* why;  // nullptr: taken
    } cases[] = {
        {"http://127.0.0.1:8000/", nullptr},
        {"https://example.org/games/brakkel/", nullptr},
        {"HTTPS://example.org/index.html?classic", nullptr},
        {"http://localhost", nullptr},
        {"", "not an http:// or https:// address"},
        {"ftp://example.org/", "not an http:// or https:// address"},
        {"example.org/brakkel/", "not an http:// or https:// address"},
        {"file:///home/me/site/index.html", "not an http:// or https:// address"},
        {"javascript:alert(1)//", "not an http:// or https:// address"},
        {"http://", "names no host"},
        {"https:///path", "names no host"},
        {"http://example.org/#top", "has a fragment (#) of its own"},
        {"http://example.org/my games/", "has a space or a control character"},
        {"http://example.org/\t", "has a space or a control character"},
        {"http://example.org/\n", "has a space or a control character"},
        {"http://example.org/\x7f", "has a space or a control character"},
        {"http://example.org/sp\xc3\xa9l/", "has a character that is not ASCII"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(links::valid_site(c.site, why), c.why == nullptr) << c.site;
        // A reason is looked for only in a refusal; what why holds for a taken address is not
        // tested.
        if (c.why) {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.site << ": " << why;
        }
    }
}

TEST(LinkMaking, LinksReadBackAsTheyWereMade) {
    Shared shared;
    shared.level = LEVEL;
    std::string link, why;
    ASSERT_TRUE(links::make_link("http://127.0.0.1:8000/", shared, link, why)) << why;
    // Without a demo the link is the address, "#level=" and the value, with nothing after them.
    EXPECT_EQ(link, "http://127.0.0.1:8000/#level=" + links::encode(LEVEL));

    shared.hasDemo = true;
    shared.demo = "demo 1\nstart 1\nlevel-file tiny.txt\nframes 4\n";
    ASSERT_TRUE(links::make_link("https://example.org/?classic", shared, link, why)) << why;
    // The first '#' is the one make_link put in, since an address that has one is refused. A query
    // such as "?classic" stays before it.
    const size_t hash = link.find('#');
    ASSERT_NE(hash, std::string::npos);
    EXPECT_EQ(link.substr(0, hash), "https://example.org/?classic");
    Shared back;
    // The text handed over begins with the '#' itself, which parse_fragment accepts.
    ASSERT_TRUE(links::parse_fragment(link.substr(hash), back, why)) << why;
    EXPECT_EQ(back.level, shared.level);
    EXPECT_TRUE(back.hasDemo);
    EXPECT_EQ(back.demo, shared.demo);

    // An empty demo is still a demo.
    shared.demo.clear();
    ASSERT_TRUE(links::make_link("http://h/", shared, link, why));
    // hasDemo alone decides whether the parameter is written. The empty text encodes to "AwA", so
    // the reader finds a value there and not an empty one, which it would refuse.
    EXPECT_EQ(link, "http://h/#level=" + links::encode(LEVEL) + "&demo=AwA");
}

TEST(LinkMaking, TooLongOrBadAddressIsRefused) {
    const std::string site = "http://127.0.0.1:8000/";
    // The characters left for the level's value. The address has 22 and "#level=" has 7, so 8000
    // leaves 7971.
    const size_t room = links::MAX_LINK_CHARS - site.size() - std::string("#level=").size();
    // The most noise whose link fits: 8000 characters are taken, 8001 not.
    const auto length = [](size_t n) { return links::encode(noise(n)).size(); };
    // Base64 gives four characters for three bytes, so the search starts at three quarters of the
    // room, 5978 bytes. DEFLATE adds a little to noise, so the first loop steps down to a size
    // that fits and the second makes sure that one byte more would not.
    size_t fits = room * 3 / 4;
    while (length(fits) > room) fits--;
    while (length(fits + 1) <= room) fits++;
    Shared shared;
    std::string link, why;
    shared.level = noise(fits);
    ASSERT_TRUE(links::make_link(site, shared, link, why)) << why;
    // A value is never 4n+1 characters long, so a byte more can add two characters at once. The
    // fullest link may therefore end one character short of the limit.
    EXPECT_GE(link.size(), links::MAX_LINK_CHARS - 1);

    // The table is built while link still holds the longest link that fits, and the second case's
    // expected length needs that; the loop below empties it. The 7 is the length of "#level=" and
    // the 6 that of "&demo=". The reason gives the length the link would have had.
    const struct {
        const char* what;
        size_t level;
        size_t demo;  // 0: none
        std::string why;
    } cases[] = {
        {"a level one byte too long", fits + 1, 0,
         "too long for a link: " + std::to_string(site.size() + 7 + length(fits + 1)) + " characters, at most 8000"},
        {"a level that fits, with a demo", fits, 100,
         "too long for a link: " + std::to_string(link.size() + 6 + length(100)) + " characters, at most 8000"},
    };
    for (const auto& c : cases) {
        // The noise is made anew from its length and equals what the search measured, so the
        // expected character counts hold exactly.
        shared.level = noise(c.level);
        shared.hasDemo = c.demo > 0;
        shared.demo = noise(c.demo);
        EXPECT_FALSE(links::make_link(site, shared, link, why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_TRUE(link.empty()) << c.what;
    }

    // Start again from an empty Shared, so that length cannot be what is refused. The address's
    // reason comes through without a prefix.
    shared = Shared{};
    EXPECT_FALSE(links::make_link("http://example.org/#top", shared, link, why));
    EXPECT_EQ(why, "has a fragment (#) of its own");
}

}  // namespace
