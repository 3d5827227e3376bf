// The JSON reader on any bytes: no crash, no read outside the input, no leak; whatever it
// accepts prints, and the printed text reads back to the same text.
#include "host/modjson.h"

#include <SDL3/SDL_stdinc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SModJson* root = ModJsonParse(reinterpret_cast<const char*>(data), size);
    if (!root)
        return 0;
    char* compact = ModJsonSerialize(root, false);
    char* pretty = ModJsonSerialize(root, true);
    SModJson* copy = ModJsonClone(root);
    if (!compact || !pretty || !copy)
        abort();
    SModJson* again = ModJsonParse(pretty, SDL_strlen(pretty));
    // What was printed reads back. Numbers print with 15 significant digits, so the first
    // reprint may differ in the last digits; from then on the text is stable.
    if (!again)
        abort();
    char* second = ModJsonSerialize(again, false);
    SModJson* third = second ? ModJsonParse(second, SDL_strlen(second)) : nullptr;
    char* reprinted = third ? ModJsonSerialize(third, false) : nullptr;
    if (!reprinted || SDL_strcmp(reprinted, second) != 0)
        abort();
    SDL_free(reprinted);
    ModJsonFree(third);
    SDL_free(second);
    ModJsonFree(again);
    ModJsonFree(copy);
    SDL_free(compact);
    SDL_free(pretty);
    ModJsonFree(root);
    return 0;
}
