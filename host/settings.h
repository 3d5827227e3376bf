// The desktop settings record, its defaults, the table of bindable actions, the text form of
// every setting (ApplyLeafKey) and the touch-control presets.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kSettingsActionCount = 30;
constexpr int kTouchControlCount = 17;
constexpr int kTouchPresetMax = 8;
constexpr int kSettingsTextMax = 1024;
constexpr int kLoadoutCount = 3;
constexpr int kLoadoutTextMax = 160;

// Pad controls beyond SDL's gamepad buttons: the two triggers, and none.
constexpr int32_t kPadLeftTrigger = 26;
constexpr int32_t kPadRightTrigger = 27;
constexpr int32_t kPadNone = -1;

enum EWindowMode : int32_t { WINDOW_WINDOWED = 0, WINDOW_BORDERLESS = 1, WINDOW_FULLSCREEN = 2 };
enum EAntiAliasing : int32_t { AA_OFF = 0, AA_FXAA = 1 };
enum EButtonIcons : int32_t { ICONS_AUTO = 0, ICONS_PLAYSTATION = 1, ICONS_XBOX = 2 };
enum EAspect : int32_t { ASPECT_ORIGINAL = 0, ASPECT_STRETCH = 1, ASPECT_WIDESCREEN = 2 };
enum EScaleFilter : int32_t { SCALE_SMOOTH = 0, SCALE_SHARP = 1 };
enum ETouchControls : int32_t { TOUCH_AUTO = 0, TOUCH_ON = 1, TOUCH_OFF = 2 };

// One named touch-control preset: positions in -1..1, scales in 0.5..2, opacities in 0.1..1.
struct STouchPresetSDL {
    char m_szName[32];
    uint8_t m_abHidden[kTouchControlCount];
    uint8_t m_aSpare[3];
    float m_afPos[kTouchControlCount][2];
    float m_afScale[kTouchControlCount];
    float m_afOpacity[kTouchControlCount];
};
static_assert(sizeof(STouchPresetSDL) == 324);
static_assert(offsetof(STouchPresetSDL, m_abHidden) == 32);
static_assert(offsetof(STouchPresetSDL, m_afPos) == 52);
static_assert(offsetof(STouchPresetSDL, m_afScale) == 188);
static_assert(offsetof(STouchPresetSDL, m_afOpacity) == 256);

struct SSettingsSDL {
    int32_t m_lVersion;                              // 0: the PC version
    char m_szSaveDirectory[kSettingsTextMax];
    int32_t m_eWindowMode;                           // EWindowMode
    int32_t m_lWindowWidth;
    int32_t m_lWindowHeight;
    int32_t m_lFullscreenWidth;
    int32_t m_lFullscreenHeight;
    float m_fFullscreenRefresh;
    bool m_bVsync;
    bool m_bFastLoads;
    bool m_bMipmaps;
    int32_t m_eAntiAliasing;                         // EAntiAliasing
    int32_t m_lAmbientOcclusion;
    int32_t m_lBrightness;
    int32_t m_lFieldOfView;
    bool m_bHudToEdges;
    bool m_bPixelLighting;
    bool m_bCharacterShadows;
    bool m_bHdrBloom;
    int32_t m_lCharacterDetail;
    bool m_bSkipIntros;
    bool m_bHighResolutionMovies;
    bool m_bPcPhysics;
    bool m_bMenuMouse;
    bool m_bWeaponHotkeys;
    bool m_bPcMouse;
    bool m_bPcFixes;
    int32_t m_lPcLayout;                             // 0 "auto", 1 "0", 2 "1"
    bool m_bPcHudSize;
    bool m_bPcTuning;
    bool m_bPcScripts;
    int32_t m_lPcLighting;                           // 0 auto, 1 on, 2 off
    bool m_bPcAudio;
    bool m_bPcSoundEffects;
    bool m_bPcLoadingScreens;
    bool m_bPcModels;
    bool m_bPcText;
    bool m_bPcAnimations;
    bool m_bPcShading;
    int32_t m_lReverb;                               // 0 off, 1 room
    int32_t m_lShadowDetail;
    bool m_bSoftShadows;
    bool m_bSelfShadows;
    bool m_bAllowModNetworking;
    int32_t m_eButtonIcons;                          // EButtonIcons
    int32_t m_eAspect;                               // EAspect
    int32_t m_eScaleFilter;                          // EScaleFilter
    int32_t m_lResolutionScale;
    int32_t m_lDrawDistance;
    int32_t m_lAnisotropy;
    int32_t m_lFrameRate;                            // 0: the display's rate
    char m_szPcInstall[kSettingsTextMax];
    char m_szTexturePack[kSettingsTextMax];
    int32_t m_alKeys[kSettingsActionCount][2];       // SDL scancodes (key, alternate); 0 none
    int32_t m_alPad[kSettingsActionCount];           // SDL gamepad button, 26/27 triggers, -1 none
    float m_fDeadZone;
    bool m_bInvertLookY;
    float m_fMouseSensitivity;
    bool m_bInvertMouseY;
    int32_t m_eTouchControls;                        // ETouchControls
    float m_fTouchOpacity;
    float m_fTouchScale;
    float m_fTouchLookSensitivity;
    bool m_bInvertTouchLookY;
    bool m_bTouchFloatingStick;
    bool m_bTouchHaptics;
    bool m_bTouchLeftFire;
    bool m_bTouchLeftHanded;
    bool m_bTouchStickLook;
    // The live touch layout.
    uint8_t m_abTouchHidden[kTouchControlCount];
    uint8_t m_bTouchSpare;
    float m_afTouchPos[kTouchControlCount][2];
    float m_afTouchScale[kTouchControlCount];
    float m_afTouchOpacity[kTouchControlCount];
    STouchPresetSDL m_aTouchPresets[kTouchPresetMax];
    int32_t m_lTouchPresetCount;                     // 1..8
    int32_t m_lTouchPreset;                          // the current preset
    int32_t m_lMission;
    int32_t m_lDifficulty;
    int32_t m_lLoadoutSlot;                          // stored 0..2, written 1..3
    char m_aszLoadouts[kLoadoutCount][kLoadoutTextMax];
};

// The one live record.
SSettingsSDL* Settings();

void SettingsDefaults(SSettingsSDL* settings);
void SettingsDefaultControls(SSettingsSDL* settings);
void SettingsApplyVersion(SSettingsSDL* settings);

// Applies one key's text to the live record; false for an unknown key. With `versionFlag` the
// key "version" also writes the PC version's switch values.
bool ApplyLeafKey(const char* key, const char* text, bool versionFlag);
bool ParseBool(const char* text);
int32_t SettingsParseFrameRate(const char* text);

// The action table.
const char* SettingsActionKey(int action);      // the configuration name ("cross"), or null
int SettingsFindAction(const char* name);       // any case; -1 when unknown
const char* SettingsActionName(int action);     // the display name, "" outside 0..29
bool SettingsIsDefaultKey(int action, int32_t scancode);
bool SettingsActionMatchesKey(int action, int32_t scancode);
bool SettingsActionMatchesGamepad(int action, int32_t control);
bool SettingsActionIsAxis(int action);          // actions 16..23: read from the sticks
void SettingsActionAxis(int action, int32_t* axis, float* sign);
const char* SettingsGamepadBindName(int32_t control);
int32_t SettingsParseGamepadBind(const char* text, int32_t fallback);
int32_t SettingsParseKeyName(const char* text); // SDL scancode name; "", "none", unknown: 0

// The eighteen PC version switches, in order; FindVersionKey gives the static name (any case)
// or null.
constexpr int kVersionKeyCount = 18;
const char* SettingsVersionKey(int index);
const char* FindVersionKey(const char* key);

int32_t PortCharacterDetail();
const char* SettingsPcInstall();

// Touch-control presets.
void SettingsSelectTouchPreset(SSettingsSDL* settings, int index);
bool SettingsAddTouchPreset(SSettingsSDL* settings);
void SettingsDeleteTouchPreset(SSettingsSDL* settings);
// The built-in layout: nothing hidden, positions 0, scales and opacities 1.0.
void TouchPresetResetLayout(STouchPresetSDL* preset, const char* name);

// Shared by the settings files: writes the default keys and pad controls of the action table.
void SettingsDefaultKeys(SSettingsSDL* settings);
// The text of a named choice ("fullscreen" for window_mode 2), or null.
const char* SettingsEnumText(const char* key, int32_t value);
// The live record's field that a key sets, or null.
void* SettingsLeafField(const char* key);
// True for the keys whose value is a path text (save_directory, pc_install, texture_pack).
bool SettingsIsTextKey(const char* key);
