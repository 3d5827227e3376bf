// Prompt texts of the game's action and pickup menus turned into touch-control labels.
#include "host/input/touchglue.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    std::vector<char> text(data, data + size);
    // The input has no terminator of its own; a zero byte inside it ends the text early.
    text.push_back('\0');
    char out[kTouchPromptMax + 8];
    // The byte at kTouchPromptMax must still be 0x55 after the call, which exposes a one-byte
    // overrun.
    std::memset(out, 0x55, sizeof out);
    FormatPromptLabel(text.data(), out);
    const size_t n = std::strlen(out);
    if (n >= size_t(kTouchPromptMax) || (unsigned char)out[kTouchPromptMax] != 0x55)
        __builtin_trap();
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so bytes from 0x80 up don't compare as below 0x20.
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c < 0x20 || c == 0x7F || c == '{' || (c >= 'a' && c <= 'z'))
            __builtin_trap();
        // Spaces must be single and inside the label: "A", two spaces, "B" traps at i = 1.
        if (c == ' ' && (i == 0 || i + 1 == n || out[i + 1] == ' '))
            __builtin_trap();
    }
    return 0;
}
