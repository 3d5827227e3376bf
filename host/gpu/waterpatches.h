// The water prims' patches in the scene's water manager: a patch per water prim instance, linked
// to its instance draw entry together with what the drawing keeps of the prim's water record
// (its surface, with the PC water extension when the game runs on PC data), and the run of water
// entries the view hands over whole.
#pragma once

#include "host/gpu/waterrecord.h"

#include <cstdint>

struct SDrawSortEntry;
struct SPrims;
struct SWaterPatchInst;
struct ZGeomDrawEntry;
struct ZPrimInstDrawEntry;

constexpr uint32_t kWaterLinksMax = 256;

// The record of the chain from `handle` that is `prim`, with its size; null when the chain
// (followed for at most 4,096 links) does not hold it.
const unsigned char* WaterChainRecord(uint32_t handle, const SPrims* prim, uint32_t* size);
// The water record of a water prim: the block its data handle (word G, byte 24) names, when it
// holds at least kWaterRecordBytes; null otherwise.
const unsigned char* WaterDataRecord(const SPrims* prim, uint32_t primSize, uint32_t* size);

// PC data: makes sure a water manager with a slot for every water prim in the chains of the
// scene's standard objects exists. Nothing while the manager and the mesh generation are the
// ones looked at last.
void WaterEnsureManager();
// A patch for the instance of a water prim of the geom: 1 when one was made and linked, else 0
// (no manager, every link in use, the prim not in the geom's chain, no water record, no free
// patch).
int WaterPatchCreate(ZPrimInstDrawEntry* instance, ZGeomDrawEntry* geom, const SPrims* prim);
// Gives the instance's patch back and drops its link; nothing for an instance without one.
void WaterPatchFree(const ZPrimInstDrawEntry* instance);
// The instance's patch and its surface (null without a link); `pc` tells whether the surface
// has a PC extension in use.
SWaterPatchInst* WaterPatchFor(const ZPrimInstDrawEntry* instance, bool* pc);
const SWaterSurfaceSDL* WaterSurfaceFor(const ZPrimInstDrawEntry* instance);
uint32_t WaterLinkCount();
// The leading run of water entries (kind 11) when the game runs on PC data and one of them has a
// PC extension, else 0.
uint32_t WaterPcRunLength(const SDrawSortEntry* entries, uint32_t count);
// The leading run of water entries, 0 when the first is no water entry.
uint32_t WaterRunLength(const SDrawSortEntry* entries, uint32_t count);
