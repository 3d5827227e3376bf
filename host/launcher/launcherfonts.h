// TrueType faces the program carries: the debug overlay's HUD fonts. Each returns the data and
// stores its size in bytes; the data lives as long as the program.
#pragma once

#include <cstddef>

// Barlow Medium.
const unsigned char* LauncherFontData(size_t* size);
// Barlow Condensed SemiBold.
const unsigned char* LauncherCondensedFontData(size_t* size);
// Barlow Condensed Bold.
const unsigned char* LauncherHeavyFontData(size_t* size);
