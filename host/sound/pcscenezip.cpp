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

bool Copy(const char* from, char* out, size_t outSize)
{
    return SDL_strlcpy(out, from, outSize) < outSize;
}

}  // namespace

bool PcSceneZipPath(const char* scenePath, char* out, size_t outSize)
{
    if (out && outSize)
        out[0] = '\0';
    const char* install = SettingsPcInstall();
    return scenePath && install && install[0] && FindPcSceneZip(scenePath, out, outSize);
}

bool FindPcSceneZip(const char* scenePath, char* out, size_t outSize)
{
    if (!scenePath || !out || outSize == 0)
        return false;
    out[0] = '\0';
    const char* install = SettingsPcInstall();
    if (!install || !install[0])
        return false;
    const char* colon = SDL_strrchr(scenePath, ':');
    char path[260];
    // A longer path is refused rather than cut: a cut path would name another scene.
    if (SDL_strlcpy(path, colon ? colon + 1 : scenePath, sizeof path) >= sizeof path)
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
    p += 7;
    char* folder = nullptr;
    char* name = p;
    if (char* slash = SDL_strrchr(p, '/')) {
        *slash = '\0';
        folder = p;
        name = slash + 1;
    }
    if (char* dot = SDL_strrchr(name, '.'))
        *dot = '\0';
    if (!name[0] || SDL_strpbrk(name, "*?") || (folder && (!folder[0] || SDL_strpbrk(folder, "*?/"))))
        return false;
    char root[kUserPathMax], next[kUserPathMax];
    if (!PcInstallFind(install, "Scenes", root, sizeof root))
        return false;
    if (folder) {
        if (!PcInstallFind(root, folder, next, sizeof next))
            return false;
        SDL_strlcpy(root, next, sizeof root);
    }
    char pattern[kUserPathMax];
    SDL_snprintf(pattern, sizeof pattern, "%s.zip", name);
    if (PcInstallFind(root, pattern, next, sizeof next))
        return Copy(next, out, outSize);
    if (SDL_strlen(name) != 8)
        return false;
    SDL_snprintf(pattern, sizeof pattern, "%s*.zip", name);
    return PcInstallFind(root, pattern, next, sizeof next) && Copy(next, out, outSize);
}

bool PcSceneSiblingPath(const char* path, const char* newExtension, char* out, size_t outSize)
{
    if (!path || !newExtension || !out || outSize == 0)
        return false;
    out[0] = '\0';
    const char* slash = nullptr;
    for (const char* c = path; *c; ++c) {
        if (*c == '/' || *c == '\\')
            slash = c;
    }
    if (!slash)
        return false;
    const char* name = slash + 1;
    const char* dot = SDL_strrchr(name, '.');
    if (!dot || SDL_strpbrk(name, "*?"))
        return false;
    char folder[kUserPathMax], sibling[kUserPathMax], found[kUserPathMax];
    const size_t folderLength = size_t(slash - path);
    if (folderLength >= sizeof folder ||
        SDL_snprintf(sibling, sizeof sibling, "%.*s%s", int(dot - name), name, newExtension) >= int(sizeof sibling))
        return false;
    SDL_memcpy(folder, path, folderLength);
    folder[folderLength] = '\0';
    return PcInstallFind(folder, sibling, found, sizeof found) && Copy(found, out, outSize);
}

uint8_t* PcSceneZipMember(const char* zipPath, const char* nameSuffix, uint32_t* size)
{
    if (size)
        *size = 0;
    return ReadZipMember(zipPath, nameSuffix, size);
}

uint8_t* ReadZipMember(const char* zipPath, const char* nameSuffix, uint32_t* size)
{
    if (!zipPath || !nameSuffix || !size)
        return nullptr;
    unzFile zip = PcZipOpenFile(zipPath);
    if (!zip)
        return nullptr;
    uint8_t* data = nullptr;
    char name[1024];
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // A name that does not fit the buffer is not terminated in it, and is no member we read.
        if (info.size_filename >= sizeof name || !EndsWith(name, nameSuffix))
            continue;
        // The first member that matches is the one: later ones are not tried when it fails.
        if (info.uncompressed_size > kMaxMember || info.compressed_size > kMaxMember)
            break;
        *size = uint32_t(info.uncompressed_size);
        if ((info.flag & 1) || (info.compression_method != 0 && info.compression_method != Z_DEFLATED) ||
            (info.compression_method == 0 && info.compressed_size != info.uncompressed_size) ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        const unsigned length = unsigned(info.uncompressed_size);
        data = static_cast<uint8_t*>(SDL_malloc(length ? length : 1));
        const int got = data ? unzReadCurrentFile(zip, data, length) : -1;
        // Reading one byte more must find the end: the member is exactly as long as it says.
        uint8_t probe;
        const bool whole = got == int(length) && unzReadCurrentFile(zip, &probe, 1) == 0;
        if (unzCloseCurrentFile(zip) != UNZ_OK || !whole) {
            SDL_free(data);
            data = nullptr;
        }
        break;
    }
    unzClose(zip);
    return data;
}
