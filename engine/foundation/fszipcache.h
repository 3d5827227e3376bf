// CFastLookupFileCache_t: the ZIP reader's name cache: a case-insensitive map from a member
// name (with '/' separators) to the member's record, plus the list of all records for freeing.
#pragma once

#include "engine/foundation/fszip.h"

class CFastLookup2;

class CFastLookupFileCache_t {
public:
    CFastLookupFileCache_t();
    ~CFastLookupFileCache_t();
    CFastLookupFileCache_t(const CFastLookupFileCache_t&) = delete;
    CFastLookupFileCache_t& operator=(const CFastLookupFileCache_t&) = delete;

    // Sets the member of the name; a name already present (in any case) now gives this member.
    void add(const char* name, const SZipMember& member);
    // The record of the name, or null. The record may be updated in place.
    SZipMember* lookup(const char* name);
    // Removes the name; the record stays until flush.
    void invalidate(const char* name);
    void flush();
    unsigned Count() const { return m_lCount; }

private:
    CFastLookup2* m_pMap;
    SZipMember** m_ppRecords = nullptr;
    unsigned m_lCount = 0;
    unsigned m_lCapacity = 0;
};
