// The configuration reader on any bytes: a document that parses is read into the settings
// record, and the record is written back out; nothing may crash or leak.
#include "host/configfile.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_bQuiet = [] {
        SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
        return true;
    }();
    (void)s_bQuiet;
    SettingsResetAll();
    // Where a broken document stopped lies inside it, on a line and column it has.
    size_t failAt = 0;
    SModJson* root = ModJsonParseAt(reinterpret_cast<const char*>(data), size, &failAt);
    if (!root) {
        int line = 0, column = 0;
        ModJsonLineColumn(reinterpret_cast<const char*>(data), failAt, &line, &column);
        if (failAt > size || line < 1 || column < 1 || size_t(line) > size + 1 || size_t(column) > size + 1)
            abort();
    }
    if (root && root->m_uKind == MODJSON_OBJECT) {
        SettingsReadDocument(root);
        SSettingsSDL* s = Settings();
        if (s->m_lTouchPresetCount < 1 || s->m_lTouchPresetCount > kTouchPresetMax || s->m_lTouchPreset < 0 ||
            s->m_lTouchPreset >= s->m_lTouchPresetCount)
            abort();
        char* text = SettingsSerializeJson(true);
        if (!text)
            abort();
        // What is written reads back as an object.
        SModJson* again = ModJsonParse(text, SDL_strlen(text));
        if (!again || again->m_uKind != MODJSON_OBJECT)
            abort();
        ModJsonFree(again);
        SDL_free(text);
    }
    ModJsonFree(root);
    return 0;
}
