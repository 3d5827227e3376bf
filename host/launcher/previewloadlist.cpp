// The hideout scene archive's choice from the game source's "SCENES/HIDEOUT" listing.
#include "host/launcher/previewload.h"

#include <SDL3/SDL_stdinc.h>

namespace {

bool ContainsIgnoreCase(const char* text, const char* part)
{
    const size_t n = SDL_strlen(part);
    for (const char* p = text; *p; ++p)
        if (SDL_strncasecmp(p, part, n) == 0)
            return true;
    return false;
}

}  // namespace

bool EndsWithIgnoreCase(const char* text, const char* suffix)
{
    const size_t n = SDL_strlen(text), m = SDL_strlen(suffix);
    // The length test comes first because text + n - m would point before the string when the name
    // is shorter than the suffix.
    return n >= m && SDL_strcasecmp(text + n - m, suffix) == 0;
}

void HideoutListCallback(void* out, const char* name, bool isDirectory)
{
    char* chosen = static_cast<char*>(out);
    if (isDirectory || !name || SDL_strlen(name) < 4 || !EndsWithIgnoreCase(name, ".ZIP") || ContainsIgnoreCase(name, "loader"))
        return;
    if (!chosen[0] || ContainsIgnoreCase(name, "hideout"))
        SDL_strlcpy(chosen, name, 128);
}

bool IsStockBrasslingBone(const char* name)
{
    static const char* const s_apszStock[] = {"w_bone_frame", "w_bone_slide", "w_bone_barrel",
                                              "w_bone_clip",  "w_bone_hammer", "GROUND"};
    for (const char* stock : s_apszStock)
        if (name && SDL_strcasecmp(name, stock) == 0)
            return true;
    return false;
}
