// The live settings record, its defaults and the PC version's switch values.
#include "host/settings.h"

#include "host/pcdata/pczip.h"

#include "engine/foundation/zstring.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Owns the single live settings record and fills it, or a caller's own record, with defaults.
// SettingsDefaults clears the record, sets the general values, calls SettingsApplyVersion for the
// PC switches and ends with SettingsDefaultControls, which can also be called alone to reset just
// the controls. The static record starts zeroed, so it holds no usable defaults until
// SettingsDefaults has run on it. The lookups at the end read the live record or the table of
// switch names.
SSettingsSDL s_Settings;

// Handed to the engine's strings as a callback. It reads the field at each call, so a change of
// pc_fixes needs no new registration.
bool PcFixesOn()
{
    return s_Settings.m_bPcFixes;
}

// Names the same eighteen fields that SettingsApplyVersion writes, spelled as in the key table of
// settingsleaf.cpp. The array has a fixed size, so a dropped name would leave a null that
// FindVersionKey passes to SDL_strcasecmp.
const char* const s_apszVersionKeys[kVersionKeyCount] = {
    "pc_physics", "menu_mouse", "pc_mouse", "weapon_hotkeys", "pc_fixes", "pc_shading",
    "pc_layout", "pc_tuning", "pc_lighting", "self_shadows", "pc_audio", "pc_sound_effects",
    "pc_loading_screens", "pc_models", "pc_text", "pc_animations", "pc_hud_size", "pc_scripts",
};

}  // namespace

SSettingsSDL* Settings()
{
    return &s_Settings;
}

void SettingsDefaults(SSettingsSDL* s)
{
    // Once the live record holds values, the engine's strings follow its pc_fixes switch;
    // until then they keep the switch's default (on).
    if (s == &s_Settings)
        zstring::s_pfnPcFixes = &PcFixesOn;
    // Everything the caller had in the record is lost here, paths, loadouts and touch presets
    // included; fields not set below stay zero or empty.
    SDL_zerop(s);
    s->m_lVersion = 0;
    s->m_eWindowMode = WINDOW_WINDOWED;
    s->m_lWindowWidth = 1920;
    s->m_lWindowHeight = 1080;
    s->m_lFullscreenWidth = 0;
    s->m_lFullscreenHeight = 0;
    s->m_fFullscreenRefresh = 0.0f;
    s->m_bVsync = false;
    s->m_bFastLoads = true;
    s->m_bMipmaps = true;
    s->m_eAntiAliasing = AA_FXAA;
    s->m_lAmbientOcclusion = 0;
    s->m_lBrightness = 100;
    s->m_lFieldOfView = 83;
    s->m_bHudToEdges = true;
    s->m_bPixelLighting = false;
    s->m_bCharacterShadows = false;
    s->m_bHdrBloom = false;
    s->m_lCharacterDetail = 1;
    s->m_bSkipIntros = true;
    s->m_bHighResolutionMovies = false;
    // This also sets m_bSelfShadows, which is why it is absent from the shadow defaults below.
    SettingsApplyVersion(s);
    s->m_lReverb = 0;
    s->m_lShadowDetail = 2;
    s->m_bSoftShadows = true;
    s->m_bAllowModNetworking = false;
    s->m_eButtonIcons = ICONS_AUTO;
    s->m_eAspect = ASPECT_WIDESCREEN;
    s->m_eScaleFilter = SCALE_SMOOTH;
    s->m_lResolutionScale = 1;
    s->m_lDrawDistance = 1;
    s->m_lAnisotropy = 1;
    s->m_lFrameRate = 0;
    // A count of 0 makes SettingsDefaultControls build the "Default" preset, so this must come
    // before that call.
    s->m_lTouchPresetCount = 0;
    s->m_lTouchPreset = 0;
    s->m_lMission = 1;
    s->m_lDifficulty = 0;
    s->m_lLoadoutSlot = 0;
    SettingsDefaultControls(s);
}

void SettingsDefaultControls(SSettingsSDL* s)
{
    SettingsDefaultKeys(s);
    s->m_fDeadZone = 0.3f;
    s->m_bInvertLookY = false;
    s->m_fMouseSensitivity = 1.0f;
    s->m_bInvertMouseY = false;
    s->m_eTouchControls = TOUCH_AUTO;
    s->m_fTouchOpacity = 0.72f;
    s->m_fTouchScale = 1.0f;
    s->m_fTouchLookSensitivity = 1.0f;
    s->m_bInvertTouchLookY = false;
    s->m_bTouchFloatingStick = true;
    s->m_bTouchHaptics = true;
    s->m_bTouchLeftFire = false;
    s->m_bTouchLeftHanded = false;
    s->m_bTouchStickLook = false;
    for (int i = 0; i < kTouchControlCount; ++i) {
        s->m_abTouchHidden[i] = 0;
        s->m_afTouchPos[i][0] = 0.0f;
        s->m_afTouchPos[i][1] = 0.0f;
        s->m_afTouchScale[i] = 1.0f;
        s->m_afTouchOpacity[i] = 1.0f;
    }
    // With a valid count the saved presets survive a controls reset; just the current index is
    // pulled into range, so with 3 presets index 5 becomes 2. The live layout has been reset by
    // then, whatever the preset holds.
    if (s->m_lTouchPresetCount >= 1 && s->m_lTouchPresetCount <= kTouchPresetMax) {
        if (s->m_lTouchPreset < 0)
            s->m_lTouchPreset = 0;
        if (s->m_lTouchPreset > s->m_lTouchPresetCount - 1)
            s->m_lTouchPreset = s->m_lTouchPresetCount - 1;
        return;
    }
    STouchPresetSDL* preset = &s->m_aTouchPresets[0];
    SDL_zerop(preset);
    SDL_strlcpy(preset->m_szName, "Default", sizeof preset->m_szName);
    // Preset 0 is copied from the live layout just reset above, so the two start out equal. Both
    // sides size their arrays by kTouchControlCount with the same element types, which the copies
    // rely on.
    SDL_memcpy(preset->m_abHidden, s->m_abTouchHidden, sizeof preset->m_abHidden);
    SDL_memcpy(preset->m_afPos, s->m_afTouchPos, sizeof preset->m_afPos);
    SDL_memcpy(preset->m_afScale, s->m_afTouchScale, sizeof preset->m_afScale);
    SDL_memcpy(preset->m_afOpacity, s->m_afTouchOpacity, sizeof preset->m_afOpacity);
    s->m_lTouchPresetCount = 1;
    s->m_lTouchPreset = 0;
}

void SettingsApplyVersion(SSettingsSDL* s)
{
    s->m_lVersion = 0;
    s->m_bPcPhysics = true;
    s->m_bMenuMouse = true;
    s->m_bPcMouse = true;
    s->m_bWeaponHotkeys = true;
    s->m_bPcFixes = true;
    s->m_bPcShading = true;
    // An index into the key's name list, not the text itself: 2 is the choice "1". For pc_lighting
    // below, 1 is "on".
    s->m_lPcLayout = 2;
    s->m_bPcTuning = true;
    s->m_lPcLighting = 1;
    s->m_bSelfShadows = false;
    s->m_bPcAudio = true;
    s->m_bPcSoundEffects = true;
    s->m_bPcLoadingScreens = true;
    s->m_bPcModels = true;
    s->m_bPcText = true;
    s->m_bPcAnimations = true;
    s->m_bPcHudSize = true;
    s->m_bPcScripts = true;
}

const char* SettingsVersionKey(int index)
{
    return (index >= 0 && index < kVersionKeyCount) ? s_apszVersionKeys[index] : nullptr;
}

// Returns the table's own string, not the caller's, so "PC_AUDIO" gives a lasting "pc_audio".
const char* FindVersionKey(const char* key)
{
    if (!key)
        return nullptr;
    for (const char* name : s_apszVersionKeys) {
        if (SDL_strcasecmp(key, name) == 0)
            return name;
    }
    return nullptr;
}

int32_t PortCharacterDetail()
{
    // Character detail follows the draw distance up to 4, the same cap ApplySpecial uses: distance
    // 6 gives 4, and an unset 0 gives 1.
    const int32_t d = s_Settings.m_lDrawDistance;
    return d < 1 ? 1 : (d > 4 ? 4 : d);
}

const char* SettingsPcInstall()
{
    const char* path = s_Settings.m_szPcInstall;
    if (!PcZipSource(path))
        return path;
    SDL_PathInfo info;
    // A path that PcZipSource accepts may still be a directory, and then it is used as it stands.
    // If the path query fails, PcZipRoot decides. In the direct cases the result points into the
    // live record, so it changes along with pc_install.
    if (SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_DIRECTORY)
        return path;
    return PcZipRoot(path);
}
