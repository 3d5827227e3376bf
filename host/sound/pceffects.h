// The PC edition's recordings of a console scene's banked effects, paired wave by wave.
#pragma once

#include "host/pcdata/pcsoundwaves.h"

#include <cstddef>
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
// The PC wave is longer by more than 2 % (+1.5 ms) or of at least the console rate; false when
// either header is missing (the console one from `table`, the PC one from the installed PC table).
bool PcWaveIsBetter(const SSoundMapWave& console, const SSoundMapWave& pc, const uint8_t* table, size_t size);
// A position pair stands: mono PC waves by their envelope correlation, others by duration.
bool SoundsAlike(const SSoundMapWave& console, const SSoundMapWave& pc, FnDecodeConsoleWave decode,
                 double* correlation);
// Orders {console id, PC id} pairs by console id.
int ComparePairs(const void* a, const void* b);
