// Snow (sprite type 3) and rain (type 4): one set of elements in box coordinates drawn once in
// every box around the camera that lets it through. Snow elements are camera-facing squares,
// rain elements streaks from a point one direction step on. Two rule sets: the PC rules (distance
// fade, per-corner colour, per-pixel perspective for rain) and the PS2 rules (flat colour, no
// fade, only quads wholly on screen for snow). The boxes and elements are the weather objects'
// (weatherbox.h, particlekernel.h).
#pragma once

#include "host/gpu/drawuniforms.h"

#include <cstdint>

struct SWeatherBoxRecord;
struct SWeatherSpriteArray;
struct SSpriteArrayElementBox;

// Rain under the PS2 rules: the nearest corner of a streak must lie beyond this depth.
constexpr float kRainPs2MinW = 100.0f;

// A draw's box space: its matrices, the camera's axes in model space and the clip rectangle.
struct SBoxSpaceSDL {
    float m_ModelToScreen[16];
    float m_ModelToCamera[16];
    const float* m_pProjection;
    float m_vRight[3], m_vUp[3], m_vDepth[3];
    float m_fClipLeft, m_fClipTop, m_fClipRight, m_fClipBottom;
    float m_fHalfHeight;
    float m_fAspect;
    float m_fFocal;
};

// The point of box coordinates (a, b, c) in a box (outside 0-1 they extrapolate).
void BoxPoint(const SWeatherBoxRecord* box, const float coords[3], float out[3]);
// Whether an element is drawn in a box of state word `state`.
bool WeatherElementPasses(uint32_t state, uint16_t lowMask, uint32_t highMask);
// The box space of a model matrix (row-vector 4 x 4) under a camera: projection, view matrix
// and view-projection (row-vector 4 x 4), viewport (left, top, right, bottom).
void BoxSpaceFrom(const float model[16], bool cameraSpace, const float projection[16], const float view[16],
                  const float viewProjection[16], const uint32_t viewport[4], SBoxSpaceSDL* out);

// Fade at depth w: (far - w) / (far / 10), clamped to 0-1.
float WeatherFade(float far, float w);
// Colour bytes of a colour word faded by f (PC rules) and halved (PS2 rules).
void WeatherColourFaded(uint32_t colour, float fade, uint8_t out[4]);
void WeatherColourHalved(uint32_t colour, uint8_t out[4]);

// One element as six vertices: false when it is skipped.
struct SWeatherDrawSDL {
    float m_fNear, m_fFar;
    uint32_t m_lColour;
};
bool WeatherSnowPc(const SBoxSpaceSDL& space, const SWeatherDrawSDL& draw, const float point[3], float size, float ua,
                   float ub, SDrawVertexSDL out[6]);
bool WeatherSnowPs2(const SBoxSpaceSDL& space, const SWeatherDrawSDL& draw, const float point[3], float size, float ua,
                    float ub, SDrawVertexSDL out[6]);
// The four camera-space corners of a streak from p to q (model space) under the PC rules; false
// when the streak runs along the line of sight.
bool StreakCornersPc(const SBoxSpaceSDL& space, const float p[3], const float q[3], float size, float out[4][3]);
bool WeatherRainPc(const SBoxSpaceSDL& space, const SWeatherDrawSDL& draw, const float p[3], const float q[3],
                   float size, float ua, float ub, SDrawVertexSDL out[6]);
bool WeatherRainPs2(const SBoxSpaceSDL& space, const SWeatherDrawSDL& draw, const float p[3], const float q[3],
                    float size, float ua, float ub, SDrawVertexSDL out[6]);

// KELVANE_PC_WEATHER: unset or negative follows PcDataActive, 0 the PS2 rules, else the PC rules.
bool PcWeatherActive();
// KELVANE_TRACE_WEATHER (an integer, read once).
int WeatherTraceEnabled();
// The trace line of a weather draw (every 600th of its kind, the first included).
void WeatherTrace(bool pc, bool rain, const SWeatherSpriteArray* array, const SBoxSpaceSDL& space, const void* prim,
                  uint32_t drawn);
