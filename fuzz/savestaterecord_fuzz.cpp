// A save state's text record read from arbitrary bytes: lines, keys, numbers and field lengths
// all come from the input.
#include "host/launcher/devtools/savestates.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDebugSaveState state;
    const bool valid = DebugStateParseRecord(reinterpret_cast<const char*>(data), size, &state);
    // Every text field stays terminated inside its buffer; a valid record has both texts.
    if (std::strlen(state.m_szName) >= sizeof(state.m_szName) || std::strlen(state.m_szLabel) >= sizeof(state.m_szLabel) ||
        std::strlen(state.m_szScene) >= sizeof(state.m_szScene) || (valid && (!state.m_szName[0] || !state.m_szScene[0])))
        __builtin_trap();
    return 0;
}
