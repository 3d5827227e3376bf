// The ZIP reader of archive packages: the end record, the central directory with its accepted
// members, and single members read stored or raw-deflated. No ZIP64, no encryption, methods 0
// and 8 only; every offset and size is checked against the archive's size in 64 bits.
#pragma once

#include "host/mods/modpackage.h"

// A central directory above this size refuses the archive.
constexpr uint32_t kModZipDirectoryMax = 16u * 1024u * 1024u;

// Fills an archive package (m_szPath set) with its members and its inner prefix; false when
// the file is no readable archive.
bool ModZipOpen(SModPackage* package);
// Frees the member table.
void ModZipFree(SModPackage* package);
// The first member, in directory order, named innerPrefix + normalised path (ASCII case
// ignored), or null.
const SModZipEntry* FindZipEntry(const SModPackage* package, const char* path);
// A member's bytes and one zero byte after them (SDL_free it), or null.
uint8_t* ModZipReadMember(const SModPackage* package, const SModZipEntry* entry);
bool ZipEntrySizesValid(uint16_t flags, uint16_t method, uint32_t compressed, uint32_t uncompressed,
                        uint32_t localOffset, int64_t archiveSize);
