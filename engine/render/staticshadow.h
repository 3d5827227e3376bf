// Static (baked) shadows of rooms: how deep in baked shadow a point lies.
//
// The block (little-endian, offsets from its start): record count n (u32), grid offset (u32, 0
// none), then n records of 32 bytes: minimum and maximum (six f32), bit-grid offset (u32 at 24),
// flags (u8 at 30: 0x08 or 0x02 no shadow, 0x04 full shadow, else the bit grid), intensity (u8
// at 31). A bit grid: width w and depth d (u16 each), then w × d bits (cell (i, j) at bit
// i + j × w), cells 50 units wide from ceil(min / 50) × 50 in x and z. The grid: minimum and
// maximum (six f32), columns and rows (u8 at 24 and 25), then a u16 per cell from 28: 0 no
// records, else the cell's record indices (u8, ended by 255) start at grid + 28 + value.
// Every read stays inside the block; parts that do not fit are not used.
#pragma once

#include <cstdint>

class ZROOM;

extern float g_fStaticShadowSampleHeightLimit;

void SetStaticShadowSampleHeightLimit(float limit);

// The deepest shadow (0 to 1) of the room's static shadow data at the point; 0 without a room
// or data. The counter is not changed.
float GetStaticShadowSampleIntensity(int* counter, const ZROOM* room, const float* position);
// The same over a block in hand.
float StaticShadowSampleBlock(const uint8_t* block, uint32_t size, const float* position);
// Samples record `record` of the block at the point; when its value exceeds *result, *result
// takes it (at most 1.0) and the answer is true. `extra` is only ever set to null.
bool SampleStaticShadowData(const uint8_t* block, uint32_t size, const float* position, uint32_t record, float* result,
                            void** extra);
