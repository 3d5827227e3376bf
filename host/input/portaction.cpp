#include "host/input/portaction.h"

// There is no action tree yet, so no node has a timer to reset.
void PortActionResetTimers() {}
