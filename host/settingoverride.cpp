// One-off override bookkeeping: which fields a one-off change gave a value that must not be
// saved, and putting them back before a save.
#include "host/configstate.h"

#include <SDL3/SDL_stdinc.h>

#include <cstddef>

namespace {

// One tracked field: `count` entries of `size` bytes from `offset`; texts compare as strings.
struct STracked {
    size_t m_uOffset;
    size_t m_uSize;
    int m_iCount;
    bool m_bText;
};

// Both macros treat the field as a single entry. Arrays whose elements must be followed one by one
// have rows written out by hand below. A new setting needs a row as well, or a one-off change to
// it would not be undone before a save.
#define TRACK(field) {offsetof(SSettingsSDL, field), sizeof(SSettingsSDL::field), 1, false}
#define TRACK_TEXT(field) {offsetof(SSettingsSDL, field), sizeof(SSettingsSDL::field), 1, true}

// Every field but the touch layout, the presets, their count and the current preset.
const STracked s_aTracked[] = {
    TRACK(m_lVersion), TRACK_TEXT(m_szSaveDirectory), TRACK(m_eWindowMode), TRACK(m_lWindowWidth),
    TRACK(m_lWindowHeight), TRACK(m_lFullscreenWidth), TRACK(m_lFullscreenHeight), TRACK(m_fFullscreenRefresh),
    TRACK(m_bVsync), TRACK(m_bFastLoads), TRACK(m_bMipmaps), TRACK(m_eAntiAliasing), TRACK(m_lAmbientOcclusion),
    TRACK(m_lBrightness), TRACK(m_lFieldOfView), TRACK(m_bHudToEdges), TRACK(m_bPixelLighting),
    TRACK(m_bCharacterShadows), TRACK(m_bHdrBloom), TRACK(m_lCharacterDetail), TRACK(m_bSkipIntros),
    TRACK(m_bHighResolutionMovies), TRACK(m_bPcPhysics), TRACK(m_bMenuMouse), TRACK(m_bWeaponHotkeys),
    TRACK(m_bPcMouse), TRACK(m_bPcFixes), TRACK(m_lPcLayout), TRACK(m_bPcHudSize), TRACK(m_bPcTuning),
    TRACK(m_bPcScripts), TRACK(m_lPcLighting), TRACK(m_bPcAudio), TRACK(m_bPcSoundEffects),
    TRACK(m_bPcLoadingScreens), TRACK(m_bPcModels), TRACK(m_bPcText), TRACK(m_bPcAnimations), TRACK(m_bPcShading),
    TRACK(m_lReverb), TRACK(m_lShadowDetail), TRACK(m_bSoftShadows), TRACK(m_bSelfShadows),
    TRACK(m_bAllowModNetworking), TRACK(m_eButtonIcons), TRACK(m_eAspect), TRACK(m_eScaleFilter),
    TRACK(m_lResolutionScale), TRACK(m_lDrawDistance), TRACK(m_lAnisotropy), TRACK(m_lFrameRate),
    TRACK_TEXT(m_szPcInstall), TRACK_TEXT(m_szTexturePack),
    {offsetof(SSettingsSDL, m_alKeys), sizeof(SSettingsSDL::m_alKeys[0]), kSettingsActionCount, false},
    {offsetof(SSettingsSDL, m_alPad), sizeof(SSettingsSDL::m_alPad[0]), kSettingsActionCount, false},
    TRACK(m_fDeadZone), TRACK(m_bInvertLookY), TRACK(m_fMouseSensitivity), TRACK(m_bInvertMouseY),
    TRACK(m_eTouchControls), TRACK(m_fTouchOpacity), TRACK(m_fTouchScale), TRACK(m_fTouchLookSensitivity),
    TRACK(m_bInvertTouchLookY), TRACK(m_bTouchFloatingStick), TRACK(m_bTouchHaptics), TRACK(m_bTouchLeftFire),
    TRACK(m_bTouchLeftHanded), TRACK(m_bTouchStickLook), TRACK(m_lMission), TRACK(m_lDifficulty),
    TRACK(m_lLoadoutSlot),
    {offsetof(SSettingsSDL, m_aszLoadouts), sizeof(SSettingsSDL::m_aszLoadouts[0]), kLoadoutCount, true},
};

#undef TRACK
#undef TRACK_TEXT

// Entry i starts at the field's offset plus i times the entry size. For m_alKeys an entry is all
// the keys of one action, so changing one key of an action carries its other keys along.
const char* At(const SSettingsSDL* s, const STracked& t, int i)
{
    return reinterpret_cast<const char*>(s) + t.m_uOffset + size_t(i) * t.m_uSize;
}

// Texts are compared up to their terminator, so leftover bytes behind it do not count as a change.
// Everything else is compared byte by byte.
bool Same(const SSettingsSDL* a, const SSettingsSDL* b, const STracked& t, int i)
{
    const char* x = At(a, t, i);
    const char* y = At(b, t, i);
    if (t.m_bText)
        return SDL_strncmp(x, y, t.m_uSize) == 0;
    return SDL_memcmp(x, y, t.m_uSize) == 0;
}

void CopyEntry(SSettingsSDL* to, const SSettingsSDL* from, const STracked& t, int i)
{
    // At returns a const pointer for both sides; the cast is valid because `to` itself is not
    // const. The whole entry is copied, for texts also the bytes behind the terminator.
    SDL_memcpy(const_cast<char*>(At(to, t, i)), At(from, t, i), t.m_uSize);
}

}  // namespace

// Keeps two copies: the "pre" one holds what should be saved, the "post" one what the noted
// changes left live. A one-off change updates only "post", a persistent one both. With brightness
// 50, a one-off 80 gives pre 50 and post 80; a later persistent 60 makes both 60. `before` must be
// a snapshot from before the change, as changed fields are found by comparing it with the live
// settings.
void SettingsNoteChange(const SSettingsSDL* before, bool oneOff, const void* addressed)
{
    SConfigState* c = ConfigState();
    const SSettingsSDL* live = Settings();
    // The first one-off change starts both copies from the same snapshot, so that untouched fields
    // compare equal and are not restored later.
    if (oneOff && !c->m_bHasOneOffOverrides) {
        c->m_PreOverrideSettings = *before;
        c->m_PostOverrideSettings = *before;
        c->m_bHasOneOffOverrides = true;
    }
    // Until a one-off change has been made the live settings are exactly what gets saved, so there
    // is nothing to track.
    if (!c->m_bHasOneOffOverrides)
        return;
    for (const STracked& t : s_aTracked) {
        for (int i = 0; i < t.m_iCount; ++i) {
            // A persistent change also keeps the field it named when that already held the
            // value (from an earlier one-off override), so that the value is saved.
            const bool named = !oneOff && addressed == At(live, t, i);
            if (Same(live, before, t, i) && !named)
                continue;
            CopyEntry(&c->m_PostOverrideSettings, live, t, i);
            if (!oneOff)
                CopyEntry(&c->m_PreOverrideSettings, live, t, i);
        }
    }
}

// Works on the copy it is given and leaves the tracking state as it is.
void SettingsRestoreOverridden(SSettingsSDL* copy)
{
    const SConfigState* c = ConfigState();
    if (!c->m_bHasOneOffOverrides)
        return;
    for (const STracked& t : s_aTracked) {
        for (int i = 0; i < t.m_iCount; ++i) {
            // A field goes back only if a one-off changed it and the copy still holds that one-off
            // value. With pre 50 and post 80, a copy holding 80 gets 50, while a copy holding 70
            // was changed by other means since and keeps 70.
            if (!Same(&c->m_PostOverrideSettings, &c->m_PreOverrideSettings, t, i) &&
                Same(copy, &c->m_PostOverrideSettings, t, i))
                CopyEntry(copy, &c->m_PreOverrideSettings, t, i);
        }
    }
}
