// Recognising a zipped PC installation. For now the archive is opened, checked and closed on
// every call; the open archive and its member list are not kept for the conversion yet.
#include "host/pcdata/pczip.h"

#include "host/userdir.h"

#include <SDL3/SDL_stdinc.h>
#include <unzip.h>
#include <zlib.h>

namespace {

constexpr unsigned long kMaxMembers = 16000;
constexpr const char* kScenesZip = "scenes/teskerashentally.zip";
constexpr const char* kConsoleExe = "tesker3.elf";

char s_szRoot[kUserPathMax];

// Lower case with '/' for '\\', in place.
void FoldName(char* name)
{
    for (char* c = name; *c; ++c)
        *c = *c == '\\' ? '/' : char(SDL_tolower(static_cast<unsigned char>(*c)));
}

// The folder (with its slash; "" at the top) that holds "Scenes/TeskerAshenTally.zip" when the
// member is that file at the top or one folder down.
bool ScenesFolder(const char* folded, char* folder, size_t size)
{
    const size_t n = SDL_strlen(folded);
    const size_t tail = SDL_strlen(kScenesZip);
    if (n < tail || SDL_strcmp(folded + n - tail, kScenesZip) != 0)
        return false;
    const size_t prefix = n - tail;
    if (prefix > 0) {
        // One folder: "name/" with no other slash.
        if (folded[prefix - 1] != '/' || prefix < 2)
            return false;
        for (size_t i = 0; i + 1 < prefix; ++i) {
            if (folded[i] == '/')
                return false;
        }
    }
    if (prefix + 1 > size)
        return false;
    SDL_memcpy(folder, folded, prefix);
    folder[prefix] = '\0';
    return true;
}

}  // namespace

bool PcZipSource(const char* path)
{
    if (!path)
        return false;
    if (SDL_strncmp(path, "content://", 10) == 0)
        return true;
    const size_t n = SDL_strlen(path);
    return n >= 4 && SDL_strcasecmp(path + n - 4, ".zip") == 0;
}

const char* PcZipRoot(const char* path)
{
    s_szRoot[0] = '\0';
    char source[kUserPathMax];
    if (!UserResolveContainerPath(path, source))
        return s_szRoot;
    unzFile zip = unzOpen64(source);
    if (!zip)
        return s_szRoot;
    unz_global_info64 global;
    char folder[512] = "";
    bool found = false;
    bool console = false;
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(source), uInt(SDL_strlen(source)));
    if (unzGetGlobalInfo64(zip, &global) == UNZ_OK && global.number_entry >= 1 &&
        global.number_entry <= kMaxMembers) {
        char name[1024];
        // First pass: the folder that holds the scenes archive, and the name list's checksum.
        for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                break;
            crc = crc32(crc, reinterpret_cast<const Bytef*>(name), uInt(SDL_strlen(name) + 1));
            FoldName(name);
            if (!found)
                found = ScenesFolder(name, folder, sizeof folder);
        }
        // Second pass: a console executable beside that folder marks a disc image.
        if (found) {
            char exe[600];
            SDL_snprintf(exe, sizeof exe, "%s%s", folder, kConsoleExe);
            for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
                unz_file_info64 info;
                if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                    break;
                FoldName(name);
                if (SDL_strcmp(name, exe) == 0) {
                    console = true;
                    break;
                }
            }
        }
    }
    unzClose(zip);
    if (found && !console) {
        char name[64];
        SDL_snprintf(name, sizeof name, "pc-zip-cache/%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFul));
        UserCachePath(name, s_szRoot);
    }
    return s_szRoot;
}
