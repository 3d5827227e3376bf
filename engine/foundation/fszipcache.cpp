/*
 * Maps names to heap-allocated member records, with the map finding them and a separate pointer
 * array owning them. Records stay at their address until flush, so a pointer from lookup survives
 * later additions, although add may overwrite the record behind it.
 */
#include "engine/foundation/fszipcache.h"

#include "engine/foundation/fastlookup.h"

#include <cstring>

CFastLookupFileCache_t::CFastLookupFileCache_t() : m_pMap(new CFastLookup2(64)) {}

CFastLookupFileCache_t::~CFastLookupFileCache_t()
{
    flush();
    delete m_pMap;
    delete[] m_ppRecords;
}

void CFastLookupFileCache_t::add(const char* name, const SZipMember& member)
{
    // A name held again (in any case) takes the later member; its record is reused.
    if (SZipMember* present = lookup(name)) {
        *present = member;
        return;
    }
    // Only the pointer array is reallocated, 256 entries at first and then doubled; the records do
    // not move.
    if (m_lCount == m_lCapacity) {
        unsigned capacity = m_lCapacity ? m_lCapacity * 2 : 256;
        SZipMember** records = new SZipMember*[capacity];
        if (m_lCount)
            std::memcpy(records, m_ppRecords, m_lCount * sizeof *records);
        delete[] m_ppRecords;
        m_ppRecords = records;
        m_lCapacity = capacity;
    }
    SZipMember* record = new SZipMember(member);
    m_ppRecords[m_lCount++] = record;
    m_pMap->SetLowerCase(name, reinterpret_cast<REF>(record));
}

SZipMember* CFastLookupFileCache_t::lookup(const char* name)
{
    return reinterpret_cast<SZipMember*>(m_pMap->GetLowerCase(name));
}

void CFastLookupFileCache_t::invalidate(const char* name)
{
    // The array still holds the record, so pointers to it remain valid, and adding the name again
    // creates a second record.
    m_pMap->RemoveLowerCase(name);
}

void CFastLookupFileCache_t::flush()
{
    // The map is emptied first so that it never refers to deleted records. The pointer array is
    // kept for reuse.
    m_pMap->Clear();
    for (unsigned i = 0; i < m_lCount; ++i)
        delete m_ppRecords[i];
    m_lCount = 0;
}
