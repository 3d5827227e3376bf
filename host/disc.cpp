// The emulated disc: its source, the table of files given sector ranges, memory files and
// sector reads.
#include "host/disc.h"

#include "host/pcdata/pcdata.h"
#include "host/pcdata/pczip.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// A non-null m_pData is what marks an entry as a memory file, so an empty one needs an allocation
// too. Entries keep their place and range until DiscClose.
struct SDiscEntry {
    char m_szPath[kUserPathMax];   // the resolved host path, or a memory file's name
    uint32_t m_lFirstSector;
    uint32_t m_lSize;
    uint8_t* m_pData;              // a memory file's bytes; null for host files
};

// The single disc state. m_lNextSector is the first sector not yet given out, and m_lCachedIndex
// is the entry that m_pCachedStream belongs to, or -1 when no stream is open.
struct SDiscState {
    bool m_bOpen;
    char m_szRoot[kUserPathMax];
    SDiscEntry* m_pFiles;
    uint32_t m_lFileCount;
    uint32_t m_lNextSector;
    SDL_IOStream* m_pCachedStream;
    int32_t m_lCachedIndex;
    bool m_bPcInstall;
    bool m_bZipSource;
};

SDiscState s_Disc;

// Rounds up to whole sectors and adds the spare one: 0 bytes give 1, 2048 give 2 and 2049 give 3.
// The sum is 64-bit so that sizes near 4 GiB don't wrap.
uint32_t SectorsOf(uint32_t size)
{
    return static_cast<uint32_t>((uint64_t(size) + kDiscSectorSize - 1) / kDiscSectorSize) + 1;
}

// Appends a file with the next sector range; null when the table or the sector range is full.
SDiscEntry* AddEntry(const char* path, uint32_t size)
{
    if (!s_Disc.m_pFiles || s_Disc.m_lFileCount >= kDiscMaxFiles)
        return nullptr;
    // `end` is one past the new range. Ranges are handed out back to back and have to stay below
    // kOverlayFirstSector.
    const uint64_t end = uint64_t(s_Disc.m_lNextSector) + SectorsOf(size);
    if (end > kOverlayFirstSector)
        return nullptr;
    SDiscEntry* e = &s_Disc.m_pFiles[s_Disc.m_lFileCount];
    SDL_strlcpy(e->m_szPath, path, sizeof e->m_szPath);
    e->m_lFirstSector = s_Disc.m_lNextSector;
    e->m_lSize = size;
    e->m_pData = nullptr;
    s_Disc.m_lNextSector = static_cast<uint32_t>(end);
    ++s_Disc.m_lFileCount;
    return e;
}

// Compares names ignoring ASCII case with '/' and '\\' alike; the asked name may end at ';'.
bool SameMemoryName(const char* asked, const char* stored)
{
    for (;; ++asked, ++stored) {
        unsigned char a = static_cast<unsigned char>(*asked);
        unsigned char b = static_cast<unsigned char>(*stored);
        if (a == ';')
            a = 0;
        if (a == '\\')
            a = '/';
        if (b == '\\')
            b = '/';
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b + 32);
        if (a != b)
            return false;
        if (!a)
            return true;
    }
}

// Only memory files are compared, because host entries store a full host path instead of a disc
// name.
SDiscEntry* HostFindMemoryFile(const char* name)
{
    const char* root = DiscRootName(name);
    for (uint32_t i = 0; i < s_Disc.m_lFileCount; ++i) {
        SDiscEntry* e = &s_Disc.m_pFiles[i];
        if (e->m_pData && SameMemoryName(root, e->m_szPath))
            return e;
    }
    return nullptr;
}

// Stream and index are reset together; a stale index would make DiscReadSectors skip reopening and
// use a null stream.
void CloseCachedStream()
{
    if (s_Disc.m_pCachedStream)
        SDL_CloseIO(s_Disc.m_pCachedStream);
    s_Disc.m_pCachedStream = nullptr;
    s_Disc.m_lCachedIndex = -1;
}

}  // namespace

// Replaces whatever disc was open, even when the new root is then refused. `root` must not point
// into DiscDirectory(), since DiscClose clears that buffer before it is copied.
bool HostOpen(const char* root, bool isZip)
{
    DiscClose();
    if (!root || SDL_strlen(root) >= kUserPathMax)
        return false;
    // The open flag and the root are set before the content check because HostResolvePath, used
    // there, needs both; each failure after this point closes the disc again.
    s_Disc.m_bOpen = true;
    SDL_strlcpy(s_Disc.m_szRoot, root, sizeof s_Disc.m_szRoot);
    // The root without a trailing separator, so that components are joined with one slash.
    size_t n = SDL_strlen(s_Disc.m_szRoot);
    // Stopping at one character keeps a root of "/" intact.
    while (n > 1 && (s_Disc.m_szRoot[n - 1] == '/' || s_Disc.m_szRoot[n - 1] == '\\'))
        s_Disc.m_szRoot[--n] = '\0';
    s_Disc.m_bZipSource = isZip;
    s_Disc.m_bPcInstall = isZip;
    s_Disc.m_pFiles = static_cast<SDiscEntry*>(SDL_calloc(kDiscMaxFiles, sizeof(SDiscEntry)));
    s_Disc.m_lFileCount = 0;
    s_Disc.m_lNextSector = kDiscFirstSector;
    s_Disc.m_lCachedIndex = -1;
    if (!s_Disc.m_pFiles) {
        DiscClose();
        return false;
    }
    if (!isZip) {
        char path[kUserPathMax];
        SDL_PathInfo info;
        const bool scenes = HostResolvePath("Scenes/TeskerAshenTally.ZIP", path) && SDL_GetPathInfo(path, &info) &&
                            info.type == SDL_PATHTYPE_FILE;
        // A folder counts as a PC installation only with the scene archive present and TESKER3.ELF
        // absent. A zipped source skips this check.
        if (!scenes || HostResolvePath("TESKER3.ELF", path)) {
            DiscClose();
            return false;
        }
        s_Disc.m_bPcInstall = true;
    }
    return true;
}

bool DiscOpen(const char* source, const char** reason)
{
    const char* scratch = nullptr;
    // `why` refers to the caller's pointer or to a scratch one, so the branches below can assign
    // it without testing for null. The text has meaning only when the result is false.
    const char*& why = reason ? *reason : scratch;
    why = "it cannot be opened";
    DiscClose();
    char resolved[kUserPathMax];
    if (!UserResolveContainerPath(source, resolved)) {
        why = "the path is empty";
        return false;
    }
    // The settings hand over a zipped installation by its root in the cache.
    if (PcZipIsRoot(resolved))
        return HostOpen(resolved, true);
    SDL_PathInfo info;
    const bool exists = SDL_GetPathInfo(resolved, &info);
    if (exists && info.type == SDL_PATHTYPE_DIRECTORY) {
        if (HostOpen(resolved, false))
            return true;
        char path[kUserPathMax];
        SDL_snprintf(path, sizeof path, "%s/TESKER3.ELF", resolved);
        // The failed HostOpen has closed the disc, so HostResolvePath can't be used here and the
        // path is probed directly.
        why = SDL_GetPathInfo(path, nullptr) ? "the folder holds the console disc (TESKER3.ELF), not the PC installation"
                                            : "the folder holds no Scenes/TeskerAshenTally.ZIP";
        return false;
    }
    if (PcZipSource(resolved)) {
        const char* root = PcZipRoot(resolved);
        if (!root || !root[0]) {
            why = PcZipFailure();
            return false;
        }
        return HostOpen(root, true);
    }
    why = !exists ? "nothing is there" : "it is a file, neither a folder nor a .zip archive";
    return false;
}

// Frees the memory files' copies along with the table and may be called when nothing is open.
// After the zeroing the index is set to -1, because 0 would name the first entry.
void DiscClose()
{
    CloseCachedStream();
    if (s_Disc.m_pFiles) {
        for (uint32_t i = 0; i < s_Disc.m_lFileCount; ++i)
            SDL_free(s_Disc.m_pFiles[i].m_pData);
        SDL_free(s_Disc.m_pFiles);
    }
    SDL_zero(s_Disc);
    s_Disc.m_lCachedIndex = -1;
}

bool HostIsZipSource()
{
    return s_Disc.m_bOpen && s_Disc.m_bZipSource;
}

bool DiscIsOpen()
{
    return s_Disc.m_bOpen;
}

bool DiscIsPcInstall()
{
    return s_Disc.m_bOpen && s_Disc.m_bPcInstall;
}

const char* DiscDirectory()
{
    return s_Disc.m_bOpen ? s_Disc.m_szRoot : "";
}

// Returns a pointer into `name` itself, so it lives as long as the argument. "cdrom0:\\A\\B.ZIP;1"
// gives "A\\B.ZIP;1": the version suffix stays, and the comparing code deals with it.
const char* DiscRootName(const char* name)
{
    if (!name)
        return "";
    if (const char* colon = SDL_strchr(name, ':'))
        name = colon + 1;
    while (*name == '\\' || *name == '/')
        ++name;
    return name;
}

// The disc keeps its own copy of the data, so the caller may release `data` afterwards. A name
// already held by a memory file is refused, not replaced.
bool DiscAddMemoryFile(const char* name, const void* data, uint32_t size)
{
    if (!name || !s_Disc.m_bOpen || HostFindMemoryFile(name))
        return false;
    const char* root = DiscRootName(name);
    if (SDL_strlen(root) >= kUserPathMax)
        return false;
    // At least one byte is allocated so that an empty file still has the non-null m_pData that
    // marks it as a memory file.
    uint8_t* copy = static_cast<uint8_t*>(SDL_malloc(size ? size : 1));
    if (!copy)
        return false;
    if (size && data)
        SDL_memcpy(copy, data, size);
    SDiscEntry* e = AddEntry(root, size);
    if (!e) {
        // No entry owns the copy yet, so DiscClose wouldn't free it.
        SDL_free(copy);
        return false;
    }
    e->m_pData = copy;
    return true;
}

// Memory files are looked up first and so hide a host file of the same name. A host file gets its
// sector range on its first lookup. `file` must not be null here; DiscFind checks that for its
// callers.
bool HostFind(const char* name, SDiscFile* file)
{
    if (!s_Disc.m_bOpen || !name)
        return false;
    if (SDiscEntry* e = HostFindMemoryFile(name)) {
        file->m_lFirstSector = e->m_lFirstSector;
        file->m_lSize = e->m_lSize;
        return true;
    }
    char path[kUserPathMax];
    if (!HostResolvePath(name, path))
        return false;
    SDL_PathInfo info;
    // Sizes are kept in 32 bits, so files of 4 GiB or more are refused.
    if (!SDL_GetPathInfo(path, &info) || info.type != SDL_PATHTYPE_FILE || info.size >= 0x100000000ull)
        return false;
    for (uint32_t i = 0; i < s_Disc.m_lFileCount; ++i) {
        SDiscEntry* e = &s_Disc.m_pFiles[i];
        // A repeated lookup returns the range given before, with the size recorded then, and uses
        // no further sectors.
        if (!e->m_pData && SDL_strcmp(e->m_szPath, path) == 0) {
            file->m_lFirstSector = e->m_lFirstSector;
            file->m_lSize = e->m_lSize;
            return true;
        }
    }
    SDiscEntry* e = AddEntry(path, static_cast<uint32_t>(info.size));
    if (!e)
        return false;
    file->m_lFirstSector = e->m_lFirstSector;
    file->m_lSize = e->m_lSize;
    return true;
}

bool DiscFind(const char* name, SDiscFile* file)
{
    return s_Disc.m_bOpen && file && HostFind(name, file);
}

// Fills all count * 2048 bytes of the buffer or returns false. The read stays within the file that
// holds firstSector: whatever lies past its end comes back as zeros, never as the next file's
// data.
bool DiscReadSectors(uint32_t firstSector, uint32_t count, void* buffer)
{
    if (!s_Disc.m_bOpen || s_Disc.m_lFileCount == 0 || !buffer)
        return false;
    int32_t index = -1;
    for (uint32_t i = 0; i < s_Disc.m_lFileCount; ++i) {
        const SDiscEntry& e = s_Disc.m_pFiles[i];
        // Testing the lower bound first keeps the subtraction from wrapping, and the spare sector
        // counts as part of the file.
        if (firstSector >= e.m_lFirstSector && firstSector - e.m_lFirstSector < SectorsOf(e.m_lSize)) {
            index = static_cast<int32_t>(i);
            break;
        }
    }
    if (index < 0)
        return false;
    const SDiscEntry& e = s_Disc.m_pFiles[index];
    const uint64_t start = uint64_t(firstSector - e.m_lFirstSector) * kDiscSectorSize;
    const uint64_t bytes = uint64_t(count) * kDiscSectorSize;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t got = 0;
    if (e.m_pData) {
        // For a 3000-byte file, two sectors read from its second one start at 2048: 952 bytes are
        // copied and the remaining 3144 are zeroed below. In the spare sector nothing is copied.
        if (start < e.m_lSize) {
            got = e.m_lSize - start;
            if (got > bytes)
                got = bytes;
            SDL_memcpy(out, e.m_pData + start, got);
        }
    } else {
        // One stream stays open between calls, so consecutive reads of the same file don't reopen
        // it.
        if (s_Disc.m_lCachedIndex != index) {
            CloseCachedStream();
            s_Disc.m_pCachedStream = SDL_IOFromFile(e.m_szPath, "rb");
            if (!s_Disc.m_pCachedStream)
                return false;
            s_Disc.m_lCachedIndex = index;
        }
        if (SDL_SeekIO(s_Disc.m_pCachedStream, static_cast<Sint64>(start), SDL_IO_SEEK_SET) < 0)
            return false;
        // SDL_ReadIO may deliver less than asked for, so it is repeated until the request is met
        // or it returns 0.
        while (got < bytes) {
            const size_t n = SDL_ReadIO(s_Disc.m_pCachedStream, out + got, bytes - got);
            if (n == 0)
                break;
            got += n;
        }
    }
    if (got < bytes)
        SDL_memset(out + got, 0, bytes - got);
    return true;
}

namespace {

struct SListContext {
    const char* m_pFolder;
    FnDiscListEntry m_pfnCallback;
    void* m_pUser;
};

// SDL passes the directory with its trailing separator, hence no slash in the format. An entry
// whose path doesn't fit is still reported, as a non-folder.
SDL_EnumerationResult SDLCALL ListEntry(void* user, const char* directory, const char* name)
{
    SListContext* context = static_cast<SListContext*>(user);
    char path[kUserPathMax];
    bool isFolder = false;
    if (SDL_snprintf(path, sizeof path, "%s%s", directory, name) < static_cast<int>(sizeof path)) {
        SDL_PathInfo info;
        isFolder = SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_DIRECTORY;
    }
    context->m_pfnCallback(context->m_pUser, name, isFolder);
    return SDL_ENUM_CONTINUE;
}

}  // namespace

// A null or empty folder lists the root. The context can live on the stack because the callbacks
// all run before SDL_EnumerateDirectory returns.
bool DiscListDirectory(const char* folder, FnDiscListEntry callback, void* user)
{
    if (!callback || !s_Disc.m_bOpen)
        return false;
    char path[kUserPathMax];
    if (!HostResolvePath(folder ? folder : "", path))
        return false;
    if (s_Disc.m_bZipSource)
        return PcZipList(path, callback, user);
    SListContext context{path, callback, user};
    return SDL_EnumerateDirectory(path, ListEntry, &context);
}
