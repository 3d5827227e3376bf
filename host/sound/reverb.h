// Room reverberation on the mixer's wet bus: room effects (environmental-reverb parameters) from
// the PC scene's ".snd" member or a built-in indoor effect, blended into a target that an
// algorithmic reverb (pre-delay, early reflections, diffusers, an eight-line feedback delay
// network) follows smoothly.
#pragma once

#include <cstdint>

struct SRoomEffectSDL {
    uint32_t m_lEnvironment;
    float m_fEnvironmentSize;
    float m_fEnvironmentDiffusion;
    int32_t m_iRoom;
    int32_t m_iRoomHF;
    int32_t m_iRoomLF;
    float m_fDecayTime;
    float m_fDecayHFRatio;
    float m_fDecayLFRatio;
    int32_t m_iReflections;
    float m_fReflectionsDelay;
    int32_t m_iReverb;
    float m_fReverbDelay;
    float m_fEchoTime;
    float m_fEchoDepth;
    float m_fModulationTime;
    float m_fModulationDepth;
    float m_fAirAbsorptionHF;
    float m_fHFReference;
    float m_fLFReference;
    float m_fRoomRolloffFactor;
    uint32_t m_lFlags;
};
static_assert(sizeof(SRoomEffectSDL) == 88, "room effects are 88 bytes in the scene data");

// 0 room gain; 1 input low-pass; 2 reflections gain; 3 reflections delay (samples); 4 size
// scale; 5 reverb gain; 6 reverb delay (samples); 7 diffusion gain; 8-15 line feedback gains;
// 16-23 line input gains; 24-31 line damping.
struct SReverbParameters {
    float m_af[32];
};

const SRoomEffectSDL* ReverbDefaultIndoorRoom();
void ReverbConvert(const SRoomEffectSDL& effect, SReverbParameters* out);
void ReverbSetTarget(const SRoomEffectSDL* a, const SRoomEffectSDL* b, float blend);
// Adds the reverb of `frames` stereo frames of the wet bus to the accumulator (only when active).
void ReverbProcess(const float* wet, int32_t* accumulator, unsigned frames);
void ReverbReset();
bool ReverbIsIdle();
// The current and target parameters (for diagnostics and tests).
const SReverbParameters& ReverbCurrent();
const SReverbParameters& ReverbTarget();

// The room-effect table of the scene whose file is `scenePath` (loaded on first use).
void RoomEffectsSetScene(const char* scenePath);
void RoomEffectsShutdown();
uint32_t RoomEffectsCount();
int RoomEffectsIndexOf(const char* name);
const SRoomEffectSDL* RoomEffectsFind(const char* name);
const SRoomEffectSDL* RoomEffectsAt(uint32_t i, const char** name);
// Reads the table out of a ".snd" member's bytes (the loader's parsing step).
void RoomEffectsParse(const uint8_t* member, uint32_t size);
// Empties the room-reverb table (rebuilt on next use).
void RoomReverbClear();

class ZROOM;

// The room effect of a room (none: dry). The first call after the table was emptied walks the
// scene's rooms from the root through their exits and assigns the PC room effects by name or,
// where the names do not match, by the order of the table.
const SRoomEffectSDL* RoomReverb(const ZROOM* room);
// The room that holds a point (the second of two or more when the first is a backdrop), or null.
ZROOM* SoundRoomAt(const float position[3]);
// Chooses the reverb target for a listener at `position`: its room, blended near a doorway
// with the neighbouring room.
void ReverbChooseTarget(const float position[3]);
