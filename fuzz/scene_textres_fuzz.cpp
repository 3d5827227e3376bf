// Scene texts: lookups over an arbitrary .loc table.
#include "engine/scene/textres.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ResourceCollection texts;
    if (size < 1 || !texts.SetTable(data, static_cast<uint32_t>(size)))
        return 0;
    const char* keys[] = {"A", "a/b", "Menu/Title", "Menu/Items", "/x//y/", "B"};
    for (const char* key : keys) {
        Resource r;
        if (texts.GetResource(key, &r))
            r.GetSoundResourceId();
        texts.GetResourceText(key);
        texts.GetNumElements(key);
        for (int n = 0; n < 3; ++n)
            texts.GetElementText(key, n);
    }
    return 0;
}
