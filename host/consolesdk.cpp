// The console SDK's file calls over files under the user directory, and the SDK entry points
// that do nothing on the desktop.
#include "host/consolesdk.h"

#include "host/pathguard.h"
#include "host/userdir.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>

#include <cstdlib>

namespace {
// Maps the SDK's integer file handles onto a fixed table of SDL streams. sceOpen puts a stream in
// a free slot and returns the slot's index; the seek, read and write calls look it up through
// Stream, and sceClose empties the slot for reuse. The remaining calls return constants or do
// nothing, apart from the callback exchange and the process exit.
constexpr int kHostFiles = 16;
SDL_IOStream* s_apHostFiles[kHostFiles];
FnVCallback s_pfnVCallback = nullptr;

SDL_IOStream* Stream(int handle)
{
    return (handle >= 0 && handle < kHostFiles) ? s_apHostFiles[handle] : nullptr;
}
}  // namespace

int sceOpen(const char* path, int flags)
{
    char hostPath[kUserPathMax];
    if (!path || !PathStaysInside(path) || !UserFilePath(path, hostPath))
        return -1;
    const bool write = (flags & kSceWrite) != 0;
    if (write && !UserFileMakeParent(hostPath))
        return -1;
    int handle = -1;
    // The slot is found before the file is opened, because opening for writing empties an existing
    // file: with all 16 slots taken, the call fails and the file keeps its contents.
    for (int i = 0; i < kHostFiles; ++i) {
        if (!s_apHostFiles[i]) {
            handle = i;
            break;
        }
    }
    if (handle < 0)
        return -1;
    SDL_IOStream* stream = SDL_IOFromFile(hostPath, write ? "w+b" : "rb");
    if (!stream)
        return -1;
    s_apHostFiles[handle] = stream;
    return handle;
}

int sceClose(int handle)
{
    SDL_IOStream* stream = Stream(handle);
    if (!stream)
        return -1;
    SDL_CloseIO(stream);
    s_apHostFiles[handle] = nullptr;
    return 0;
}

int64_t sceLseek(int handle, int64_t offset, int whence)
{
    SDL_IOStream* stream = Stream(handle);
    if (!stream)
        return -1;
    // 1 seeks from the current position, 2 from the end, and any other value from the start.
    const SDL_IOWhence from = whence == 1 ? SDL_IO_SEEK_CUR : whence == 2 ? SDL_IO_SEEK_END : SDL_IO_SEEK_SET;
    return SDL_SeekIO(stream, static_cast<int32_t>(offset), from);
}

int sceRead(int handle, void* buffer, int size)
{
    SDL_IOStream* stream = Stream(handle);
    if (!stream || !buffer || size < 0)
        return -1;
    // May be less than the size asked for; 0 means end of file or a failed read.
    return static_cast<int>(SDL_ReadIO(stream, buffer, static_cast<size_t>(size)));
}

int sceWrite(int handle, const void* buffer, int size)
{
    SDL_IOStream* stream = Stream(handle);
    if (!stream || !buffer || size < 0)
        return -1;
    return static_cast<int>(SDL_WriteIO(stream, buffer, static_cast<size_t>(size)));
}

int sceCdSync(int)
{
    return 0;
}

int FlushCache(int)
{
    return 0;
}

int DIntr()
{
    return 0;
}

int EIntr()
{
    return 0;
}

int scePadEnd()
{
    return 1;
}

void sceSifInitRpc(int) {}

void sceSifExitCmd() {}

// Stores the new callback without calling it and returns the one it replaces, null the first time,
// so the caller can put it back later.
FnVCallback sceGsSyncVCallback(FnVCallback function)
{
    FnVCallback previous = s_pfnVCallback;
    s_pfnVCallback = function;
    return previous;
}

void LoadExecPS2(const char* path, int, char**)
{
    SDL_Log("LoadExecPS2(%s) is not supported natively", path ? path : "");
    std::exit(0);
}
