/*
 * Hands out the font faces built into the program as byte arrays. Each function returns the array
 * itself, not a copy, so callers must neither change nor free it. The size is written only if the
 * pointer is not null.
 */
#include "host/launcher/launcherfonts.h"

extern const unsigned char kvn_font_barlow_medium[];
extern const unsigned kvn_font_barlow_medium_size;
extern const unsigned char kvn_font_barlow_condensed_semibold[];
extern const unsigned kvn_font_barlow_condensed_semibold_size;
extern const unsigned char kvn_font_barlow_condensed_bold[];
extern const unsigned kvn_font_barlow_condensed_bold_size;

const unsigned char* LauncherFontData(size_t* size)
{
    if (size)
        *size = kvn_font_barlow_medium_size;
    return kvn_font_barlow_medium;
}

const unsigned char* LauncherCondensedFontData(size_t* size)
{
    if (size)
        *size = kvn_font_barlow_condensed_semibold_size;
    return kvn_font_barlow_condensed_semibold;
}

const unsigned char* LauncherHeavyFontData(size_t* size)
{
    if (size)
        *size = kvn_font_barlow_condensed_bold_size;
    return kvn_font_barlow_condensed_bold;
}
