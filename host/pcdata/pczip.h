// A PC installation held in a ZIP: recognising such a source and finding the installation in it.
#pragma once

// True when the text begins with "content://" or ends with ".zip" in any case; opens nothing.
bool PcZipSource(const char* path);
// The directory under the user cache that stands for the installation root inside the ZIP, or
// "" when the ZIP holds no installation.
const char* PcZipRoot(const char* path);
