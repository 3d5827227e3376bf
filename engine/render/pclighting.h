// Whether the renderer uses the PC lighting rules: the `pc_lighting` setting, on, off or
// automatic (on while the game runs on PC data).
#pragma once

bool PcLightingActive();
