// Name lookups of the script host from arbitrary text: the built-in message-name table and the
// native interface table's lookup by name. The name is copied into storage of exactly its own
// length, so any read past its end is caught.
#include "engine/script/scriptcall.h"
#include "engine/script/scriptmessages.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    char* name = static_cast<char*>(std::malloc(size + 1));
    if (!name)
        return 0;
    std::memcpy(name, data, size);
    name[size] = '\0';

    unsigned short id = ScriptMessageLookup(&ZScriptC_ZMessages, Uniques, name);
    if (id != 0) {
        // Only exact list names have ids: lower case, within the script range, with a size.
        if (id < kScriptMsgFirst || GetMessageBodySize(id) < 0)
            std::abort();
        for (const char* p = name; *p; ++p) {
            if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_'))
                std::abort();
        }
    }
    const ScriptInterface* row = ScriptFindInterface(name);
    if (row && SDL_strcasecmp(row->m_pName, name) != 0)
        std::abort();
    if (!row && size == std::strlen(name) && size > 0) {
        for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
            if (SDL_strcasecmp(g_aScriptInterfaces[i].m_pName, name) == 0)
                std::abort();
        }
    }
    std::free(name);
    return 0;
}
