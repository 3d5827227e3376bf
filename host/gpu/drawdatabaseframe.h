// The desktop draw database's per-frame pieces that need no GPU: the debug camera switch, the
// frame of an animated texture, a texture's scroll offset, where a boned object takes its bounds
// from, and the split of the boned objects into the bone pass's groups.
#pragma once

#include <cstddef>
#include <cstdint>

struct SLightRecord;

// KELVANE_CAMERA: six numbers (eye x, y, z, target x, y, z), each followed by one separator
// character or the end. False unless all six parse.
bool DrawDebugCameraParse(const char* text, float out[6]);
// The frame of an animated texture of `frames` frames at `seconds` of game time: 25 a second,
// cycling through frames 0 .. frames - 2. One frame (or none) shows frame 0.
uint16_t DrawAnimatedTextureFrame(double seconds, uint32_t frames);
// A texture's scroll offset in [0, 1) after `ticks` game ticks (1024 a second) at `speed` units
// a second from `base`; `base` itself with speed 0.
float DrawTextureScrollOffset(float base, float speed, int64_t ticks);
// Whether a boned object at this nearest visible distance takes its bounds from its geom
// (beyond 300 units) rather than from its bones.
bool DrawBoneBoundsFromGeom(float nearestVisibleDistance);

// The KELVANE_TRACE_LIGHTS line of a light (its geom's name, "<NONAME>" when it has none; its
// record, its geom's control word, its position and the first row of its matrix, its axis).
void DrawLightTraceLine(char* out, size_t size, const char* name, const SLightRecord& record, uint32_t geomControl,
                        const float position[3], const float matrix[9]);
// The colour a boned geom's environment light moves towards under PC lighting: the packed
// colour's three 7-bit channels times the intensity, which is scaled by the geom's light scale
// (0-255 = 0-1) unless the light keeps its intensity (`fixed`) and has one.
void DrawBoneEnvironmentTarget(float intensity, uint32_t colour, uint8_t lightScale, bool fixed, float out[3]);

// One boned object as the bone pass sorts it.
struct SBoneGroupItemSDL {
    bool m_bHasState;        // its model has an animation state
    bool m_bPlayer;          // a player character
    bool m_bDoAnimations;    // its bone modifier animates
    bool m_bTwoStage;        // its model's two-stage byte is 1
};
enum : uint8_t { kBoneGroupNone = 0, kBoneGroupPlayers = 1, kBoneGroupIK = 2, kBoneGroupPlain = 3 };
constexpr uint32_t kBoneGroupPlayersMax = 8;
constexpr uint32_t kBoneGroupMax = 256;
// The group of every item in order (kBoneGroupNone past a full group: it keeps last frame's
// bones); the counts of the three groups.
void DrawBoneGroups(const SBoneGroupItemSDL* items, uint32_t count, uint8_t* groups, uint32_t counts[3]);
