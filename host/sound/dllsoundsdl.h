// The desktop sound module, created by the main loop's start-up pass unless the engine option
// DisableAudio is present or deterministic mode is on.
#pragma once

#include "engine/sound/dllsound.h"

// Opens no audio stream yet: it holds no voices or waves of its own, so a scene pop is the
// module's own.
class ZDllSoundSDL : public ZDllSound {
public:
    ZDllSoundSDL() = default;
    ~ZDllSoundSDL() override = default;
};
