// Stand-in for the PC effect pairing: nothing is paired, so every console effect plays from the
// console bank.
#include "host/sound/pceffects.h"

void PcEffectsInstall(ZDllSound* /*module*/, const char* /*headerTablePath*/, const uint8_t* /*headerTable*/,
                      uint32_t /*headerSize*/, FnDecodeConsoleWave /*decode*/)
{
}

bool PcEffectsDecode(uint32_t /*waveId*/, short** /*samples*/, uint32_t* /*frames*/, uint32_t* /*rate*/,
                     uint32_t* /*channels*/, const char** /*name*/)
{
    return false;
}

void PcEffectsShutdown() {}
