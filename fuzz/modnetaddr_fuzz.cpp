// The mods' destination classifier over any text: an address it allows lies in one of the
// allowed ranges and is either "localhost" or dotted decimal without any other character.
#include "host/mods/modnet.h"

#include <SDL3/SDL_stdinc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(SDL_strlen(text.c_str()));   // the classifier reads a C string
    uint32_t address = 0;
    if (!ModNetAddressAllowed(text.c_str(), &address))
        return 0;
    if (!ModNetRangeAllowed(address))
        abort();
    if (SDL_strcasecmp(text.c_str(), "localhost") == 0)
        return 0;
    if (text.size() > 15 || text.find_first_not_of("0123456789.") != std::string::npos)
        abort();
    return 0;
}
