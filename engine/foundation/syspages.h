// Memory straight from the system in whole pages, for the game heap: a fresh mapping reads as
// zero and costs nothing until a page is first written, and clearing it gives the written pages
// back instead of writing zeros over them.
#pragma once

#include <cstddef>
#include <cstdint>

// A zero-filled, page-aligned mapping of `size` bytes, or null.
uint8_t* SysPagesMap(size_t size);
// Releases a mapping made by SysPagesMap (null is ignored).
void SysPagesUnmap(uint8_t* p, size_t size);
// Makes [p, p + size) read as zero. The whole pages of it inside a live SysPagesMap mapping go
// back to the system (they are zero again when next read); everything else is written.
void SysPagesZero(void* p, size_t size);
