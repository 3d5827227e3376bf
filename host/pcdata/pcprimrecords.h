// The small records of the prim conversion: empty records with their bounds records, the
// decal prims appended after the PC handles, lights and kind-2 records, and scatter fields.
#pragma once

#include <cstdint>

struct SBuilder;
struct SHeader;
struct SPcBuffer;
struct SPcDecalSystems;
struct SPcMaterials;
struct SPcPrimsReport;

constexpr uint32_t kEmptyRecordSize = 80;

// A bounds record of `length` bytes (64, 80 or 128): the 1e38 markers, the box maximum at 32
// and minimum at 44 (both zero when `min` is null).
void PcBoundsRecord(uint8_t* out, uint32_t length, const float* min, const float* max);
// The 80-byte record standing for an object or header without records.
void PcEmptyRecord(uint8_t out[kEmptyRecordSize], uint32_t bounds);
// Seven blocks per decal, decal d at handles count + 7d .. count + 7d + 6; false when they
// land elsewhere.
bool PcAddDecalPrims(SBuilder* builder, const SPcDecalSystems& systems, uint32_t count);
// A still-borrowed light block (kind 12) in place; false when the block is left as it is.
bool PcConvertLight(SBuilder* builder, uint32_t handle);
bool PcConvertKind2(SBuilder* builder, uint32_t handle);
// A header listing one scatter block: its console scatter record at the header's handle.
// False refuses the field (`fatal` says when the builder failed).
bool EncodeScatter(SBuilder* builder, const SPcBuffer& buffer, const SPcMaterials* materials, const SHeader& header,
                   bool* fatal);
