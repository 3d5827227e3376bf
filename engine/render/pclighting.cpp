#include "engine/render/pclighting.h"

namespace {
bool s_bPcLighting = true;
}  // namespace

bool PcLightingActive()
{
    return s_bPcLighting;
}

void PcLightingSetActive(bool on)
{
    s_bPcLighting = on;
}
