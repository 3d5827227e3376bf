// Whether the desktop menu and HUD layout is on: the pc_layout setting, and for "auto" whether
// the PC installation's data is active.
#pragma once

bool PortPcLayout();
