// The scene's post-filter palette block: a table of little-endian 16-bit byte offsets (one per
// palette, counted from the block's start; the first offset divided by 2 is the palette count),
// then one compressed stream per palette. A stream is a series of signed control bytes: c > 0
// is followed by c literal bytes, c < 0 by a distance byte d and copies -c bytes one at a time
// from d bytes back, 0 ends it. The 256 decoded bytes are differences: entry i is entry i - 1
// plus byte i, modulo 256.
#pragma once

#include <cstdint>

// The number of palettes the block holds (0 for a block too small for its table).
uint32_t PostFilterPaletteCount(const uint8_t* block, uint32_t blockSize);

// Decodes palette `palette` into 256 entries. A stream that runs off the block, copies from
// before its start or decodes more than 256 bytes stops there (the entries after it are 0),
// one line is logged and the answer is false; a stream that ends early adds no more differences.
bool PostFilterUnpackPalette(const uint8_t* block, uint32_t blockSize, uint32_t palette, uint8_t* out);
