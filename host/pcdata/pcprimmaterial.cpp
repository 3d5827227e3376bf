/*
 * Keeps one process-wide table of 16-bit descriptors, indexed directly by prim handle. Readers and
 * writers both take the data hub's lock for the length of a single lookup, store, clear or copy,
 * so a whole-table publish cannot interleave with a lookup. The bounds test comes before the lock,
 * since the table's size is constant.
 */
#include "host/pcdata/pcprimmaterial.h"

#include "host/pcdata/pcdatalock.h"

#include <SDL3/SDL_mutex.h>

#include <cstring>

namespace {

uint16_t s_auDescriptor[kPcPrimDescriptions];

// The hub's mutex is recursive, so a conversion running under it may publish.
struct SDescriptionLock {
    SDL_Mutex* m_pMutex = PcDataLock();
    SDescriptionLock() { SDL_LockMutex(m_pMutex); }
    ~SDescriptionLock() { SDL_UnlockMutex(m_pMutex); }
};

}  // namespace

uint16_t PcPrimMaterialDescription(uint32_t prim)
{
    if (prim >= kPcPrimDescriptions)
        return 0;
    SDescriptionLock lock;
    return s_auDescriptor[prim];
}

void PcPrimMaterialSet(uint32_t prim, uint32_t descriptor)
{
    if (prim >= kPcPrimDescriptions)
        return;
    SDescriptionLock lock;
    // Saturates where a plain cast would wrap: 0x12345 is stored as 0xFFFF, not as 0x2345.
    s_auDescriptor[prim] = uint16_t(descriptor > 0xFFFF ? 0xFFFF : descriptor);
}

void PcPrimMaterialClear()
{
    SDescriptionLock lock;
    std::memset(s_auDescriptor, 0, sizeof(s_auDescriptor));
}

void PcPrimMaterialPublish(const uint16_t* table)
{
    SDescriptionLock lock;
    std::memcpy(s_auDescriptor, table, sizeof(s_auDescriptor));
}
