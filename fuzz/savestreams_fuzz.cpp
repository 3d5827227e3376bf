// The streams a saved game is restored from: a profile document from the input at the pending
// load path, opened under a name from the input's first line ("kvnprofile:..." or a card file),
// and read to its end in pieces.
#include "fuzz/fuzzdispatch.h"
#include "game/campaign/saves/profilefile.h"
#include "game/campaign/saves/savestreams.h"
#include "host/userdir.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool Setup()
{
    const char* dir = FuzzTempFolder();
    if (!dir)
        return false;
    UserSetRoot(dir);
    SaveProfilePath("fuzz", s_szPendingLoadPath);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bReady = Setup();
    if (!s_bReady || size > (1u << 20))
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t line = input.find('\n');
    const std::string name = input.substr(0, line == std::string::npos ? size : line);
    const std::string doc = line == std::string::npos ? std::string() : input.substr(line + 1);
    SDL_SaveFile(s_szPendingLoadPath, doc.data(), doc.size());
    ZLoadGameInfoPS2 info;
    IInputStream* in = info.CreateStream(name.c_str());
    if (!in)
        __builtin_trap();
    char buffer[4096];
    uint64_t total = 0;
    for (long n; (n = in->Read(buffer, sizeof buffer)) > 0;) {
        total += uint64_t(n);
        if (total > kProfileBlockMax)
            __builtin_trap();
    }
    delete in;
    return 0;
}
