// Preloaded into the installer (LD_PRELOAD), it points the symbolic link
// SWAP_LINK at SWAP_TO just before the copy is made (at the first umask(),
// which the copy's creation calls), as another process might between the
// check of a directory and the copy into it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "preload.h"

extern "C" mode_t umask(mode_t mask)
{
    static bool swapped;
    const char *link = std::getenv("SWAP_LINK"), *to = std::getenv("SWAP_TO");
    if (!swapped && link && to) {
        swapped = true;
        const std::string next = std::string(link) + ".next";
        // In one step, as rename() replaces it; a failure shows as a copy in place.
        if (symlink(to, next.c_str()) != 0 || std::rename(next.c_str(), link) != 0)
            std::perror("swapped_path");
    }
    auto call = real<mode_t (*)(mode_t)>("umask");
    return call ? call(mask) : 0;
}
