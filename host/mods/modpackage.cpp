// Opening mod packages and answering file requests, folder or archive.
#include "host/mods/modpackage.h"

#include "engine/foundation/strutil.h"
#include "host/mods/modzip.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <climits>
#include <cstdlib>

namespace {

// Whether `inner` names `root` itself or something below it.
bool Below(const char* root, const char* inner)
{
    const size_t n = SDL_strlen(root);
    if (SDL_strncmp(root, inner, n) != 0)
        return false;
    return inner[n] == '\0' || inner[n] == '/' || (n > 0 && root[n - 1] == '/');
}

// The real path of a package path of a folder package, when it exists and stays inside the
// package's real folder (links inside the package are followed, links out of it refused).
bool RealInside(const SModPackage* package, const char* path, char* out)
{
    char disk[1024];
    char root[PATH_MAX];
    if (!DiskFilePath(package, path, disk, sizeof disk) || !realpath(package->m_szPath, root))
        return false;
    return realpath(disk, out) && Below(root, out);
}

// A regular file of a folder package within the size limit: its real path and size.
bool FolderFile(const SModPackage* package, const char* path, char* real, uint64_t* size)
{
    SDL_PathInfo info;
    if (!RealInside(package, path, real) || !SDL_GetPathInfo(real, &info) || info.type != SDL_PATHTYPE_FILE ||
        info.size > kModPackageFileMax)
        return false;
    *size = info.size;
    return true;
}

uint8_t* ReadFolderFile(const char* real, uint64_t expected, size_t* size)
{
    SDL_IOStream* io = SDL_IOFromFile(real, "rb");
    if (!io)
        return nullptr;
    const Sint64 length = SDL_GetIOSize(io);
    uint8_t* out = nullptr;
    if (length >= 0 && uint64_t(length) <= kModPackageFileMax && uint64_t(length) == expected)
        out = static_cast<uint8_t*>(SDL_malloc(size_t(length) + 1));
    size_t done = 0;
    while (out && done < size_t(length)) {
        const size_t n = SDL_ReadIO(io, out + done, size_t(length) - done);
        if (n == 0)
            break;
        done += n;
    }
    SDL_CloseIO(io);
    if (!out || done != size_t(length)) {
        SDL_free(out);
        return nullptr;
    }
    out[done] = '\0';
    if (size)
        *size = done;
    return out;
}

}  // namespace

bool DiskFilePath(const SModPackage* package, const char* path, char* out, size_t capacity)
{
    char normal[1024];
    if (!package || !out || capacity == 0 || !ModPackageNormalizePath(path, normal, sizeof normal))
        return false;
    const int n = SDL_snprintf(out, capacity, "%s/%s", package->m_szPath, normal);
    return n >= 0 && size_t(n) < capacity;
}

SModPackage* ModPackageOpen(const char* path)
{
    SDL_PathInfo info;
    if (!path || !*path || !SDL_GetPathInfo(path, &info))
        return nullptr;
    if (info.type != SDL_PATHTYPE_DIRECTORY && info.type != SDL_PATHTYPE_FILE)
        return nullptr;
    SModPackage* package = static_cast<SModPackage*>(SDL_calloc(1, sizeof(SModPackage)));
    if (!package)
        return nullptr;
    SDL_strlcpy(package->m_szPath, path, sizeof package->m_szPath);
    if (info.type == SDL_PATHTYPE_DIRECTORY)
        return package;
    package->m_bIsArchive = 1;
    if (!ModZipOpen(package)) {
        SDL_free(package);
        return nullptr;
    }
    return package;
}

void ModPackageClose(SModPackage* package)
{
    if (!package)
        return;
    ModZipFree(package);
    SDL_free(package);
}

bool ModPackageIsArchive(const SModPackage* package)
{
    return package && package->m_bIsArchive;
}

const char* ModPackageRootPath(const SModPackage* package)
{
    return package ? package->m_szPath : "";
}

bool ModPackageHasFile(const SModPackage* package, const char* path)
{
    return ModPackageFileSize(package, path, nullptr);
}

bool ModPackageFileSize(const SModPackage* package, const char* path, uint64_t* size)
{
    if (!package || !path)
        return false;
    uint64_t found = 0;
    if (package->m_bIsArchive) {
        const SModZipEntry* entry = FindZipEntry(package, path);
        if (!entry)
            return false;
        found = entry->m_uUncompressedSize;
    } else {
        char real[PATH_MAX];
        if (!FolderFile(package, path, real, &found))
            return false;
    }
    if (size)
        *size = found;
    return true;
}

bool ModPackageHasPrefix(const SModPackage* package, const char* folder)
{
    char normal[1024];
    if (!package || !ModPackageNormalizePath(folder, normal, sizeof normal))
        return false;
    if (!package->m_bIsArchive) {
        char real[PATH_MAX];
        SDL_PathInfo info;
        return RealInside(package, normal, real) && SDL_GetPathInfo(real, &info) &&
               info.type == SDL_PATHTYPE_DIRECTORY;
    }
    char wanted[1024];
    const int n = SDL_snprintf(wanted, sizeof wanted, "%s%s/", package->m_szInnerPrefix, normal);
    if (n < 0 || size_t(n) >= sizeof wanted)
        return false;
    for (uint32_t i = 0; i < package->m_uEntryCount; ++i) {
        const char* name = package->m_pEntries[i].m_pszName;
        if (SDL_strlen(name) >= size_t(n) && memicmp(name, wanted, size_t(n)) == 0)
            return true;
    }
    return false;
}

uint8_t* ModPackageReadFile(const SModPackage* package, const char* path, size_t* size)
{
    if (!package || !path)
        return nullptr;
    if (package->m_bIsArchive) {
        const SModZipEntry* entry = FindZipEntry(package, path);
        uint8_t* data = entry ? ModZipReadMember(package, entry) : nullptr;
        if (data && size)
            *size = entry->m_uUncompressedSize;
        return data;
    }
    char real[PATH_MAX];
    uint64_t expected = 0;
    if (!FolderFile(package, path, real, &expected))
        return nullptr;
    return ReadFolderFile(real, expected, size);
}
