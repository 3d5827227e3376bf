// ZPcConvertedArchive: a registered archive seen through the PC-data import, so that a scene's
// property stream reads the converted member through an ordinary stream handle. Eight wrappers
// exist for the process; a wrapper is rebound once its archive has been unregistered.
#include "engine/foundation/linkreftab.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/iofilesystem.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_stdinc.h>

#include <new>

namespace {

// Deriving from IOFSHandle_t lets a member held in memory travel through the same handle pointer
// as an archive's own. The handle owns m_pData, and m_lPosition never passes m_lSize, because only
// read moves it and read clamps to what is left.
struct SMemoryHandle : IOFSHandle_t {
    int32_t m_lMode = 0;
    uint8_t* m_pData = nullptr;
    size_t m_lSize = 0;
    size_t m_lPosition = 0;
};

constexpr int kMaxHandles = 16;
// Entries 0 to s_lNrHandles - 1 are the open memory handles of all wrappers together; the rest are
// null.
SMemoryHandle* s_apHandles[kMaxHandles];
int s_lNrHandles = 0;

// Compares addresses without touching the handle, so a handle of the archive's can be passed too;
// -1 means the call is to be forwarded.
int HandleIndex(IOFSHandle_t* handle)
{
    for (int i = 0; i < s_lNrHandles; ++i) {
        if (s_apHandles[i] == handle)
            return i;
    }
    return -1;
}

// Only open, read, write, close and eof treat converted members apart; the other methods forward.
// None checks m_pArchive, so the wrapper has to be bound by PcConvertedArchiveFor before use.
class ZPcConvertedArchive : public IOFilesystem_t {
public:
    IOFilesystem_t* m_pArchive = nullptr;

    void PrintStatus() override { m_pArchive->PrintStatus(); }
    bool Add(const char* name, const char* source) override { return m_pArchive->Add(name, source); }
    bool Add(const char* name, const SFileTime* time, const void* data, int32_t size) override
    {
        return m_pArchive->Add(name, time, data, size);
    }
    bool Save(const char* name) override { return m_pArchive->Save(name); }
    int32_t GetSize(const char* name) override { return m_pArchive->GetSize(name); }
    bool Exists(const char* name) override { return m_pArchive->Exists(name); }
    bool GetFileTime(const char* name, SFileTime* time) override { return m_pArchive->GetFileTime(name, time); }
    int32_t Load(const char* name, void* buffer, int32_t length, int32_t offset) override
    {
        return m_pArchive->Load(name, buffer, length, offset);
    }
    void GetDirectory(STRREFTAB* table) override { m_pArchive->GetDirectory(table); }
    void SyncClose() override { m_pArchive->SyncClose(); }
    void SyncOpen() override { m_pArchive->SyncOpen(); }
    void invalidateRedundantFiles(FsZip_t& newer) override { m_pArchive->invalidateRedundantFiles(newer); }
    const char* GetName() const override { return m_pArchive->GetName(); }
    int initFS(const char* name, IOFSAccess_t mode) override { return m_pArchive->initFS(name, mode); }
    void unloadFS() override { m_pArchive->unloadFS(); }
    bool Compare(const char* a, const char* b) override { return m_pArchive->Compare(a, b); }
    bool InvalidateFile(const char* name) override { return m_pArchive->InvalidateFile(name); }

    IOFSHandle_t* open(const char* name, IOFSAccess_t mode) override
    {
        size_t size = 0;
        // With 16 handles open the import is not asked, and the member is opened from the archive
        // itself.
        const uint8_t* member = s_lNrHandles < kMaxHandles ? PcDataMember(m_pArchive, name, &size) : nullptr;
        if (member) {
            // An empty member still gets one byte, so a null copy can only mean a failed
            // allocation.
            uint8_t* copy = static_cast<uint8_t*>(SDL_malloc(size ? size : 1));
            void* place = copy ? SDL_malloc(sizeof(SMemoryHandle)) : nullptr;
            if (copy && place) {
                SDL_memcpy(copy, member, size);
                // The bytes are copied before the release, so the handle does not depend on how
                // long the import keeps the member.
                PcDataReleaseMember(m_pArchive, name);
                SMemoryHandle* handle = new (place) SMemoryHandle;
                handle->m_lMode = mode;
                handle->m_pData = copy;
                handle->m_lSize = size;
                s_apHandles[s_lNrHandles++] = handle;
                return handle;
            }
            // One of the two may have succeeded; SDL_free ignores null. The archive's own open
            // then serves the request.
            SDL_free(copy);
            SDL_free(place);
        }
        return m_pArchive->open(name, mode);
    }

    int32_t read(IOFSHandle_t* h, void* buffer, int32_t length) override
    {
        const int i = HandleIndex(h);
        if (i < 0)
            return m_pArchive->read(h, buffer, length);
        SMemoryHandle* handle = s_apHandles[i];
        if (length < 0)
            return -1;
        // With 10 bytes, position 8 and length 4, the read gives 2; at the end it gives 0.
        size_t n = handle->m_lSize - handle->m_lPosition;
        if (n > static_cast<size_t>(length))
            n = static_cast<size_t>(length);
        SDL_memcpy(buffer, handle->m_pData + handle->m_lPosition, n);
        handle->m_lPosition += n;
        return static_cast<int32_t>(n);
    }

    int32_t write(IOFSHandle_t* h, const void* buffer, int32_t length) override
    {
        if (HandleIndex(h) >= 0)
            return -1;
        return m_pArchive->write(h, buffer, length);
    }

    void close(IOFSHandle_t* h) override
    {
        const int i = HandleIndex(h);
        if (i < 0) {
            m_pArchive->close(h);
            return;
        }
        SMemoryHandle* handle = s_apHandles[i];
        // The last entry fills the gap, which keeps the live entries contiguous for HandleIndex.
        s_apHandles[i] = s_apHandles[--s_lNrHandles];
        s_apHandles[s_lNrHandles] = nullptr;
        SDL_free(handle->m_pData);
        // The handle was built by placement new in SDL_malloc memory, so it is destroyed by hand
        // and freed, not deleted.
        handle->~SMemoryHandle();
        SDL_free(handle);
    }

    bool eof(IOFSHandle_t* h) override
    {
        const int i = HandleIndex(h);
        if (i < 0)
            return m_pArchive->eof(h);
        // True as soon as the last byte has been read, and from the start for an empty member.
        return s_apHandles[i]->m_lPosition >= s_apHandles[i]->m_lSize;
    }
};

ZPcConvertedArchive s_aPcArchives[8];

bool IsRegistered(IOFilesystem_t* archive)
{
    if (!g_pSysFile)
        return false;
    for (int i = 0; i < g_pSysFile->ArchiveCount(); ++i) {
        if (g_pSysFile->ArchiveAt(i) == archive)
            return true;
    }
    return false;
}

}  // namespace

// The wrapper bound to the archive, a newly bound one, or the archive itself when all eight
// wrappers serve archives that are still registered.
IOFilesystem_t* PcConvertedArchiveFor(IOFilesystem_t* archive)
{
    // All wrappers are searched for an existing binding before one is rebound, so an archive does
    // not end up with two.
    for (ZPcConvertedArchive& wrapper : s_aPcArchives) {
        if (wrapper.m_pArchive == archive)
            return &wrapper;
    }
    for (ZPcConvertedArchive& wrapper : s_aPcArchives) {
        if (!wrapper.m_pArchive || !IsRegistered(wrapper.m_pArchive)) {
            wrapper.m_pArchive = archive;
            return &wrapper;
        }
    }
    return archive;
}
