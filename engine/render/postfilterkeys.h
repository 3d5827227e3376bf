// Key arrays of the animated post-filter tracks: keys of a fixed size per track slot lie back
// to back, each beginning with its 32-bit frame number; a frame of 0xFFFFFFFF ends the array.
// Slots, key sizes and what each copies into a post-filter record:
//   0, 1  24 bytes  palettes 0-8 or 9-17          4  36 bytes  finish values, palettes 27-35
//   2     12 bytes  depth blurriness, palette 36  5  28 bytes  colour offsets
//   3     52 bytes  last values, angles, zooms,   6  28 bytes  noise values
//                   palettes 18-26                7  12 bytes  bloom values
#pragma once

#include "engine/render/postfilterdata.h"

#include <cstdint>

constexpr uint32_t kPostFilterKeySize[8] = {24, 24, 12, 52, 36, 28, 28, 12};

// The frame number of key `key` of a slot's array of `size` bytes; the end mark for a key that
// does not lie wholly inside the array, and for an array that is null.
uint32_t PostFilterKeyFrame(const uint8_t* keys, uint32_t size, int slot, uint32_t key);

// Copies the fields of key `key` into the record (nothing for the end mark or past the array).
void PostFilterCopyKey(int slot, const uint8_t* keys, uint32_t size, uint32_t key, ZPostFilterData& record);
