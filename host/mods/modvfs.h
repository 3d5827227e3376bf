// The mod file layer: the files of the active mods laid over the game's own data. A path is
// looked up in the active mods' packages, the mod loaded last first, so a later mod replaces
// an earlier one's file and every mod replaces the game's. Off in safe mode.
#pragma once

#include <cstddef>
#include <cstdint>

bool ModVfsExists(const char* path);
// The file's size in the first package that has it; `size` is written only on success.
bool ModVfsSize(const char* path, uint32_t* size);
// Copies min(file size - offset, size) bytes from the file's offset (none with a null buffer)
// and returns the count: 0 at or past the end, -1 when no active mod has the file. The file is
// read whole once and kept until another path is read or the mods change.
int64_t ModVfsReadRange(const char* path, uint64_t offset, void* buffer, uint64_t size);
// Whether an active mod has files below the folder ("assets/textures/").
bool ModVfsHasPrefix(const char* prefix);
// The whole file and a zero byte after it (SDL_malloc'd, the caller frees it), or null; the
// size excludes the zero.
uint8_t* ModVfsReadFile(const char* path, size_t* size);

// How many times ranged reads have read a whole file into their cache (for tests).
uint32_t ModVfsRangeFillCount();
