// Share links: --share-link, --share-demo and --site, and the editor's
// Share, through src/links.
#include "share.h"

#include <cstdio>
#include <cstdlib>

#include "demo.h"
#include "files.h"
#include "links.h"

namespace {

// Turns a level file, with or without a demo, into a link on standard output. print_share_link
// settles the site, gathers the bytes in one links::Shared, has check_demo match the demo to the
// level, and leaves the link itself to links::make_link. Failures on that path end the process
// here, so the code after a call to this function can rely on its input. make_level_link returns
// false with the reason instead, so its caller keeps running.
[[noreturn]] void refuse(const char* option, const std::string& what, const std::string& why) {
    std::fprintf(stderr, "brakkel: %s %s: %s\n", option, what.c_str(), why.c_str());
    std::exit(EXIT_USAGE);
}

// A demo in a link plays the level of the link: it must be a demo, recorded
// with --level-file on these very bytes.
void check_demo(const Options& options, const std::string& text) {
    Demo demo;
    std::string why;
    if (!parse_demo(text, demo, why)) refuse("--share-demo", options.shareDemo, why);
    if (demo.levelFile.empty())
        refuse("--share-demo", options.shareDemo,
               "recorded on the game's levels; a link's demo is recorded with --level-file");
    const std::string hash = file_hash(options.shareLink);
    // One level entry with a different hash is enough to refuse the whole demo.
    for (const DemoLevel& l : demo.levels)
        if (l.hash != hash)
            refuse("--share-demo", options.shareDemo,
                   "recorded on another level (hash " + l.hash + ", " + options.shareLink + " has " + hash + ")");
}

}  // namespace

std::string share_site(const Options& options) {
    if (options.site.empty()) return DEFAULT_SITE;
    std::string why;
    if (!links::valid_site(options.site, why)) refuse("--site", options.site, why);
    return options.site;
}

int print_share_link(const Options& options) {
    const std::string site = share_site(options);
    links::Shared shared;
    files::ReadResult read = files::read_file(options.shareLink, MAX_LEVEL_FILE_BYTES, shared.level);
    if (!read.ok) refuse("--share-link", options.shareLink, read.why);
    if (!options.shareDemo.empty()) {
        read = files::read_file(options.shareDemo, MAX_DEMO_BYTES, shared.demo);
        if (!read.ok) refuse("--share-demo", options.shareDemo, read.why);
        check_demo(options, shared.demo);
        // Set only once the demo has been read and has passed its check.
        shared.hasDemo = true;
    }
    std::string link, why;
    if (!links::make_link(site, shared, link, why)) refuse("--share-link", options.shareLink, why);
    std::printf("%s\n", link.c_str());
    // printf may only fill the buffer, so a full disk can first show at the flush; ferror also
    // catches an earlier failed write.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : EXIT_IO_ERROR;
}

bool make_level_link(const std::string& site, const std::string& level, std::string& link, std::string& why) {
    links::Shared shared;
    shared.level = level;
    return links::make_link(site, shared, link, why);
}
