// The steps of the menu-file rewrite, in the order the rewrite runs them.
#pragma once

#include "game/gui/desktop/pcmenupatch.h"
#include "game/gui/desktop/pcmenutext.h"

// The key column, hidden-object hits (with pc_mouse).
void PortPcMenuPrepareEdits(SPcMenuText& text, const SPcMenuConditions& conditions);
// The check-box offset, memory-card texts, profile windows, training legend, start timer and
// the legends.
void PortPcMenuPrepareBlocks(SPcMenuText& text, const SPcMenuConditions& conditions);
// Chooses one action per Platform block (at most 256 are recorded).
void PortPcMenuScanBlocks(const SPcMenuText& text, const SPcMenuConditions& conditions, int8_t* actions,
                          int* recorded);
// The exit entry without the PC menus.
void PortPcMenuExitEntry(SPcMenuText& text, const SPcMenuConditions& conditions);
// The quit-to-launcher entries and windows of the front-end and in-game files.
void AddQuitToLauncher(SPcMenuText& text);
