// Loops over 256-entry colour and depth tables, used by the screen post filter when it blends
// palettes between settings.
#pragma once

#include <cstdint>

// out[j] = rec[j].byte0 + rec[j].byte3·256 + rec[j].byte6·65536 over 256 records of 9 bytes.
void MergePalette(const uint8_t* records, uint32_t* out);
void CopyPalette(uint8_t* out, const uint8_t* in);
// out[j] = 2·min(in[j]·(factor / 2), 32767); factor < 65536, 256 standing for 1.0.
void BlendZPaletteAsm(uint16_t* out, const uint8_t* in, uint32_t factor);
void BlendZPaletteFinish(uint8_t* out, const uint16_t* in);  // the high bytes
// out[j] = max(out[j], (w·in[j]) >> 15) with w the low 16 bits of weight as signed 1.15.
void MixPaletteDepth(uint8_t* inOut, const uint8_t* in, int weight);
