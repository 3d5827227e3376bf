// Settings files as a damaged or hand-edited installation would supply them: the bytes are read
// over the defaults of the four difficulty records.
#include "game/campaign/difficultysettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    ZTK3DifficultySettings settings;
    settings.LoadSettingsText(reinterpret_cast<const char*>(data), size);
    // Every record stays readable.
    volatile float sum = 0.0f;
    for (int d = 0; d < ZTK3DifficultySettings::kDifficulties; ++d)
        sum = sum + settings.GetDifficultySettings(d).MoneyMultiplier;
    return 0;
}
