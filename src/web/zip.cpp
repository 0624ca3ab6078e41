// Packs in the browser: the page unpacks a zip that is opened into a pack
// folder before the game sees it, so the game itself unpacks none. Its
// packs are folders in the page's storage; a private folder is the page's.
#include "packs.h"

namespace packs {

bool unpack_zip(const std::string&, const std::string&, std::string& why) {
    why = "a zip is opened through the page's Open button";
    return false;
}

std::string unpack_root(std::string&) { return "/tmp"; }

void remove_unpacked() {}

}  // namespace packs
