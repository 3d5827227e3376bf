// Mod packages: a folder on disk or a ZIP archive (.zip, .kvmod) holding one mod's files.
// Paths inside a package are relative, '/'-separated and normalised before use
// (ModPackageNormalizePath), so no path leaves the package; in a folder package a file whose
// real path (links resolved) lies outside the package's real folder is absent too.
#pragma once

#include "host/mods/modpackagepath.h"

#include <cstddef>
#include <cstdint>

// Files above this size are absent from packages.
constexpr uint64_t kModPackageFileMax = 268435456;

// One accepted archive member.
struct SModZipEntry {
    char* m_pszName;                // owned; the normalised member path, case kept
    uint16_t m_uMethod;             // 0 stored, 8 deflated
    uint32_t m_uCompressedSize;
    uint32_t m_uUncompressedSize;
    uint32_t m_uLocalHeaderOffset;
};

struct SModPackage {
    uint8_t m_bIsArchive;
    char m_szPath[1024];            // the path the package was opened with
    char m_szInnerPrefix[256];      // archives: "" or the top folder holding mod.json, with its '/'
    SModZipEntry* m_pEntries;       // archives: the accepted members
    uint32_t m_uEntryCount;
    int64_t m_lArchiveSize;         // archives: the file's size when opened
};

// A folder gives a folder package, a regular file is read as a ZIP archive; null otherwise.
SModPackage* ModPackageOpen(const char* path);
void ModPackageClose(SModPackage* package);
bool ModPackageIsArchive(const SModPackage* package);
const char* ModPackageRootPath(const SModPackage* package);
bool ModPackageHasFile(const SModPackage* package, const char* path);
bool ModPackageFileSize(const SModPackage* package, const char* path, uint64_t* size);
// Whether some file lies below the folder (a folder package: the folder exists).
bool ModPackageHasPrefix(const SModPackage* package, const char* folder);
// The whole file and one zero byte after it (SDL_free it), or null; `size` excludes the zero.
uint8_t* ModPackageReadFile(const SModPackage* package, const char* path, size_t* size);

// A folder package's disk path of a package path: the package path, '/', the normalised path.
bool DiskFilePath(const SModPackage* package, const char* path, char* out, size_t capacity);
