// The mods' raw files as the file layer sees them. The layer does not read the mods' packages
// yet; tests can stand one file in for an enabled package.
#include "host/mods/modvfs.h"

#include <SDL3/SDL_stdinc.h>

namespace {
char s_szTestPath[512];
uint8_t* s_pTestData = nullptr;
uint32_t s_lTestSize = 0;

bool IsTestFile(const char* path)
{
    return path && *path && s_pTestData && SDL_strcasecmp(path, s_szTestPath) == 0;
}
}  // namespace

void ModVfsSetTestFile(const char* path, const void* data, uint32_t size)
{
    SDL_free(s_pTestData);
    s_pTestData = nullptr;
    s_lTestSize = 0;
    s_szTestPath[0] = '\0';
    if (!path)
        return;
    s_pTestData = static_cast<uint8_t*>(SDL_malloc(size ? size : 1));
    if (!s_pTestData)
        return;
    if (size)
        SDL_memcpy(s_pTestData, data, size);
    s_lTestSize = size;
    SDL_strlcpy(s_szTestPath, path, sizeof s_szTestPath);
}

bool ModVfsExists(const char* path)
{
    return IsTestFile(path);
}

bool ModVfsSize(const char* path, uint32_t* size)
{
    if (!IsTestFile(path))
        return false;
    if (size)
        *size = s_lTestSize;
    return true;
}

int64_t ModVfsReadRange(const char* path, uint64_t offset, void* buffer, uint64_t size)
{
    if (!IsTestFile(path))
        return -1;
    if (offset >= s_lTestSize)
        return 0;
    uint64_t n = s_lTestSize - offset;
    if (n > size)
        n = size;
    if (n && buffer)
        SDL_memcpy(buffer, s_pTestData + offset, n);
    return static_cast<int64_t>(n);
}

bool ModVfsHasPrefix(const char* prefix)
{
    if (!prefix || !s_pTestData)
        return false;
    const size_t n = SDL_strlen(prefix);
    return SDL_strncasecmp(s_szTestPath, prefix, n) == 0 && s_szTestPath[n] != '\0';
}

uint8_t* ModVfsReadFile(const char* path, size_t* size)
{
    if (size)
        *size = 0;
    if (!IsTestFile(path))
        return nullptr;
    uint8_t* copy = static_cast<uint8_t*>(SDL_malloc(s_lTestSize ? s_lTestSize : 1));
    if (!copy)
        return nullptr;
    SDL_memcpy(copy, s_pTestData, s_lTestSize);
    if (size)
        *size = s_lTestSize;
    return copy;
}

