// What the PC tuning test's files share: the pc_tuning switch forced for a check and the
// scenarios' helpers.
#pragma once

#include <cstdint>

class ZTesker3;

// Sets the pc_tuning switch; the value it had.
bool PcTuningSet(bool on);
void RunFirstPerson(ZTesker3* player, uint32_t frame);
void RunBinoculars(ZTesker3* player, uint32_t frame);
void RunWindow();
void RunMap(ZTesker3* player, uint32_t frame);
void RunPip(ZTesker3* player, uint32_t frame);
void RunLaser(ZTesker3* player, uint32_t frame);
void RunClimb(ZTesker3* player, uint32_t frame);
void PcTuningClimbReset();
