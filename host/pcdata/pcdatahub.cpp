// The PC data hub: picks a converter by the member's extension, converts the PC member (reading
// its siblings raw from the archive), and keeps eight results in a cache under one mutex. A member
// its converter refused is remembered for as long as its archive, so that it is converted (and
// its refusal logged) once and then read as it is.
//
// The bytes handed out are a copy held for the calling thread, so another thread's release or
// eviction of the same entry never frees what a caller is still copying; the copy lives until
// the same thread asks for or releases a member again.
#include "host/pcdata/pcconverter.h"
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcdatalock.h"

#include "engine/foundation/iofilesystem.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>
#include <cstdlib>

namespace {

constexpr size_t kKeyMax = 256;
constexpr int kCacheEntries = 8;
constexpr int kRefusedEntries = 64;

struct SCacheEntry {
    IOLegacyFilesystem_t* pFilesystem;
    char szKey[kKeyMax];
    uint8_t* pData;
    size_t lSize;
    uint32_t lAge;
};

struct SPcSiblingContext {
    IOLegacyFilesystem_t* pArchive;
    const char* pszName;
};

// The copy a thread was handed last.
struct SHandout {
    IOLegacyFilesystem_t* pArchive = nullptr;
    char szKey[kKeyMax] = "";
    uint8_t* pData = nullptr;
    ~SHandout() { SDL_free(pData); }
    void Clear()
    {
        SDL_free(pData);
        pData = nullptr;
        pArchive = nullptr;
        szKey[0] = '\0';
    }
};

// A member its converter refused.
struct SRefused {
    IOLegacyFilesystem_t* pFilesystem;
    char szKey[kKeyMax];
};

SCacheEntry s_aCache[kCacheEntries];
uint32_t s_lCacheAge = 0;
// The refused members, the oldest written over once all are used.
SRefused s_aRefused[kRefusedEntries];
uint32_t s_lRefusedNext = 0;
thread_local SHandout t_Handout;

const SPcConverter s_aConverters[] = {
    {"PRM", ConvertPrims},
    {"TEX", ConvertTextures},
    {"ANM", ConvertAnimations},
    {"OCT", ConvertCollision},
    {"PRP", ConvertProperties},
    {"XML", ConvertMenus},
    {"BUF", ConvertStaticBuffer},
};
// The console disc's table: PC animations merged into console scenes.
const SPcConverter s_aDiscConverters[] = {
    {"ANM", MergePcAnimations},
};

struct SLock {
    SLock() { SDL_LockMutex(PcDataLock()); }
    ~SLock() { SDL_UnlockMutex(PcDataLock()); }
};

void MakeKey(const char* name, char* key)
{
    size_t n = 0;
    for (; name[n] && n < kKeyMax - 1; ++n)
        key[n] = name[n] == '/' ? '\\' : static_cast<char>(SDL_tolower(static_cast<unsigned char>(name[n])));
    key[n] = '\0';
}

const char* Extension(const char* name)
{
    const char* dot = SDL_strrchr(name, '.');
    return dot ? dot + 1 : "";
}

SCacheEntry* CacheFind(IOLegacyFilesystem_t* archive, const char* key)
{
    for (SCacheEntry& entry : s_aCache) {
        if (entry.pData && entry.pFilesystem == archive && SDL_strcmp(entry.szKey, key) == 0)
            return &entry;
    }
    return nullptr;
}

bool WasRefused(IOLegacyFilesystem_t* archive, const char* key)
{
    for (const SRefused& refused : s_aRefused) {
        if (refused.pFilesystem == archive && SDL_strcmp(refused.szKey, key) == 0)
            return true;
    }
    return false;
}

void Refuse(IOLegacyFilesystem_t* archive, const char* key)
{
    SRefused& slot = s_aRefused[s_lRefusedNext++ % kRefusedEntries];
    slot.pFilesystem = archive;
    SDL_strlcpy(slot.szKey, key, sizeof slot.szKey);
}

void ClearEntry(SCacheEntry& entry)
{
    std::free(entry.pData);
    SDL_zero(entry);
}

// Copies the cached bytes into the thread's handout (mutex held).
const uint8_t* HandOut(IOLegacyFilesystem_t* archive, const char* key, const SCacheEntry& entry, size_t* size)
{
    uint8_t* copy = static_cast<uint8_t*>(SDL_malloc(entry.lSize ? entry.lSize : 1));
    if (!copy)
        return nullptr;
    SDL_memcpy(copy, entry.pData, entry.lSize);
    t_Handout.Clear();
    t_Handout.pArchive = archive;
    SDL_strlcpy(t_Handout.szKey, key, sizeof t_Handout.szKey);
    t_Handout.pData = copy;
    if (size)
        *size = entry.lSize;
    return copy;
}

uint8_t* ReadSibling(void* context, const char* extension, size_t* size)
{
    const SPcSiblingContext* sibling = static_cast<const SPcSiblingContext*>(context);
    if (!sibling || !sibling->pArchive || !sibling->pszName || !extension)
        return nullptr;
    char name[kKeyMax * 2];
    SDL_strlcpy(name, sibling->pszName, kKeyMax);
    char* dot = SDL_strrchr(name, '.');
    if (!dot)
        return nullptr;
    dot[1] = '\0';
    SDL_strlcat(name, extension, sizeof name);
    const int32_t length = sibling->pArchive->GetSize(name);
    if (length <= 0)
        return nullptr;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (!buffer)
        return nullptr;
    if (sibling->pArchive->Load(name, buffer, length, 0) != length) {
        std::free(buffer);
        return nullptr;
    }
    if (size)
        *size = static_cast<size_t>(length);
    return buffer;
}

}  // namespace

const char* PcSiblingMemberName(void* context)
{
    return context ? static_cast<const SPcSiblingContext*>(context)->pszName : nullptr;
}

const SPcConverter* PcDataFindConverter(const char* name)
{
    if (!name)
        return nullptr;
    const char* extension = Extension(name);
    for (const SPcConverter& row : s_aConverters) {
        if (SDL_strcasecmp(extension, row.pszExtension) == 0)
            return &row;
    }
    return nullptr;
}

const uint8_t* PcDataConvertedMember(IOLegacyFilesystem_t* archive, const char* name, const SPcConverter& converter,
                                     size_t* size)
{
    // A name that would not fit the key is never converted: its key could name another member.
    if (!converter.pfnConvert || SDL_strlen(name) >= kKeyMax)
        return nullptr;
    char key[kKeyMax];
    MakeKey(name, key);
    SLock lock;
    if (SCacheEntry* hit = CacheFind(archive, key)) {
        hit->lAge = ++s_lCacheAge;
        return HandOut(archive, key, *hit, size);
    }
    if (WasRefused(archive, key))
        return nullptr;
    const int32_t length = archive->GetSize(name);
    if (length <= 0)
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (!data)
        return nullptr;
    if (archive->Load(name, data, length, 0) != length) {
        std::free(data);
        return nullptr;
    }
    const Uint64 start = SDL_GetTicksNS();
    SPcSiblingContext context{archive, name};
    uint8_t* out = nullptr;
    size_t outSize = 0;
    const bool ok = converter.pfnConvert(data, static_cast<size_t>(length), ReadSibling, &context, &out, &outSize);
    if (ok) {
        SDL_Log("pc data: converted %s (%u to %u bytes, %.0f ms)", name, static_cast<unsigned>(length),
                static_cast<unsigned>(outSize), static_cast<double>(SDL_GetTicksNS() - start) / 1000000.0);
    } else {
        SDL_Log("pc data: cannot convert %s; the member is used as it is", name);
        Refuse(archive, key);
    }
    std::free(data);
    if (!out)
        return nullptr;
    if (!ok) {
        // A failed conversion's output is never used.
        std::free(out);
        return nullptr;
    }
    SCacheEntry* entry = nullptr;
    for (SCacheEntry& candidate : s_aCache) {
        if (!candidate.pData) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) {
        entry = &s_aCache[0];
        for (SCacheEntry& candidate : s_aCache) {
            if (candidate.lAge < entry->lAge)
                entry = &candidate;
        }
        ClearEntry(*entry);
    }
    entry->pFilesystem = archive;
    SDL_strlcpy(entry->szKey, key, sizeof entry->szKey);
    entry->pData = out;
    entry->lSize = outSize;
    entry->lAge = ++s_lCacheAge;
    return HandOut(archive, key, *entry, size);
}

const uint8_t* PcDataMember(IOLegacyFilesystem_t* archive, const char* name, size_t* size)
{
    if (!archive || !name)
        return nullptr;
    if (PcDataActive()) {
        const SPcConverter* row = PcDataFindConverter(name);
        return row ? PcDataConvertedMember(archive, name, *row, size) : nullptr;
    }
    if (SDL_strcasecmp(Extension(name), "ANM") != 0 || !SettingsPcInstall()[0] || !Settings()->m_bPcAnimations)
        return nullptr;
    return PcDataConvertedMember(archive, name, s_aDiscConverters[0], size);
}

void PcDataReleaseMember(IOLegacyFilesystem_t* archive, const char* name)
{
    if (!name)
        return;
    char key[kKeyMax];
    MakeKey(name, key);
    if (t_Handout.pArchive == archive && SDL_strcmp(t_Handout.szKey, key) == 0)
        t_Handout.Clear();
    SLock lock;
    if (SCacheEntry* entry = CacheFind(archive, key))
        ClearEntry(*entry);
}

void PcDataReleaseArchive(IOLegacyFilesystem_t* archive)
{
    if (!archive || t_Handout.pArchive == archive)
        t_Handout.Clear();
    SLock lock;
    for (SCacheEntry& entry : s_aCache) {
        if (entry.pData && (!archive || entry.pFilesystem == archive))
            ClearEntry(entry);
    }
    for (SRefused& refused : s_aRefused) {
        if (!archive || refused.pFilesystem == archive)
            SDL_zero(refused);
    }
}
