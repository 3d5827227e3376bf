// The one open zipped installation, shared by the files of the ZIP layer. Every access holds
// PcZipLock(); the minizip handle has one current entry, so extractions never overlap.
#pragma once

#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_mutex.h>
#include <cstdint>
#include <unzip.h>

struct SPcZipEntry {
    char* pszName;           // normalised, separators '/'
    unz64_file_pos FilePos;
    uint64_t lSize;          // uncompressed
};

struct SPcZipState {
    unzFile pZip;
    char szSource[kUserPathMax];
    bool bSourceInfo;
    SDL_PathInfo SourceInfo;
    char szRoot[kUserPathMax];
    SPcZipEntry* pEntries;
    unsigned long lCount;
    size_t lPrefix;
    char szPrefix[kUserPathMax];
};

extern SPcZipState s_PcZip;

// The lock of the ZIP layer (recursive), created on first use.
SDL_Mutex* PcZipLock();
