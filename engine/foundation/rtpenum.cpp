/*
 * Translates between enumerator names and values by a linear search of the item chain, where the
 * first match wins.
 */
#include "engine/foundation/rtpenum.h"

#include <cstring>

unsigned ZEnumInfo::FindItem(const char* name, unsigned fallback) const
{
    if (!name) {
        return fallback;
    }
    for (const ZEnumItem* item = m_pFirst; item; item = item->m_pNext) {
        if (item->m_pName && std::strcmp(item->m_pName, name) == 0) {
            return static_cast<unsigned>(item->m_lValue);
        }
    }
    return fallback;
}

unsigned ZEnumInfo::FindItem(const char* text, unsigned length, unsigned fallback) const
{
    if (!text) {
        return fallback;
    }
    for (const ZEnumItem* item = m_pFirst; item; item = item->m_pNext) {
        // The length test comes first so that memcmp stays inside the name and a mere prefix
        // fails: "Red" with length 3 does not match an item named "RedBlue".
        if (item->m_pName && std::strlen(item->m_pName) == length && std::memcmp(item->m_pName, text, length) == 0) {
            return static_cast<unsigned>(item->m_lValue);
        }
    }
    return fallback;
}

const char* ZEnumInfo::FindItem(unsigned value) const
{
    for (const ZEnumItem* item = m_pFirst; item; item = item->m_pNext) {
        // When two enumerators share a value, the one declared later is found, because the chain
        // starts at the last declaration.
        if (static_cast<unsigned>(item->m_lValue) == value) {
            return item->m_pName;
        }
    }
    return nullptr;
}
