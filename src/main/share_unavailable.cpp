// Share links in a build without src/links (and its zlib): the options are
// taken, and making a link says why there is none.
#include <cstdio>

#include "share.h"

namespace {
constexpr const char* NO_LINKS = "this build of the game makes no share links (it has no zlib)";
}  // namespace

std::string share_site(const Options& options) { return options.site.empty() ? DEFAULT_SITE : options.site; }

int print_share_link(const Options& options) {
    std::fprintf(stderr, "brakkel: --share-link %s: %s\n", options.shareLink.c_str(), NO_LINKS);
    return EXIT_USAGE;
}

bool make_level_link(const std::string&, const std::string&, std::string& link, std::string& why) {
    link.clear();
    why = NO_LINKS;
    return false;
}
