/*
 * Loops over 256-entry tables; BlendZPaletteAsm scales bytes into 16-bit values, which
 * BlendZPaletteFinish brings back to bytes.
 */
#include "engine/foundation/palettekernel.h"

void MergePalette(const uint8_t* records, uint32_t* out)
{
    for (int j = 0; j < 256; ++j) {
        const uint8_t* r = records + j * 9;
        out[j] = uint32_t(r[0]) | (uint32_t(r[3]) << 8) | (uint32_t(r[6]) << 16);
    }
}

void CopyPalette(uint8_t* out, const uint8_t* in)
{
    for (int j = 0; j < 256; ++j)
        out[j] = in[j];
}

void BlendZPaletteAsm(uint16_t* out, const uint8_t* in, uint32_t factor)
{
    const uint32_t half = factor / 2;
    for (int j = 0; j < 256; ++j) {
        // With factor 256, an entry of 255 gives 255 * 128 = 32640, doubled to 65280, whose high
        // byte is 255 again.
        uint32_t v = uint32_t(in[j]) * half;
        out[j] = uint16_t(2 * (v < 32767u ? v : 32767u));
    }
}

void BlendZPaletteFinish(uint8_t* out, const uint16_t* in)
{
    for (int j = 0; j < 256; ++j)
        out[j] = uint8_t(in[j] >> 8);
}

void MixPaletteDepth(uint8_t* inOut, const uint8_t* in, int weight)
{
    const int32_t w = int16_t(uint16_t(weight & 0xFFFF));
    for (int j = 0; j < 256; ++j) {
        // Weight 16384 turns 200 into 100; a negative weight never raises an entry.
        int32_t v = (w * int32_t(in[j])) >> 15;
        if (v > int32_t(inOut[j]))
            inOut[j] = uint8_t(v);
    }
}
