// Touch-control presets: the live layout is the working copy of the current preset; selecting,
// adding and deleting keep the two consistent.
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Copies the four live arrays into a preset and leaves its name alone, so a caller that builds a
// new preset must set the name itself.
void StoreLive(SSettingsSDL* s, STouchPresetSDL* preset)
{
    SDL_memcpy(preset->m_abHidden, s->m_abTouchHidden, sizeof preset->m_abHidden);
    SDL_memcpy(preset->m_afPos, s->m_afTouchPos, sizeof preset->m_afPos);
    SDL_memcpy(preset->m_afScale, s->m_afTouchScale, sizeof preset->m_afScale);
    SDL_memcpy(preset->m_afOpacity, s->m_afTouchOpacity, sizeof preset->m_afOpacity);
}

// The reverse of StoreLive. It overwrites the live layout outright, so edits worth keeping must be
// stored first.
void LoadLive(SSettingsSDL* s, const STouchPresetSDL* preset)
{
    SDL_memcpy(s->m_abTouchHidden, preset->m_abHidden, sizeof s->m_abTouchHidden);
    SDL_memcpy(s->m_afTouchPos, preset->m_afPos, sizeof s->m_afTouchPos);
    SDL_memcpy(s->m_afTouchScale, preset->m_afScale, sizeof s->m_afTouchScale);
    SDL_memcpy(s->m_afTouchOpacity, preset->m_afOpacity, sizeof s->m_afTouchOpacity);
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Resets the presets when their count is out of range, else clamps the current index.
void Validate(SSettingsSDL* s)
{
    // The count is checked before the index, because the index is clamped to count - 1 and a count
    // of 0 would give an upper bound of -1. The live layout survives a reset as the content of
    // preset 0.
    if (s->m_lTouchPresetCount < 1 || s->m_lTouchPresetCount > kTouchPresetMax) {
        STouchPresetSDL* first = &s->m_aTouchPresets[0];
        SDL_zerop(first);
        SDL_strlcpy(first->m_szName, "Default", sizeof first->m_szName);
        StoreLive(s, first);
        s->m_lTouchPresetCount = 1;
        s->m_lTouchPreset = 0;
    } else {
        // With 3 presets, an index of 7 becomes 2 and an index of -1 becomes 0.
        s->m_lTouchPreset = Clamp(s->m_lTouchPreset, 0, s->m_lTouchPresetCount - 1);
    }
}

bool NameTaken(const SSettingsSDL* s, const char* name)
{
    for (int i = 0; i < s->m_lTouchPresetCount; ++i) {
        if (SDL_strcmp(s->m_aTouchPresets[i].m_szName, name) == 0)
            return true;
    }
    return false;
}

}  // namespace

void TouchPresetResetLayout(STouchPresetSDL* preset, const char* name)
{
    SDL_zerop(preset);
    SDL_strlcpy(preset->m_szName, name, sizeof preset->m_szName);
    for (int i = 0; i < kTouchControlCount; ++i) {
        // Zeroing leaves every control shown and at position zero, but a scale or opacity of zero
        // would be no usable default, so both start at 1.
        preset->m_afScale[i] = 1.0f;
        preset->m_afOpacity[i] = 1.0f;
    }
}

void SettingsSelectTouchPreset(SSettingsSDL* s, int index)
{
    Validate(s);
    // The live layout has to go into the old preset before the index moves, or edits made since
    // the last switch would be lost.
    StoreLive(s, &s->m_aTouchPresets[s->m_lTouchPreset]);
    s->m_lTouchPreset = Clamp(index, 0, s->m_lTouchPresetCount - 1);
    LoadLive(s, &s->m_aTouchPresets[s->m_lTouchPreset]);
}

bool SettingsAddTouchPreset(SSettingsSDL* s)
{
    Validate(s);
    if (s->m_lTouchPresetCount >= kTouchPresetMax)
        return false;
    StoreLive(s, &s->m_aTouchPresets[s->m_lTouchPreset]);
    STouchPresetSDL* added = &s->m_aTouchPresets[s->m_lTouchPresetCount];
    SDL_zerop(added);
    // The new preset starts as a copy of the live layout, so nothing needs loading back
    // afterwards.
    StoreLive(s, added);
    char name[32];
    // At most kTouchPresetMax - 1 names are in use here, so one of these candidates is free. With
    // "Default" and "Custom 1" present, the result is "Custom 2". The new slot is not yet counted,
    // so NameTaken does not see it.
    for (int n = 1; n <= kTouchPresetMax; ++n) {
        SDL_snprintf(name, sizeof name, "Custom %d", n);
        if (!NameTaken(s, name))
            break;
    }
    SDL_strlcpy(added->m_szName, name, sizeof added->m_szName);
    // The old count is the new slot's index, so it is read before the increment.
    s->m_lTouchPreset = s->m_lTouchPresetCount;
    ++s->m_lTouchPresetCount;
    return true;
}

void SettingsDeleteTouchPreset(SSettingsSDL* s)
{
    if (s->m_lTouchPresetCount < 1 || s->m_lTouchPresetCount > kTouchPresetMax)
        Validate(s);
    s->m_lTouchPreset = Clamp(s->m_lTouchPreset, 0, s->m_lTouchPresetCount - 1);
    // Preset 0 is reset instead of removed, which keeps the count at 1 or more.
    if (s->m_lTouchPreset == 0) {
        TouchPresetResetLayout(&s->m_aTouchPresets[0], "Default");
        LoadLive(s, &s->m_aTouchPresets[0]);
        return;
    }
    const int current = s->m_lTouchPreset;
    // Deleting index 1 of 3 moves entry 2 down to 1, leaves a count of 2 and selects 0. The live
    // layout is not stored first, since it belongs to the preset being removed.
    for (int i = current; i + 1 < s->m_lTouchPresetCount; ++i)
        s->m_aTouchPresets[i] = s->m_aTouchPresets[i + 1];
    --s->m_lTouchPresetCount;
    s->m_lTouchPreset = current - 1;
    LoadLive(s, &s->m_aTouchPresets[s->m_lTouchPreset]);
}
