// The enabled mods' raw files as the file layer sees them. The layer does not read the mods'
// packages yet: every lookup answers that no mod holds the file.
#pragma once

#include <cstddef>
#include <cstdint>

bool ModVfsExists(const char* path);
bool ModVfsSize(const char* path, uint32_t* size);
// Copies the file's bytes from `offset` on, at most `size`; the count, or -1 when no enabled
// package holds the file.
int64_t ModVfsReadRange(const char* path, uint64_t offset, void* buffer, uint64_t size);
// Whether an enabled mod has a file under the folder `prefix` ("assets/textures/").
bool ModVfsHasPrefix(const char* prefix);
// The whole file from the enabled mods (SDL_malloc'd, the caller frees it), or null.
uint8_t* ModVfsReadFile(const char* path, size_t* size);

// For tests: one in-memory raw file that stands for an enabled mod's "raw/" file (null clears).
void ModVfsSetTestFile(const char* path, const void* data, uint32_t size);
