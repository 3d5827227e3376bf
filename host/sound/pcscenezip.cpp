// Finding and reading the PC edition's scene archives.
#include "host/sound/pcscenezip.h"

#include "host/pcdata/pczip.h"
#include "host/settings.h"
#include "host/userdir.h"

#include <SDL3/SDL_stdinc.h>
#include <unzip.h>

namespace {

constexpr uint64_t kMaxMember = 64ull * 1024 * 1024;

bool EndsWith(const char* text, const char* suffix)
{
    const size_t n = SDL_strlen(text), m = SDL_strlen(suffix);
    return n >= m && SDL_strcasecmp(text + n - m, suffix) == 0;
}

}  // namespace

bool PcSceneZipPath(const char* member, char* out, unsigned long capacity)
{
    if (!member || !out || capacity == 0)
        return false;
    out[0] = '\0';
    const char* install = SettingsPcInstall();
    if (!install || !install[0])
        return false;
    char path[kUserPathMax];
    const char* colon = SDL_strchr(member, ':');
    if (SDL_strlcpy(path, colon ? colon + 1 : member, sizeof path) >= sizeof path)
        return false;
    for (char* c = path; *c; ++c) {
        if (*c == '\\')
            *c = '/';
    }
    char* p = path;
    while (*p == '/')
        ++p;
    if (SDL_strncasecmp(p, "scenes/", 7) != 0)
        return false;
    char* base = SDL_strrchr(p, '/') + 1;
    if (char* dot = SDL_strrchr(base, '.'))
        *dot = '\0';
    if (!base[0] || SDL_strpbrk(base, "*?"))
        return false;
    char folder[kUserPathMax];
    char next[kUserPathMax];
    if (SDL_strlcpy(folder, install, sizeof folder) >= sizeof folder)
        return false;
    // "Scenes", then each sub-folder, then the archive.
    char* component = p;
    while (component < base) {
        char* slash = SDL_strchr(component, '/');
        *slash = '\0';
        if (component[0] && !PcInstallFind(folder, component, next, sizeof next))
            return false;
        if (component[0])
            SDL_strlcpy(folder, next, sizeof folder);
        component = slash + 1;
    }
    char name[kUserPathMax];
    if (SDL_snprintf(name, sizeof name, "%s.zip", base) >= static_cast<int>(sizeof name) ||
        !PcInstallFind(folder, name, next, sizeof next))
        return false;
    return SDL_strlcpy(out, next, capacity) < capacity;
}

uint8_t* PcSceneZipMember(const char* archivePath, const char* suffix, unsigned* length)
{
    if (!archivePath || !suffix || !length)
        return nullptr;
    unzFile zip = PcZipOpenFile(archivePath);
    if (!zip)
        return nullptr;
    uint8_t* data = nullptr;
    char name[1024];
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // A name that does not fit the buffer is not terminated in it, and is no member we read.
        if (info.size_filename >= sizeof name || !EndsWith(name, suffix))
            continue;
        if ((info.flag & 1) || (info.compression_method != 0 && info.compression_method != Z_DEFLATED) ||
            info.uncompressed_size > kMaxMember || unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        const unsigned size = static_cast<unsigned>(info.uncompressed_size);
        data = static_cast<uint8_t*>(SDL_malloc(size ? size : 1));
        const int got = data ? unzReadCurrentFile(zip, data, size) : -1;
        // Reading one byte more must find the end: the member is exactly as long as it says.
        uint8_t probe;
        const bool whole = got == static_cast<int>(size) && unzReadCurrentFile(zip, &probe, 1) == 0;
        if (unzCloseCurrentFile(zip) != UNZ_OK || !whole) {
            SDL_free(data);
            data = nullptr;
        } else {
            *length = size;
        }
        break;
    }
    unzClose(zip);
    return data;
}
