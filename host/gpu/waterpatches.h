// The water prims' patches in the scene's water manager: a patch per water prim instance, linked
// to its instance draw entry together with the record's PC water extension, and the run of water
// entries the view hands over whole. Building and drawing the water grid is not done here.
#pragma once

#include <cstdint>

struct SDrawSortEntry;
struct SPrims;
struct SWaterPatchInst;
struct ZGeomDrawEntry;
struct ZPrimInstDrawEntry;

constexpr uint32_t kWaterLinksMax = 256;
// The PC water extension of a water record and the record's bytes it needs.
constexpr uint32_t kWaterPcExtensionAt = 196;
constexpr uint32_t kWaterPcExtensionBytes = 132;

// The record of the chain from `handle` that is `prim`, with its size; null when the chain
// (followed for at most 4,096 links) does not hold it.
const unsigned char* WaterChainRecord(uint32_t handle, const SPrims* prim, uint32_t* size);
// A patch's grid and waves from a water record of `size` bytes and its geom's root transform:
// segments clamped to 0-255, segment lengths scaled by the lengths of the matrix's third and
// first rows (0 without segments), origin = position + the record's x and z offsets.
void WaterPatchFill(SWaterPatchInst* patch, const unsigned char* record, uint32_t size, const float matrix[9],
                    const float position[3]);
// The record's PC water extension (tag "PCWS" at byte 196, whole within the record), or null.
const unsigned char* WaterRecordPcExtension(const unsigned char* record, uint32_t size);

// PC data: makes sure a water manager with a slot for every water prim in the chains of the
// scene's standard objects exists. Nothing while the manager and the mesh generation are the
// ones looked at last.
void WaterEnsureManager();
// A patch for the instance of a water prim of the geom: 1 when one was made and linked, else 0
// (no manager, every link in use, no record, no free patch).
int WaterPatchCreate(ZPrimInstDrawEntry* instance, ZGeomDrawEntry* geom, const SPrims* prim);
// Gives the instance's patch back and drops its link; nothing for an instance without one.
void WaterPatchFree(const ZPrimInstDrawEntry* instance);
// The instance's patch and the PC extension of its record (null when the record has none).
SWaterPatchInst* WaterPatchFor(const ZPrimInstDrawEntry* instance, const unsigned char** pcExtension);
uint32_t WaterLinkCount();
// The leading run of water entries (kind 11) when the game runs on PC data and one of them has a
// PC extension, else 0.
uint32_t WaterPcRunLength(const SDrawSortEntry* entries, uint32_t count);
// The leading run of water entries, 0 when the first is no water entry.
uint32_t WaterRunLength(const SDrawSortEntry* entries, uint32_t count);
