// The navigation blocks the actor benchmarks run on, written by tests/fixtures/navblock.py from
// the source tree (KVN_SOURCE_DIR, else two folders above the executable's).
#pragma once

#include <SDL3/SDL_filesystem.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace kvnbench {

// The bytes of the block of `kind` (such as "bench200"); empty when it could not be written.
inline std::string ReadNavBlock(const char* kind)
{
    const char* source = std::getenv("KVN_SOURCE_DIR");
    const char* base = SDL_GetBasePath();
    const std::string root = source ? std::string(source) : std::string(base ? base : "./") + "../..";
    char path[] = "/tmp/kvn-navblock-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    const std::string command =
        "/usr/bin/python3 '" + root + "/tests/fixtures/navblock.py' write " + kind + " '" + path + "'";
    std::string data;
    if (std::system(command.c_str()) == 0) {
        if (FILE* f = std::fopen(path, "rb")) {
            char chunk[65536];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
                data.append(chunk, n);
            std::fclose(f);
        }
    }
    std::remove(path);
    return data;
}

}  // namespace kvnbench
