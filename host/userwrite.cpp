// Safe file writing: the data goes to "<target>.<8 hex digits>.part", which is renamed over the
// target only once it is complete, after the previous file has been kept as "<target>.bak".
// Damaged files are moved or copied aside as "<path>.damaged" or "<path>.damaged.<n>"; a copy
// leaves the damaged file in place until a safe write replaces it.
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

namespace {

FnUserWriteStep s_fnStepHook = nullptr;

void Step(int step)
{
    if (s_fnStepHook)
        s_fnStepHook(step);
}

bool PartName(const char* target, char* out)
{
    const int n = SDL_snprintf(out, kUserPathMax, "%s.%08x.part", target, unsigned(SDL_rand_bits()));
    return n >= 0 && size_t(n) < kUserPathMax;
}

bool Exists(const char* path)
{
    return SDL_GetPathInfo(path, nullptr);
}

// Creates the target's directory and writes the whole temporary file, flushed and closed.
bool WriteTemporary(const char* target, const char* part, const void* data, size_t length)
{
    char dir[kUserPathMax];
    SDL_strlcpy(dir, target, sizeof dir);
    if (char* slash = SDL_strrchr(dir, '/')) {
        *slash = '\0';
        if (dir[0] && !SDL_CreateDirectory(dir))
            return false;
    }
    SDL_IOStream* io = SDL_IOFromFile(part, "wb");
    if (!io)
        return false;
    Step(1);
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < length) {
        const size_t n = SDL_WriteIO(io, bytes + written, length - written);
        if (n == 0) {
            SDL_CloseIO(io);
            return false;
        }
        written += n;
        Step(2);
    }
    const bool flushed = SDL_FlushIO(io);
    const bool closed = SDL_CloseIO(io);
    Step(3);
    return flushed && closed;
}

}  // namespace

void UserWriteSetStepHook(FnUserWriteStep hook)
{
    s_fnStepHook = hook;
}

bool UserWriteFile(const char* path, const void* data, size_t length)
{
    char part[kUserPathMax];
    if (!path || !*path || (!data && length) || !PartName(path, part))
        return false;
    if (!WriteTemporary(path, part, data, length) || !SDL_RenamePath(part, path)) {
        SDL_RemovePath(part);
        return false;
    }
    Step(6);
    return true;
}

bool UserWriteFileBackup(const char* path, const void* data, size_t length)
{
    char part[kUserPathMax];
    if (!path || !*path || (!data && length) || !PartName(path, part))
        return false;
    if (!WriteTemporary(path, part, data, length)) {
        SDL_RemovePath(part);
        return false;
    }
    SDL_PathInfo info;
    if (SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_FILE) {
        char backup[kUserPathMax];
        char backupPart[kUserPathMax];
        const int n = SDL_snprintf(backup, sizeof backup, "%s.bak", path);
        if (n < 0 || size_t(n) >= sizeof backup || !PartName(backup, backupPart)) {
            SDL_RemovePath(part);
            return false;
        }
        if (!SDL_CopyFile(path, backupPart)) {
            SDL_RemovePath(backupPart);
            SDL_RemovePath(part);
            return false;
        }
        Step(4);
        if (!SDL_RenamePath(backupPart, backup)) {
            SDL_RemovePath(backupPart);
            SDL_RemovePath(part);
            return false;
        }
        Step(5);
    }
    if (!SDL_RenamePath(part, path)) {
        SDL_RemovePath(part);
        return false;
    }
    Step(6);
    return true;
}

namespace {

// The same bytes as `path`: an earlier copy of the same damaged file.
bool SameContent(const char* path, const char* other)
{
    SDL_PathInfo a;
    SDL_PathInfo b;
    if (!SDL_GetPathInfo(path, &a) || !SDL_GetPathInfo(other, &b) || a.type != SDL_PATHTYPE_FILE ||
        b.type != SDL_PATHTYPE_FILE || a.size != b.size)
        return false;
    size_t na = 0;
    size_t nb = 0;
    void* da = SDL_LoadFile(path, &na);
    void* db = da ? SDL_LoadFile(other, &nb) : nullptr;
    const bool same = da && db && na == nb && SDL_memcmp(da, db, na) == 0;
    SDL_free(da);
    SDL_free(db);
    return same;
}

// The first free name of "<path>.damaged", "<path>.damaged.<n>"; with `reuse`, an earlier name
// that already holds the same bytes is taken instead and `*held` says so.
bool DamagedName(const char* path, char* name, bool reuse, bool* held)
{
    *held = false;
    int n = SDL_snprintf(name, kUserPathMax, "%s.damaged", path);
    if (n < 0 || size_t(n) >= kUserPathMax)
        return false;
    for (int i = 1; Exists(name); ++i) {
        if (reuse && SameContent(path, name)) {
            *held = true;
            return true;
        }
        if (i > 9999)
            return false;
        n = SDL_snprintf(name, kUserPathMax, "%s.damaged.%d", path, i);
        if (n < 0 || size_t(n) >= kUserPathMax)
            return false;
    }
    return true;
}

}  // namespace

bool UserRenameDamagedFile(const char* path, char* out, size_t outSize)
{
    if (out && outSize)
        out[0] = '\0';
    if (!path || !*path)
        return false;
    char name[kUserPathMax];
    bool held = false;
    if (!DamagedName(path, name, false, &held) || !SDL_RenamePath(path, name))
        return false;
    if (out && outSize)
        SDL_strlcpy(out, name, outSize);
    return true;
}

bool UserCopyDamagedFile(const char* path, char* out, size_t outSize)
{
    if (out && outSize)
        out[0] = '\0';
    if (!path || !*path)
        return false;
    SDL_PathInfo info;
    if (!SDL_GetPathInfo(path, &info) || info.type != SDL_PATHTYPE_FILE) {
        SDL_SetError("%s is not a file", path);
        return false;
    }
    char name[kUserPathMax];
    char part[kUserPathMax];
    bool held = false;
    if (!DamagedName(path, name, true, &held))
        return false;
    if (!held) {
        if (!PartName(name, part))
            return false;
        if (!SDL_CopyFile(path, part) || !SDL_RenamePath(part, name)) {
            SDL_RemovePath(part);
            return false;
        }
    }
    if (out && outSize)
        SDL_strlcpy(out, name, outSize);
    return true;
}
