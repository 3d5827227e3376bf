/*
 * Defines the storage of the shared work area, zero at start.
 */
#include "engine/foundation/scratchpad.h"

alignas(64) unsigned char g_Scratchpad[kScratchpadSize];
