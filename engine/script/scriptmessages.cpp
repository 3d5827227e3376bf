#include "engine/script/scriptmessages.h"

#include <cstring>

unsigned short ScriptMessageLookup(const ScriptMsgNode* nodes, uint32_t nodeCount, const char* const* suffixes,
                                   uint32_t suffixCount, const char* name)
{
    if (!nodes || nodeCount == 0 || !name)
        return 0;
    const char* p = name;
    uint32_t node = 0;
    for (;;) {
        char c = *p;
        if (c == '\0')
            return 0;
        const ScriptMsgNode& n = nodes[node];
        const char* at = static_cast<const char*>(std::memchr(n.m_pChars, c, n.m_lCount));
        if (!at)
            return 0;
        const ScriptMsgEntry& e = n.m_pEntries[at - n.m_pChars];
        ++p;
        if (e.m_nSuffix) {
            if (e.m_nSuffix > suffixCount)
                return 0;
            // Stops at the first difference, the name's end included: nothing past it is read.
            for (const char* s = suffixes[e.m_nSuffix - 1]; *s; ++s, ++p) {
                if (*p != *s)
                    return 0;
            }
        }
        if (e.m_nId && *p == '\0')
            return e.m_nId;
        if (e.m_nChild == 0 || e.m_nChild >= nodeCount)
            return 0;
        node = e.m_nChild;
    }
}

int GetMessageBodySize(unsigned short id)
{
    if (id < kScriptMsgFirst || id - kScriptMsgFirst >= g_lScriptMessageCount)
        return -1;
    return g_aScriptMessageSizes[id - kScriptMsgFirst];
}
