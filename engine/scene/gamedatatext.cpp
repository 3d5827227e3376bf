// Text helpers of the game data: the upper-casing of UTF-8 texts for display.
#include "engine/foundation/utf8.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/gamedata.h"

#include <cctype>

void ZGameData::ZStringToUpper(zstring& out, const char* text)
{
    if (!text)
        return;
    // Without a hook the fixes count as on.
    const bool pcFixes = zstring::s_pfnPcFixes ? zstring::s_pfnPcFixes() : true;
    const char* p = text;
    for (;;) {
        unsigned c = GetNextUTC4Char(p);
        if (c == 0)
            return;
        // For example, 233 (é) becomes 201 (É). 247 is the division sign, which has no capital.
        // Code points from 128 up that miss this case pass through unchanged, such as 255.
        if (pcFixes && c >= 224 && c <= 254 && c != 247)
            c -= 32;
        else if (c < 128)
            c = static_cast<unsigned>(std::toupper(static_cast<int>(c)));
        char utf8[8];
        const int n = UTC4ToUTF8(utf8, c);
        if (n > 0)
            out.append(utf8, static_cast<size_t>(n));
    }
}
