// The mod file layer over the manager's active order and the packages, with its two caches.
#include "host/mods/modvfs.h"

#include "host/mods/modmanagerstate.h"
#include "host/mods/modpackage.h"

#include <SDL3/SDL_mutex.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Answers file queries from the active mods' packages, walking the active order from its end so
// that the mod loaded last wins. Existence, size and whole-file reads go to the packages each
// time. Ranged reads keep one whole file in memory, and folder queries remember their answers in a
// fixed table; both caches live in the manager's state under its mutex. They describe one
// particular active order, so they have to be dropped when it changes.
uint32_t s_uRangeFills = 0;

bool Refused(const char* path)
{
    return !path || !*path || ModManagerSafeMode();
}

// The package of the active mod loaded last that has the file, and its size.
const SModPackage* FindFile(const char* path, uint64_t* size)
{
    for (int i = ModManagerActiveOrderCount() - 1; i >= 0; --i) {
        const SModPackage* package = ModManagerActiveOrderGet(i)->m_pPackage;
        if (ModPackageFileSize(package, path, size))
            return package;
    }
    return nullptr;
}

// Goes on to the mod loaded before when a package returns no data, so the result is the first
// successful read from the end of the order.
uint8_t* ReadWhole(const char* path, size_t* size)
{
    for (int i = ModManagerActiveOrderCount() - 1; i >= 0; --i) {
        if (uint8_t* data = ModPackageReadFile(ModManagerActiveOrderGet(i)->m_pPackage, path, size))
            return data;
    }
    return nullptr;
}

// Call with the manager's mutex held, as a ranged read may be copying from this buffer.
void DropRangeFile(SModManagerState* s)
{
    SDL_free(s->m_pRangeData);
    s->m_pRangeData = nullptr;
    s->m_uRangeSize = 0;
    s->m_szRangePath[0] = '\0';
}

}  // namespace

void ModVfsDropCaches()
{
    SModManagerState* s = ModManagerState();
    SDL_LockMutex(s->m_pMutex);
    DropRangeFile(s);
    // Resetting the count is enough, since lookups stop at it and new answers overwrite the old
    // slots.
    s->m_iFolderTestCount = 0;
    SDL_UnlockMutex(s->m_pMutex);
}

uint32_t ModVfsRangeFillCount()
{
    return s_uRangeFills;
}

bool ModVfsExists(const char* path)
{
    return !Refused(path) && FindFile(path, nullptr);
}

bool ModVfsSize(const char* path, uint32_t* size)
{
    uint64_t found = 0;
    if (Refused(path) || !FindFile(path, &found))
        return false;
    if (size)
        *size = uint32_t(found);
    return true;
}

uint8_t* ModVfsReadFile(const char* path, size_t* size)
{
    return Refused(path) ? nullptr : ReadWhole(path, size);
}

int64_t ModVfsReadRange(const char* path, uint64_t offset, void* buffer, uint64_t size)
{
    if (Refused(path))
        return -1;
    SModManagerState* s = ModManagerState();
    SDL_LockMutex(s->m_pMutex);
    if (!s->m_pRangeData || SDL_strcmp(s->m_szRangePath, path) != 0) {
        // The old file goes before the new one is read, so a failed read leaves an empty cache and
        // not the old bytes under a new request.
        DropRangeFile(s);
        size_t length = 0;
        s->m_pRangeData = ReadWhole(path, &length);
        if (!s->m_pRangeData) {
            SDL_UnlockMutex(s->m_pMutex);
            return -1;
        }
        ++s_uRangeFills;
        s->m_uRangeSize = length;
        SDL_strlcpy(s->m_szRangePath, path, sizeof s->m_szRangePath);
    }
    uint64_t count = 0;
    // Testing the offset first keeps the unsigned subtraction from wrapping. In a 100-byte file,
    // offset 90 with size 50 gives a count of 10, and offset 100 gives 0. The copy stays under the
    // lock because another thread's read could replace the buffer.
    if (offset < s->m_uRangeSize) {
        count = s->m_uRangeSize - offset;
        if (count > size)
            count = size;
        if (buffer && count)
            SDL_memcpy(buffer, s->m_pRangeData + offset, size_t(count));
    }
    SDL_UnlockMutex(s->m_pMutex);
    return int64_t(count);
}

bool ModVfsHasPrefix(const char* prefix)
{
    if (Refused(prefix) || ModManagerActiveOrderCount() == 0)
        return false;
    SModManagerState* s = ModManagerState();
    SDL_LockMutex(s->m_pMutex);
    for (int i = 0; i < s->m_iFolderTestCount; ++i) {
        if (SDL_strcmp(s->m_aFolderTests[i].m_szFolder, prefix) == 0) {
            const bool cached = s->m_aFolderTests[i].m_bResult;
            SDL_UnlockMutex(s->m_pMutex);
            return cached;
        }
    }
    bool result = false;
    for (int i = 0; !result && i < ModManagerActiveOrderCount(); ++i)
        result = ModPackageHasPrefix(ModManagerActiveOrderGet(i)->m_pPackage, prefix);
    // Negative answers are remembered too. A full table or an overlong folder name only means the
    // packages are asked again next time; storing a cut-off name could make it answer for a
    // different folder.
    if (s->m_iFolderTestCount < kModFolderTestMax && SDL_strlen(prefix) < sizeof s->m_aFolderTests[0].m_szFolder) {
        SModFolderTest& test = s->m_aFolderTests[s->m_iFolderTestCount++];
        SDL_strlcpy(test.m_szFolder, prefix, sizeof test.m_szFolder);
        test.m_bResult = result ? 1 : 0;
    }
    SDL_UnlockMutex(s->m_pMutex);
    return result;
}
