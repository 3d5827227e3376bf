// The surface-material descriptors of converted PC prims, by prim handle, as the collision
// module asks for them while the game runs from PC data. The prim conversion fills a table of
// its own and publishes it whole under the PC data hub's lock, so a reader sees either the
// previous table or the finished new one.
#pragma once

#include <cstdint>

constexpr uint32_t kPcPrimDescriptions = 40960;    // prim handles 0 .. 0x9fff

// The descriptor recorded for a prim handle, else 0 (also for bit-31 address refs).
uint16_t PcPrimMaterialDescription(uint32_t prim);
// Records a prim's descriptor (0 clears it), limited to 0xFFFF; handles past the table are
// ignored.
void PcPrimMaterialSet(uint32_t prim, uint32_t descriptor);
// Forgets every recorded descriptor (a new prim buffer).
void PcPrimMaterialClear();
// Replaces the whole table with `table` (kPcPrimDescriptions entries).
void PcPrimMaterialPublish(const uint16_t* table);
