// The emulated memory card: card files as plain files under the user's save folder.
#include "host/memcard.h"

#include "host/mods/modmanager.h"
#include "host/pathguard.h"
#include "host/pcdata/pcdata.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdio>

namespace {
// A null entry marks a free slot, and the index of an entry is the handle the callers hold. McOpen
// fills a slot and McClose empties it.
SDL_IOStream* s_apFiles[kMcMaxHandles];
// Runs parallel to s_apFiles: the buffer lent to that handle's file, or null for files open for
// reading and for streams that took none.
char* s_apMcWriteBuffers[kMcMaxHandles];
// The outcome of the last sceMc call. Those calls return 0 themselves, and the caller fetches this
// value through sceMcSync.
int s_iLastResult = 0;

// Card files are written in small pieces (saves pad in words, save states in 1 KiB blocks); the C
// library's 4 KiB file buffer would make a write call of each 4 KiB. A buffer of 64 KiB makes few.
constexpr size_t kMcWriteBuffer = 64 * 1024;

// Must run straight after the open, since setvbuf is only valid before the first read or write on
// the file.
void McBufferWrites(int handle, SDL_IOStream* stream)
{
    // The property is null when SDL's stream is not built on a C FILE. The stream then keeps its
    // own buffering, and writing works all the same.
    auto* file = static_cast<FILE*>(
        SDL_GetPointerProperty(SDL_GetIOProperties(stream), SDL_PROP_IOSTREAM_STDIO_FILE_POINTER, nullptr));
    char* buffer = file ? static_cast<char*>(SDL_malloc(kMcWriteBuffer)) : nullptr;
    if (buffer && setvbuf(file, buffer, _IOFBF, kMcWriteBuffer) != 0) {
        SDL_free(buffer);
        buffer = nullptr;
    }
    // Stored even when null, because McClose frees whatever is here and SDL_free accepts null.
    s_apMcWriteBuffers[handle] = buffer;
}

// Turns an out-of-range handle, such as the -1 of a failed open, into null, the same answer as for
// a closed slot.
SDL_IOStream* Stream(int handle)
{
    return (handle >= 0 && handle < kMcMaxHandles) ? s_apFiles[handle] : nullptr;
}
}  // namespace

// `out` needs room for kUserPathMax characters, as the callers here give it. It is emptied first,
// so a refused name leaves an empty string and not stale text.
bool McPath(int port, const char* name, char* out)
{
    out[0] = '\0';
    if (!name || SDL_strchr(name, ':') || !PathStaysInside(name))
        return false;
    // Drops leading separators from a name that passed the check, so the format below puts exactly
    // one slash after the port number.
    while (*name == '/' || *name == '\\')
        ++name;
    char relative[kUserPathMax];
    const int n = SDL_snprintf(relative, sizeof relative, "%s%smc%d/%s", ModManagerSaveFolder(), PcDataSaveFolder(),
                               port, name);
    // SDL_snprintf returns the length it wanted to write, so a result equal to the buffer size
    // already means a cut path, which would name a different file.
    if (n < 0 || n >= static_cast<int>(sizeof relative))
        return false;
    return UserSavePath(relative, out);
}

// Gives the lowest free handle, or -1. The slot is filled only once the file is open, so a failed
// call leaves the table as it was.
int McOpen(int port, const char* name, bool write)
{
    char path[kUserPathMax];
    if (!McPath(port, name, path))
        return -1;
    if (write && !UserFileMakeParent(path))
        return -1;
    int handle = -1;
    for (int i = 0; i < kMcMaxHandles; ++i) {
        if (!s_apFiles[i]) {
            handle = i;
            break;
        }
    }
    if (handle < 0)
        return -1;
    // "wb" creates the file or empties an existing one at once, so the old contents are gone
    // before the first McWrite.
    SDL_IOStream* stream = SDL_IOFromFile(path, write ? "wb" : "rb");
    if (!stream)
        return -1;
    s_apFiles[handle] = stream;
    if (write)
        McBufferWrites(handle, stream);
    return handle;
}

// A count smaller than `size` means the end of the file or a read error; -1 is kept for bad
// arguments and closed handles.
int32_t McRead(int handle, void* buffer, int32_t size)
{
    SDL_IOStream* stream = Stream(handle);
    if (!stream || !buffer || size < 0)
        return -1;
    return static_cast<int32_t>(SDL_ReadIO(stream, buffer, static_cast<size_t>(size)));
}

int32_t McWrite(int handle, const void* data, int32_t size)
{
    SDL_IOStream* stream = Stream(handle);
    if (!stream || !data || size < 0)
        return -1;
    return static_cast<int32_t>(SDL_WriteIO(stream, data, static_cast<size_t>(size)));
}

// The handle is free for reuse afterwards even when the result is false, so a failed close can't
// be tried again.
bool McClose(int handle)
{
    SDL_IOStream* stream = Stream(handle);
    if (!stream)
        return false;
    s_apFiles[handle] = nullptr;
    const bool closed = SDL_CloseIO(stream);
    // Closing flushes through this buffer, so freeing it any earlier would have the flush read
    // freed memory.
    SDL_free(s_apMcWriteBuffers[handle]);   // the file's buffer until it closed
    s_apMcWriteBuffers[handle] = nullptr;
    return closed;
}

// The size must fit int32_t, so 0x7FFFFFFF bytes is the largest reported. Folders and missing
// files give -1, while an empty file gives 0.
int32_t McFileSize(int port, const char* name)
{
    char path[kUserPathMax];
    SDL_PathInfo info;
    if (!McPath(port, name, path) || !SDL_GetPathInfo(path, &info) || info.type != SDL_PATHTYPE_FILE ||
        info.size > 0x7FFFFFFFu)
        return -1;
    return static_cast<int32_t>(info.size);
}

// True for folders as well as files, unlike McFileSize.
bool McExists(int port, const char* name)
{
    char path[kUserPathMax];
    if (!McPath(port, name, path))
        return false;
    // Trailing slashes go before the lookup, so "mc0/SAVE//" is asked for as "mc0/SAVE". The test
    // n > 1 keeps a lone "/" whole.
    size_t n = SDL_strlen(path);
    while (n > 1 && path[n - 1] == '/')
        path[--n] = '\0';
    SDL_PathInfo info;
    return SDL_GetPathInfo(path, &info);
}

// The lookup before the removal makes a missing name a failure, which sceMcDelete reports as -4. A
// folder is removed only when empty.
bool McDelete(int port, const char* name)
{
    char path[kUserPathMax];
    SDL_PathInfo info;
    return McPath(port, name, path) && SDL_GetPathInfo(path, &info) && SDL_RemovePath(path);
}

// Also true when the folder already exists; SDL creates missing parent folders too.
bool McMakeDir(int port, const char* name)
{
    char path[kUserPathMax];
    return McPath(port, name, path) && SDL_CreateDirectory(path);
}

int sceMcSync(int, int*, int* result)
{
    if (result)
        *result = s_iLastResult;
    return 1;
}

// Reports at most one entry, through s_iLastResult: 1 when `name` is a file, 0 for a folder or a
// missing name, and then the table is left untouched.
int sceMcGetDir(int port, int, const char* name, unsigned, int maxEntries, void* table)
{
    s_iLastResult = 0;
    if (maxEntries == 0 || !table)
        return 0;
    const int32_t size = McFileSize(port, name);
    if (size < 0)
        return 0;
    uint8_t* entry = static_cast<uint8_t*>(table);
    // The entry takes 64 bytes: the size at offset 16 and the name at offset 32, cut to 31
    // characters and a NUL.
    SDL_memset(entry, 0, 64);
    SDL_memcpy(entry + 16, &size, 4);
    const char* base = name;
    SDL_strlcpy(reinterpret_cast<char*>(entry + 32), base, 32);
    s_iLastResult = 1;
    return 0;
}

int sceMcGetInfo(int, int, int* type, int* freeClusters, int* format)
{
    if (type)
        *type = 2;
    if (freeClusters)
        *freeClusters = 8000;
    if (format)
        *format = 1;
    s_iLastResult = 0;
    return 0;
}

// Returns 0 even when the deletion failed; only sceMcSync shows the -4.
int sceMcDelete(int port, int, const char* name)
{
    s_iLastResult = McDelete(port, name) ? 0 : -4;
    return 0;
}
