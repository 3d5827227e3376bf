/*
 * Defines the two shared cheat switches, both off at start.
 */
#include "host/mods/modcheats.h"

int32_t g_lInvisible = 0;
bool g_bInfiniteAmmo = false;
