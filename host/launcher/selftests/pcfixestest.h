// What the PC-fixes test's files share: its scenarios' helpers and the pc_fixes switch forced
// for a check.
#pragma once

#include <cstdint>

class ZTesker3;

// Sets the pc_fixes switch; the value it had.
bool PcFixesSet(bool on);
// "scope on" and camera mode 3 pushed; the camera mode popped.
void PcFixesPushScope(ZTesker3* player);
void PcFixesPopCamera(ZTesker3* player);

void RunLogic(ZTesker3* player);
// The suburb level's garage door checks; nothing on another level.
void TestGarageNames();
void RunGarage(ZTesker3* player, uint32_t frame);
void RunScope(ZTesker3* player, uint32_t frame);
void RunMouse(ZTesker3* player, uint32_t frame);
void RunWater(ZTesker3* player, uint32_t frame);
void LogWaterPatches();
void PcFixesWaterReset();
