// Whether PC lighting is used for the scenes. Stand-in: a switch the program sets; the choice
// from the settings ("auto", "on", "off") is not made here yet.
#pragma once

bool PcLightingActive();
void PcLightingSetActive(bool on);
