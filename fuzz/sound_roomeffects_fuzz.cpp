// The room-effect member on arbitrary bytes: the table is read, and every effect it yields is
// converted, targeted and run through the reverb for a short block of wet samples taken from
// the input (numbers that are none or infinite included).
#include "host/sound/reverb.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RoomEffectsParse(data, uint32_t(size));
    float wet[2 * 64] = {};
    if (size >= sizeof wet)
        std::memcpy(wet, data + size - sizeof wet, sizeof wet);
    int32_t out[2 * 64] = {};
    const uint32_t count = RoomEffectsCount();
    for (uint32_t i = 0; i < count && i < 16; ++i) {
        const SRoomEffectSDL* a = RoomEffectsAt(i, nullptr);
        const SRoomEffectSDL* b = RoomEffectsAt(i + 1, nullptr);
        SReverbParameters p;
        if (a)
            ReverbConvert(*a, &p);
        ReverbSetTarget(a, b, float(i) / 8.0f);
        ReverbProcess(wet, out, 64);
    }
    ReverbSetTarget(ReverbDefaultIndoorRoom(), nullptr, 0.0f);
    ReverbProcess(wet, out, 64);
    ReverbReset();
    RoomEffectsShutdown();
    return 0;
}
