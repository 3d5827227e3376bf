// The script message names and ids. Compiled scripts test incoming messages by number, so the
// messages they define have fixed ids (2048 to 2878, without gaps) and fixed body sizes in the
// scripts' 32-bit layout. The names are found through a hash table of their indexes (open
// addressing, linear probing); the names themselves stand in id order.
#pragma once

#include <cstdint>

struct ScriptMsgTable {
    const uint16_t* m_pSlots;  // 1 + the index of a name, 0 for an empty slot
    uint32_t m_lSlotMask;      // slot count - 1 (a power of two)
    uint16_t m_nFirstId;       // the id of the first name
    uint32_t m_lNameCount;
};

// The built-in tables (made by the build from scriptmessages.tsv): the slots and the names.
extern const ScriptMsgTable ZScriptC_ZMessages;
extern const char* const Uniques[];
extern const uint16_t g_aScriptMessageSizes[];
extern const uint32_t g_lScriptMessageCount;

enum : unsigned short { kScriptMsgFirst = 2048 };

// The id of an exact message name in the given tables, or 0. Reads the name only up to its end.
unsigned short ScriptMessageLookup(const ScriptMsgTable* messages, const char* const* uniques, const char* name);

// The body size of a script message in bytes; -1 for ids outside the script messages (engine
// messages have no size here).
int GetMessageBodySize(unsigned short id);
