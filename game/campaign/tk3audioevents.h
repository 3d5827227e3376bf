// The game's perception sound events: the kinds characters may hear, with their hearing radius
// (hundreds of world units), the room test's flags and the value every raised event carries, and
// the loudness factor of each room noise level. The sound module raises events from them.
#pragma once

#include "engine/sound/dllsound.h"

#include <cstdint>

// Indexed by kind number; each row's first word is its kind.
constexpr uint32_t kTK3AudioEventCount = 22;
extern SAudioEvent TK3AudioEvents[kTK3AudioEventCount];
// Indexed by the room's noise level (super quiet 0 ... no events 5).
constexpr uint32_t kTK3NoiseLevelCount = 6;
extern SAudioEventNoiseLevel TK3NoiseLevels[kTK3NoiseLevelCount];

// The active difficulty's shot, scream and footstep hearing ranges go into the shot, pain, die
// and footstep rows; the tables are then handed to the sound module when there is one.
void RegisterAudioEvents();
