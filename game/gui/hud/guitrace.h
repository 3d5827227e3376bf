// One line a frame of the in-game menus for automated runs (KELVANE_TRACE_GUI): the GUI
// manager's menu state, the pause flag, the XML windows open, and the action and pickup menus'
// entries, open flags and fades.
#pragma once

// Logs the frame's line when the variable is set and a GUI manager exists.
void GuiTraceFrame();
