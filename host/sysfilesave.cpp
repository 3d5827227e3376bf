// The file object's save games: slot files under the save root and memory-card files.
#include "host/memcard.h"
#include "host/mods/modmanager.h"
#include "host/pcdata/pcdata.h"
#include "host/sysfilesdl.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

// Keeps saves by two routes: numbered slots are plain files written through SDL, and named saves
// go to the card through the Mc calls. The slot methods get their path here, so the folder
// prefixes from the mods and the PC data apply alike to saving, loading, sizing and removal. With
// no prefixes, port 0 and slot 2 give save/game0_2.sav. A relative path that does not fit is
// refused, not cut.
bool SysFileSlotPath(int port, int slot, char* out)
{
    out[0] = '\0';
    char relative[160];
    const int n = SDL_snprintf(relative, sizeof relative, "%s%ssave/game%u_%u.sav", ModManagerSaveFolder(),
                               PcDataSaveFolder(), static_cast<unsigned>(port), static_cast<unsigned>(slot));
    if (n < 0 || n >= static_cast<int>(sizeof relative))
        return false;
    return UserSavePath(relative, out);
}

bool ZSysFileSDL::SaveGame(const void* data, int32_t size, int port, int slot)
{
    char path[kUserPathMax];
    if (!data || size < 0 || !SysFileSlotPath(port, slot, path) || !UserFileMakeParent(path))
        return false;
    SDL_IOStream* stream = SDL_IOFromFile(path, "wb");
    if (!stream)
        return false;
    const bool written = SDL_WriteIO(stream, data, static_cast<size_t>(size)) == static_cast<size_t>(size);
    // The close comes first in the test so that it runs even after a short write; buffered data
    // may fail only at that point.
    return SDL_CloseIO(stream) && written;
}

// Returns -1 for a missing file, a folder or a size beyond a signed 32-bit value.
int32_t ZSysFileSDL::GameSize(int port, int slot)
{
    char path[kUserPathMax];
    SDL_PathInfo info;
    if (!SysFileSlotPath(port, slot, path) || !SDL_GetPathInfo(path, &info) || info.type != SDL_PATHTYPE_FILE ||
        info.size > 0x7FFFFFFFu)
        return -1;
    return static_cast<int32_t>(info.size);
}

// The whole file must fit: a save larger than the capacity is refused before anything is read.
bool ZSysFileSDL::LoadGame(void* buffer, int32_t capacity, int port, int slot)
{
    const int32_t size = GameSize(port, slot);
    char path[kUserPathMax];
    if (!buffer || size < 0 || size > capacity || !SysFileSlotPath(port, slot, path))
        return false;
    SDL_IOStream* stream = SDL_IOFromFile(path, "rb");
    if (!stream)
        return false;
    const size_t got = SDL_ReadIO(stream, buffer, static_cast<size_t>(size));
    SDL_CloseIO(stream);
    return got == static_cast<size_t>(size);
}

void ZSysFileSDL::RemoveSaveGame(int port)
{
    // SDL reports removing a missing file as success, so the walk asks for the file first.
    char path[kUserPathMax];
    SDL_PathInfo info;
    // Removes slots upwards from 0 and ends at the first one without a file or whose removal
    // fails.
    for (int slot = 0; SysFileSlotPath(port, slot, path) && SDL_GetPathInfo(path, &info) && SDL_RemovePath(path);
         ++slot) {
    }
}

int32_t ZSysFileSDL::CreateSaveGame(int port, int, const char* name, const void* data, int32_t size, int32_t*)
{
    if (!data || size < 0)
        return -1;
    const int handle = McOpen(port, name, true);
    if (handle < 0)
        return -1;
    // The result is checked only after the close, so the handle is released after a short write
    // too.
    const int32_t written = McWrite(handle, data, size);
    // The card file is buffered: a write that fails only as it reaches the disk fails the close.
    const bool closed = McClose(handle);
    return written == size && closed ? size : -1;
}

// Succeeds only if exactly the requested bytes arrive; after a failure the buffer may already hold
// part of them.
int32_t ZSysFileSDL::LoadSaveGame(int port, int, const char* name, void* buffer, int32_t size)
{
    if (!buffer || size < 0)
        return -1;
    const int handle = McOpen(port, name, false);
    if (handle < 0)
        return -1;
    const int32_t got = McRead(handle, buffer, size);
    McClose(handle);
    return got == size ? size : -1;
}

int32_t ZSysFileSDL::SaveGameSize(int port, int, const char* name, int32_t* out)
{
    const int32_t size = McFileSize(port, name);
    // The out value is the same as the result, and callers may pass null for it.
    if (out)
        *out = size;
    return size;
}

bool ZSysFileSDL::DeleteSaveGame(int port, int, const char* name)
{
    return McDelete(port, name);
}

bool ZSysFileSDL::MakeDir(int port, int, const char* name)
{
    return McMakeDir(port, name);
}

bool ZSysFileSDL::McFileExists(int port, int, const char* name) const
{
    return McExists(port, name);
}
