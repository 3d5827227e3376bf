// What mods leave for the game's presentation and input: the records the renderer, the system
// timer, the camera code, the input layer and the HUD read through the PortMod functions, and
// the frame state of the game namespaces (bindings, pad buttons, pause, movies). All of it lives
// in the mods' runtime record, zeroed when the runtime starts and stops.
#pragma once

#include "host/mods/modshader.h"

#include <cstdint>

constexpr int kModLightSlots = 16;
constexpr int kModWeatherParticles = 180;
constexpr int kModHudElements = 7;
constexpr int kModBindingMods = 64;
constexpr int kModBindingsPerMod = 8;
constexpr int kModPadButtons = 26;

struct SModLight {
    uint8_t m_bInUse;
    uint8_t m_bSurface;          // a per-pixel surface light rather than a colour for whole draws
    uint8_t m_bSpot;
    char m_szName[32];           // letter case ignored
    float m_afPosition[3];
    float m_afDirection[3];      // unit, for spot lights
    float m_afColour[3];
    float m_fRange;
    float m_fIntensity;
    float m_fConeCos;            // cosine of the spot's half-angle
};

struct SModWeatherParticle {
    float m_fX, m_fY;            // fractions of the picture, y downwards
    float m_fSpeed;
    float m_fDrift;              // sideways per second
    float m_fLength;             // streak length of rain
};

struct SModPresentState {
    SModAtmosphereSDL m_Atmosphere;
    SModShaderSDL m_Shader;
    float m_fTimeScale;          // combined, 0.02..10
    float m_fFovScale;           // 0.5..1.75
    float m_fShakeStrength;
    float m_fShakeTime;          // seconds left
    uint8_t m_bTintOn;
    float m_afTint[3];
    uint8_t m_bBlackout;
    uint8_t m_bFlashlight;
    float m_fFlashlightStrength;
    int32_t m_iWeatherKind;      // 0 none, 1 rain, 2 snow, 3 ash
    float m_fWeatherIntensity;   // 0..2
    uint8_t m_bParticlesSeeded;
    SModWeatherParticle m_aParticles[kModWeatherParticles];
    uint8_t m_abHudHidden[kModHudElements];   // health, weapon, compass, crosshair, info, actions, rating
    float m_fAudioScale;         // combined, 0.02..10
    float m_fLookScale;          // combined, 0..4
    uint8_t m_bPoseRecorded;
    float m_afPosePosition[3];
    float m_afPoseMatrix[9];
    uint8_t m_bOverrideOn;
    float m_afOverridePosition[3];
    float m_afOverrideTarget[3];
    float m_fOverrideFovScale;
    float m_fOverrideHorizontalFov;   // radians, 0 = not given
    SModLight m_aLights[kModLightSlots];
};

enum EModIntros : int32_t { kModIntrosFollowSetting = 0, kModIntrosNeverSkip = 1, kModIntrosAlwaysSkip = 2 };

struct SModGameState {
    uint8_t m_abBindingDown[kModBindingMods * kModBindingsPerMod];
    uint8_t m_abBindingPressed[kModBindingMods * kModBindingsPerMod];
    uint8_t m_abBindingReleased[kModBindingMods * kModBindingsPerMod];
    uint8_t m_abPadDown[kModPadButtons];
    uint8_t m_abPadPressed[kModPadButtons];
    uint8_t m_bPausedByMod;
    uint8_t m_bSavedPause;       // the engine's pause flag when the mod paused
    uint8_t m_bMoveCamera;
    int32_t m_iSkipIntros;       // EModIntros: zero (the record's start) follows the user's setting
    uint8_t m_bInMovieStart;
    uint8_t m_bSkipRequested;
};
