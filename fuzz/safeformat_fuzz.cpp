// The menus' safe formatter on arbitrary bytes: the first byte picks up to three arguments and
// their kinds (two bits each: number, text, float, none), the next eight bytes give the number
// and the float, the rest (up to a NUL) is the format. The text must end inside its buffer, and
// a format without '%' must come out unchanged.
#include "game/gui/menus/menuformat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9 || size > 4096)
        return 0;
    int64_t number = 0;
    std::memcpy(&number, data + 1, sizeof number);
    double real = 0.0;
    std::memcpy(&real, data + 1, sizeof real);
    const std::string format(reinterpret_cast<const char*>(data + 9), size - 9);
    SMenuFormatArg args[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        switch ((data[0] >> (2 * i)) & 3) {
        case 0: args[count++] = MenuFormatInt(number); break;
        case 1: args[count++] = MenuFormatText(format.c_str() + (format.size() > 3 ? 3 : 0)); break;
        case 2: args[count++] = MenuFormatFloat(real); break;
        default: break;
        }
    }
    char out[200];
    std::memset(out, 0x55, sizeof out);
    const size_t n = MenuFormat(out, sizeof out, format.c_str(), args, count);
    if (n >= sizeof out || out[n] != '\0' || std::strlen(out) != n)
        std::abort();
    const size_t plain = std::strlen(format.c_str());
    if (!std::memchr(format.c_str(), '%', plain) && plain < sizeof out && std::strcmp(out, format.c_str()) != 0)
        std::abort();
    return 0;
}
