// Clears the disable-input time and the last-fired times of all action-tree nodes (the game
// clock was reset).
#pragma once

void PortActionResetTimers();
