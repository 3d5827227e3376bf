// The PC edition's recordings of a console scene's banked effects, paired wave by wave.
#pragma once

#include <cstdint>

class ZDllSound;

// Decodes a console bank wave into new mono samples (frames, rate); null when it cannot.
using FnDecodeConsoleWave = short* (*)(uint32_t waveId, uint32_t* frames, uint32_t* rate);

void PcEffectsInstall(ZDllSound* module, const char* headerTablePath, const uint8_t* headerTable,
                      uint32_t headerSize, FnDecodeConsoleWave decode);
// The PC wave paired with a console wave id: SDL-allocated samples the caller owns.
bool PcEffectsDecode(uint32_t waveId, short** samples, uint32_t* frames, uint32_t* rate, uint32_t* channels,
                     const char** name);
void PcEffectsShutdown();
