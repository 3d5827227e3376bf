// The texture priority of a prim instance's sort key (0 to 22), from its prim record's kind,
// pack type and draw mode: it groups the prims that the renderer draws the same way.
#pragma once

#include <cstddef>
#include <cstdint>

// prim: the record and the bytes of it that may be read (fields beyond them read as 0).
// extended: the instance was made at draw time. pcData: the PC edition's data are in use.
// Kinds that no routine draws (7 and above 11) get 0.
int CalcTexturePriority(const uint8_t* prim, size_t bytes, bool extended, bool pcData);
