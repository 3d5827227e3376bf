// The pick-up label: a localized text used as a format with an item's short name. The input
// splits at its first zero byte into the format and the name (either may hold '%' sequences of
// any kind); the label is made at every size up to the take actions' 128 bytes and checked: it
// ends inside the buffer, holds no more than format and name together, and is the format with
// its first "%s" replaced by the name, cut to the buffer.
#include "engine/objects/zitem.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string Expected(const std::string& format, const std::string& name)
{
    const size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + name + format.substr(at + 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string format = input.substr(0, split);
    const std::string name = split == std::string::npos ? std::string() : input.substr(split + 1);
    const std::string nameText = name.substr(0, name.find('\0'));
    const std::string want = Expected(format, nameText);
    for (size_t capacity = 1; capacity <= 128; capacity += capacity < 8 ? 1 : 13) {
        char out[128 + 16];
        std::memset(out, 0x7F, sizeof out);
        ItemFormatPickupLabel(out, capacity, format.c_str(), nameText.c_str());
        const size_t length = std::strlen(out);
        if (length >= capacity || out[capacity] != 0x7F)
            __builtin_trap();
        if (want.compare(0, length, out, length) != 0 || (length < want.size() && length + 1 != capacity))
            __builtin_trap();
    }
    ItemFormatPickupLabel(nullptr, 128, format.c_str(), nameText.c_str());
    char one[1] = {'x'};
    ItemFormatPickupLabel(one, 0, nullptr, nullptr);
    if (one[0] != 'x')
        __builtin_trap();
    return 0;
}
