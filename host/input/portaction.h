// Resets the last-fired times of all action-tree nodes.
#pragma once

void PortActionResetTimers();
