// Activation: which mods are active, in which order they load, which game mode runs; the
// launcher's game-mode choices and its edits of the mod list.
#include "host/mods/modmanagerstate.h"

#include "engine/foundation/strutil.h"
#include "host/mods/modmanifest.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// A choice is off at its first option, index 0, and on at any later one. Setting types other than
// choice and bool count as on.
bool ToggleOn(const SModSettingDef& s)
{
    if (s.m_iType == MODSETTING_CHOICE)
        return s.m_iValueChoice > 0;
    if (s.m_iType == MODSETTING_BOOL)
        return s.m_bValueBool;
    return true;
}

// Whether a dependency's own choice holds: a user mod's enabled flag, a built-in mod's toggles.
bool DependencyChosen(const SModInfo& dep)
{
    return dep.m_bBuiltIn ? ModBuiltInSwitchedOn(&dep) : dep.m_bEnabled;
}

// Counts down over eligible mods only, in record order. With eligible records 1, 4 and 5, choice 2
// drops to 1 at record 1 and to 0 at record 4, which is returned. Zero, negative and too large
// choices give null, the campaign.
const SModInfo* GamemodeAtChoice(int choice)
{
    if (choice <= 0)
        return nullptr;
    const SModManagerState* s = ModManagerState();
    for (int i = 0; i < s->m_iCount; ++i) {
        if (ModGamemodeEligible(&s->m_aRecords[i]) && --choice == 0)
            return &s->m_aRecords[i];
    }
    return nullptr;
}

// The passes skip inactive mods, so the first reason written stays. The format must take exactly
// one string.
void Refused(SModInfo* mod, const char* format, const char* text)
{
    mod->m_bActive = 0;
    SDL_snprintf(mod->m_szStatus, sizeof mod->m_szStatus, format, text);
}

// Tests against the candidates as they stood before any refusal, so the result does not depend on
// record order. If A lists B, A is refused and B stays, unless B lists A too; then both go. A mod
// that lists itself is ignored.
void ApplyConflicts(const uint8_t* candidate)
{
    SModManagerState* s = ModManagerState();
    for (int i = 0; i < s->m_iCount; ++i) {
        SModInfo& mod = s->m_aRecords[i];
        for (int c = 0; mod.m_bActive && c < mod.m_iConflictCount; ++c) {
            const int other = ModManagerFindId(mod.m_aszConflicts[c]);
            if (other >= 0 && other != i && candidate[other])
                Refused(&mod, "Not loaded: conflicts with %s", s->m_aRecords[other].m_szName);
        }
    }
}

void ApplyDependencies()
{
    SModManagerState* s = ModManagerState();
    // A refusal can invalidate a mod already passed, so the scan repeats until nothing changes. If
    // record 0 needs record 1 and record 1 needs a missing mod, pass one refuses record 1, pass
    // two refuses record 0 and pass three ends it. Each repeat has deactivated at least one mod,
    // so the loop terminates.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < s->m_iCount; ++i) {
            SModInfo& mod = s->m_aRecords[i];
            for (int d = 0; mod.m_bActive && d < mod.m_iDependencyCount; ++d) {
                const char* id = mod.m_aszDependencies[d];
                const int dep = ModManagerFindId(id);
                if (dep < 0)
                    Refused(&mod, "Not loaded: missing dependency %s", id);
                else if (!DependencyChosen(s->m_aRecords[dep]))
                    Refused(&mod, "Not loaded: dependency %s is disabled", id);
                else if (!s->m_aRecords[dep].m_bActive)
                    Refused(&mod, "Not loaded: dependency %s is not active", id);
                // The inner loop is entered only for an active mod, so an inactive one here was
                // refused just now.
                changed = changed || !mod.m_bActive;
            }
        }
    }
}

// Picks the lowest record whose dependencies are all placed, then scans again from the top. If
// record 0 needs record 2, the order is 1, 2, 0: list order holds except where a dependency forces
// a wait.
void PlaceLoadOrder()
{
    SModManagerState* s = ModManagerState();
    uint8_t placed[kModMaxRecords] = {};
    s->m_iActiveCount = 0;
    for (;;) {
        int next = -1;
        for (int i = 0; i < s->m_iCount && next < 0; ++i) {
            const SModInfo& mod = s->m_aRecords[i];
            if (!mod.m_bActive || placed[i])
                continue;
            bool ready = true;
            for (int d = 0; ready && d < mod.m_iDependencyCount; ++d) {
                const int dep = ModManagerFindId(mod.m_aszDependencies[d]);
                ready = dep >= 0 && placed[dep];
            }
            if (ready)
                next = i;
        }
        if (next < 0)
            break;
        placed[next] = 1;
        s->m_aiActiveOrder[s->m_iActiveCount++] = next;
    }
    // Active mods left over can never become ready: they are in a cycle, depend on one, or name
    // themselves as a dependency.
    for (int i = 0; i < s->m_iCount; ++i) {
        if (s->m_aRecords[i].m_bActive && !placed[i])
            Refused(&s->m_aRecords[i], "%s", "Not loaded: circular dependency");
    }
}

// The mode is validated first because activation compares mods against it, and saving comes last
// so that it sees the settled state.
void Changed()
{
    ModManagerValidateActiveGamemode();
    ModManagerRecomputeActivation();
    ModManagerSave();
}

}  // namespace

// A null key matches nothing, and case is ignored.
bool ModSettingIsToggle(const SModInfo* mod, const char* key)
{
    for (int i = 0; key && i < mod->m_iToggleCount; ++i) {
        if (AsciiStrICmp(key, mod->m_aszToggles[i]) == 0)
            return true;
    }
    return false;
}

// One toggle that is on is enough. A built-in mod with no toggles among its settings is always on;
// its other settings have no say.
bool ModBuiltInSwitchedOn(const SModInfo* mod)
{
    bool anyToggle = false;
    for (int i = 0; i < mod->m_iSettingCount; ++i) {
        if (!ModSettingIsToggle(mod, mod->m_aSettings[i].m_szKey))
            continue;
        anyToggle = true;
        if (ToggleOn(mod->m_aSettings[i]))
            return true;
    }
    return !anyToggle;
}

// Safe mode rules out user mods here but not built-in ones. Eligible means offered as a choice,
// not active: a conflict or dependency can still refuse the mod.
bool ModGamemodeEligible(const SModInfo* mod)
{
    if (mod->m_bErrorEntry || !mod->m_bHasGamemode)
        return false;
    if (mod->m_bBuiltIn)
        return ModBuiltInSwitchedOn(mod);
    return mod->m_bEnabled && !ModManagerState()->m_bSafeMode;
}

// Clears the chosen mode once no eligible mod provides it, for example after its mod was disabled.
// An empty id is the campaign and needs no check.
void ModManagerValidateActiveGamemode()
{
    SModManagerState* s = ModManagerState();
    if (!s->m_szActiveGamemode[0])
        return;
    for (int i = 0; i < s->m_iCount; ++i) {
        const SModInfo& mod = s->m_aRecords[i];
        if (ModGamemodeEligible(&mod) && AsciiStrICmp(mod.m_szGamemodeId, s->m_szActiveGamemode) == 0)
            return;
    }
    s->m_szActiveGamemode[0] = '\0';
}

void ModManagerRecomputeActivation()
{
    SModManagerState* s = ModManagerState();
    uint8_t candidate[kModMaxRecords] = {};
    for (int i = 0; i < s->m_iCount; ++i) {
        SModInfo& mod = s->m_aRecords[i];
        // Starts again from the mod's notice, so a refusal from an earlier run does not linger.
        SDL_strlcpy(mod.m_szStatus, mod.m_szNotice, sizeof mod.m_szStatus);
        // A mod without a game mode fits every mode. One with a game mode loads only while that
        // mode is chosen, and never in safe mode.
        const bool modeMatches =
            !mod.m_bHasGamemode || (!s->m_bSafeMode && AsciiStrICmp(mod.m_szGamemodeId, s->m_szActiveGamemode) == 0);
        if (mod.m_bErrorEntry)
            candidate[i] = 0;
        else if (mod.m_bBuiltIn)
            candidate[i] = ModBuiltInSwitchedOn(&mod) && modeMatches;
        else
            candidate[i] = !s->m_bSafeMode && mod.m_bEnabled && modeMatches;
        mod.m_bActive = candidate[i];
    }
    // The order matters: a mod lost to a conflict must also take down those that depend on it, and
    // PlaceLoadOrder reads any mod it cannot place as part of a cycle, so missing dependencies
    // have to be dealt with before it.
    ApplyConflicts(candidate);
    ApplyDependencies();
    PlaceLoadOrder();
    s->m_szSaveFolder[0] = '\0';
    const SModInfo* mode = ModManagerActiveGamemodeMod();
    // The mode's own mod may have been refused above, so being chosen is not enough. The id
    // becomes a folder name, as in mod_saves/arena/ for the id arena, and is checked first.
    if (mode && mode->m_bActive && mode->m_bSeparateSave && ModIdIsValid(mode->m_szGamemodeId))
        SDL_snprintf(s->m_szSaveFolder, sizeof s->m_szSaveFolder, "mod_saves/%s/", mode->m_szGamemodeId);
    ModVfsDropCaches();
}

// Starts at 1 for the campaign, which is choice 0; two eligible mods give 3 choices, 0 to 2.
int ModManagerGamemodeChoiceCount()
{
    const SModManagerState* s = ModManagerState();
    int n = 1;
    for (int i = 0; i < s->m_iCount; ++i)
        n += ModGamemodeEligible(&s->m_aRecords[i]) ? 1 : 0;
    return n;
}

const char* ModManagerGamemodeChoiceTitle(int choice)
{
    const SModInfo* mod = GamemodeAtChoice(choice);
    return mod ? mod->m_szGamemodeTitle : "CAMPAIGN";
}

// The empty id for choice 0 or one out of range is also how the state stores the campaign, so the
// setter can copy it as it is.
const char* ModManagerGamemodeChoiceId(int choice)
{
    const SModInfo* mod = GamemodeAtChoice(choice);
    return mod ? mod->m_szGamemodeId : "";
}

// The reverse of GamemodeAtChoice, and it must count the same eligible mods in the same order. A
// stored id that no eligible mod provides reads as 0.
int ModManagerActiveGamemodeChoice()
{
    const SModManagerState* s = ModManagerState();
    if (!s->m_szActiveGamemode[0])
        return 0;
    int choice = 0;
    for (int i = 0; i < s->m_iCount; ++i) {
        const SModInfo& mod = s->m_aRecords[i];
        if (!ModGamemodeEligible(&mod))
            continue;
        ++choice;
        if (AsciiStrICmp(mod.m_szGamemodeId, s->m_szActiveGamemode) == 0)
            return choice;
    }
    return 0;
}

// Needs no validation: the id comes from an eligible mod or is empty.
void ModManagerSetActiveGamemodeChoice(int choice)
{
    SModManagerState* s = ModManagerState();
    SDL_strlcpy(s->m_szActiveGamemode, ModManagerGamemodeChoiceId(choice), sizeof s->m_szActiveGamemode);
    ModManagerRecomputeActivation();
    ModManagerSave();
}

// Safe mode hides the chosen mode without clearing it.
const char* ModManagerActiveGamemodeId()
{
    const SModManagerState* s = ModManagerState();
    return s->m_bSafeMode ? "" : s->m_szActiveGamemode;
}

const SModInfo* ModManagerActiveGamemodeMod()
{
    const SModManagerState* s = ModManagerState();
    if (s->m_bSafeMode || !s->m_szActiveGamemode[0])
        return nullptr;
    for (int i = 0; i < s->m_iCount; ++i) {
        const SModInfo& mod = s->m_aRecords[i];
        if (ModGamemodeEligible(&mod) && AsciiStrICmp(mod.m_szGamemodeId, s->m_szActiveGamemode) == 0)
            return &mod;
    }
    return nullptr;
}

// Returns the new enabled state; false also stands for an index or a mod that cannot be toggled.
bool ModManagerToggle(int index)
{
    SModManagerState* s = ModManagerState();
    if (index < 0 || index >= s->m_iCount)
        return false;
    SModInfo& mod = s->m_aRecords[index];
    if (mod.m_bErrorEntry || mod.m_bBuiltIn)
        return false;
    mod.m_bEnabled = !mod.m_bEnabled;
    // Enabling a mode mod selects its mode only if none is chosen, so it never displaces another.
    // Disabling it returns to the campaign if its mode was the chosen one.
    if (mod.m_bHasGamemode) {
        if (mod.m_bEnabled && !s->m_szActiveGamemode[0])
            SDL_strlcpy(s->m_szActiveGamemode, mod.m_szGamemodeId, sizeof s->m_szActiveGamemode);
        else if (!mod.m_bEnabled && AsciiStrICmp(mod.m_szGamemodeId, s->m_szActiveGamemode) == 0)
            s->m_szActiveGamemode[0] = '\0';
    }
    const bool enabled = mod.m_bEnabled;
    Changed();
    return enabled;
}

bool ModManagerMoveUp(int index)
{
    SModManagerState* s = ModManagerState();
    // Built-in mods fill the front of the list and stay there. With 3 of them, index 3 is the
    // first user mod and cannot move up, while index 4 trades places with 3.
    if (index <= s->m_iBuiltInCount || index >= s->m_iCount)
        return false;
    // The copy is allocated before anything is moved, so a failure leaves the list as it was.
    SModInfo* held = static_cast<SModInfo*>(SDL_malloc(sizeof(SModInfo)));
    if (!held)
        return false;
    *held = s->m_aRecords[index - 1];
    s->m_aRecords[index - 1] = s->m_aRecords[index];
    s->m_aRecords[index] = *held;
    SDL_free(held);
    ModManagerRecomputeActivation();
    ModManagerSave();
    return true;
}

// Moving a mod down is the same swap as moving the next one up. The last mod and the built-in ones
// are refused.
bool ModManagerMoveDown(int index)
{
    const SModManagerState* s = ModManagerState();
    if (index < s->m_iBuiltInCount || index + 1 >= s->m_iCount)
        return false;
    return ModManagerMoveUp(index + 1);
}

void ModManagerDisableAll()
{
    SModManagerState* s = ModManagerState();
    // Begins after the built-in mods, whose state comes from their toggles and not from this flag.
    for (int i = s->m_iBuiltInCount; i < s->m_iCount; ++i)
        s->m_aRecords[i].m_bEnabled = 0;
    s->m_szActiveGamemode[0] = '\0';
    ModManagerRecomputeActivation();
    ModManagerSave();
}
