// The surface-material descriptors of converted PC prims, by prim handle, as the collision
// module asks for them while the game runs from PC data.
#pragma once

#include <cstdint>

// The descriptor recorded for a prim handle, else 0 (also for bit-31 address refs).
uint32_t PcPrimMaterialDescription(uint32_t prim);
// Records a prim's descriptor (0 clears it); handles past the prim table are ignored.
void PcPrimMaterialSet(uint32_t prim, uint32_t descriptor);
// Forgets every recorded descriptor (a new prim buffer).
void PcPrimMaterialClear();
