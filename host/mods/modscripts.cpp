#include "host/mods/modscripts.h"

// Mods do not follow compiled scripts yet: there is nothing of theirs to drop.
void PortModScriptsUnloaded() {}
