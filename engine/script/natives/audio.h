// Natives of the script class Audio: sounds started by sound id or locale resource and followed
// through their sound REF. Without a sound module nothing starts (REF 0) and every sound REF
// names nothing.
#pragma once

#include "engine/foundation/reftypes.h"

#include <cstdint>

// The sound REF of a non-positional sound, 0 when it does not start.
REF Audio__Playsound2D(int soundId);
// A sound where the geom stands, moving with the geom's parent group; the geom REF is widened
// with its sign.
REF Audio__Playsound3D(int soundId, long geom);
REF Audio__Playlocaleresource2D(const char* key);
// The sound id of a locale resource; 0 when it is none or no sound.
int Audio__Getlocaleresource(const char* key);
void Audio__Setnotifytarget(REF target, REF sound);
// Seconds into the wave (wrapped by its duration); 0 for a sound without wave.
float Audio__Getplayposition(REF sound);
float Audio__Gettimeleft(REF sound);
void Audio__Stopsound(REF sound);
// Truncated toward zero and clamped to 0–100.
void Audio__Setvolume(REF sound, float volume);
REF Audio__Getsndobjsoundobjectref(REF geom);
void Audio__Setsoundobjectautodelete(REF sound, uint8_t flag);
