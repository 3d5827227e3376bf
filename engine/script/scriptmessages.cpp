#include "engine/script/scriptmessages.h"

#include <cstring>

unsigned short ScriptMessageLookup(const ScriptMsgTable* messages, const char* const* uniques, const char* name)
{
    if (!messages || !messages->m_pSlots || !uniques || !name || !*name)
        return 0;
    // The build computes the same hash (scriptgen.py): h = h * 31 + byte, in 32 bits.
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        h = h * 31u + *p;
    const uint32_t mask = messages->m_lSlotMask;
    for (uint32_t slot = (h ^ (h >> 15)) & mask, probes = 0; probes <= mask; slot = (slot + 1) & mask, ++probes) {
        const uint32_t entry = messages->m_pSlots[slot];
        if (entry == 0 || entry > messages->m_lNameCount)
            return 0;
        // strcmp stops at the first difference or at the end of either text.
        if (std::strcmp(uniques[entry - 1], name) == 0)
            return static_cast<unsigned short>(messages->m_nFirstId + entry - 1);
    }
    return 0;
}

int GetMessageBodySize(unsigned short id)
{
    if (id < kScriptMsgFirst || id - kScriptMsgFirst >= g_lScriptMessageCount)
        return -1;
    return g_aScriptMessageSizes[id - kScriptMsgFirst];
}
