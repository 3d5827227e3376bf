// The script message names and ids. Compiled scripts test incoming messages by number, so the
// messages they define have fixed ids (2048 to 2878, without gaps) and fixed body sizes in the
// scripts' 32-bit layout. The names live in a trie: each node has a text of candidate characters
// and, per character, an entry {child node, shared suffix (1-based, 0 none), message id (0 none)}.
#pragma once

#include <cstdint>

struct ScriptMsgEntry {
    uint16_t m_nChild;   // 0: the name ends here or nowhere
    uint16_t m_nSuffix;  // the text the name must continue with, 1-based into the suffix table
    uint16_t m_nId;      // the id of a name that ends after the suffix
};

struct ScriptMsgNode {
    const char* m_pChars;  // one candidate character per entry
    const ScriptMsgEntry* m_pEntries;
    uint32_t m_lCount;
};

// The built-in tables (made by the build from scriptmessages.tsv).
extern const ScriptMsgNode ZScriptC_ZMessages[];
extern const uint32_t ZScriptC_ZMessageCount;
extern const char* const Uniques[];
extern const uint32_t UniqueCount;
extern const uint16_t g_aScriptMessageSizes[];
extern const uint32_t g_lScriptMessageCount;

enum : unsigned short { kScriptMsgFirst = 2048 };

// The id of an exact message name in the given tables, or 0. Reads the name only up to its end.
unsigned short ScriptMessageLookup(const ScriptMsgNode* nodes, uint32_t nodeCount, const char* const* suffixes,
                                   uint32_t suffixCount, const char* name);

// The body size of a script message in bytes; -1 for ids outside the script messages (engine
// messages have no size here).
int GetMessageBodySize(unsigned short id);
