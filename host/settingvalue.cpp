// Texts turned into JSON values for the `mods` object and the written version overrides.
#include "host/configfile.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Builds JSON values from setting text, either a list of strings or a single value. Both functions
// try the JSON parser on text that opens like JSON and fall back to the raw text when it refuses,
// so malformed input still yields a list or a string.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

SModJson* ParseStringList(const char* text)
{
    if (!text)
        text = "";
    const size_t length = SDL_strlen(text);
    // An array passes through with its own element types. If the parser refuses "[a,b", the split
    // below gives "[a" and "b".
    if (text[0] == '[') {
        SModJson* parsed = ModJsonParse(text, length);
        if (parsed && parsed->m_uKind == MODJSON_ARRAY)
            return parsed;
        ModJsonFree(parsed);
    }
    SModJson* list = ModJsonNewArray();
    const char* item = text;
    while (list) {
        const char* end = SDL_strchr(item, ',');
        if (!end)
            end = text + length;
        const char* a = item;
        const char* b = end;
        while (a < b && IsBlank(*a))
            ++a;
        while (b > a && IsSpace(b[-1]))
            --b;
        // Empty items are dropped: "a,,b" gives two strings, and empty or null text an empty list.
        if (b > a) {
            char* copy = static_cast<char*>(SDL_malloc(size_t(b - a) + 1));
            SModJson* value = nullptr;
            if (copy) {
                SDL_memcpy(copy, a, size_t(b - a));
                copy[b - a] = '\0';
                value = ModJsonNewString(copy);
                SDL_free(copy);
            }
            // A value that was not pushed is still owned here, so it is freed along with the list.
            if (!value || !ModJsonArrayPush(list, value)) {
                ModJsonFree(value);
                ModJsonFree(list);
                return nullptr;
            }
        }
        if (!*end)
            break;
        item = end + 1;
    }
    return list;
}

SModJson* ParseScalarJsonValue(const char* text)
{
    if (!text)
        return ModJsonNewNull();
    if (SDL_strcasecmp(text, "true") == 0)
        return ModJsonNewBool(true);
    if (SDL_strcasecmp(text, "false") == 0)
        return ModJsonNewBool(false);
    if (SDL_strcasecmp(text, "null") == 0)
        return ModJsonNewNull();
    const char c = text[0];
    // Text the parser refuses, perhaps "1.2.3", becomes a string.
    if (c == '"' || c == '-' || c == '[' || c == '{' || (c >= '0' && c <= '9')) {
        if (SModJson* parsed = ModJsonParse(text, SDL_strlen(text)))
            return parsed;
    }
    return ModJsonNewString(text);
}
