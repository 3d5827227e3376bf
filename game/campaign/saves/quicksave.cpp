/*
 * Saves and reloads the game in play through the "quicksave" member of the profile document.
 * QuickSaveFrame is the per-frame entry: it gathers requests and key presses, asks CanQuickSave,
 * and then runs either the save or the load. A save streams the engine image into two memory
 * buffers, which SaveQuickSaveWrite compresses into the document with the level and the campaign's
 * run values. A load checks those values against the present game, then leaves the profile path
 * and two stream names for the engine's LoadGame. QuickSaveReset clears the request and key state
 * that is kept between frames.
 */
#include "game/campaign/saves/quicksave.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "game/campaign/saveprofile.h"
#include "game/campaign/saves/profilefields.h"
#include "game/campaign/saves/profilefile.h"
#include "game/campaign/saves/profilevalues.h"
#include "game/campaign/saves/savestreams.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3savebase.h"
#include "game/gui/hud/osd.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/tesker3.h"
#include "host/input/sysinputsdl.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

uint32_t g_uInGameGuiState = 0;

namespace {

// 0 is no request, 1 a save, 2 a load. There is one place only, so a later request before the next
// frame replaces the earlier one.
int32_t s_lRequest = 0;
// Whether each key was held in the frame before, so that holding it down acts once.
bool s_bSaveKeyDown = false;
bool s_bLoadKeyDown = false;
// Set by a quick load and used up by the next QuickSaveFrame that finds a game, which then clears
// its m_bLoading.
bool s_bSuppressNextLoadPopup = false;
// Static storage, so the load info built here still exists after QuickSaveFrame has returned.
alignas(ZLoadGameInfoPS2) unsigned char s_aLoadGameInfo[kLoadGameInfoStorage];
FnSaveEngineImage s_fnEngineImage = nullptr;

// Null when there is no game data or it is of another type; callers have to test for it.
ZTK3GameData* Game()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

// Takes over `value` in either case: the object owns it on success, and it is freed on failure. A
// null value, from a node that couldn't be made, counts as a failure, so calls can be chained with
// &&.
bool Set(SModJson* object, const char* key, SModJson* value)
{
    if (value && ModJsonObjectSet(object, key, value))
        return true;
    ModJsonFree(value);
    return false;
}

void ProfilePath(char* out)
{
    if (ZTK3GameData* game = Game())
        SaveProfilePathInPlay(game->m_LevelLinking.m_Profile, out);
    else
        SaveProfilePath("quicksave", out);
}

// True only in the frame the key goes down: held for three frames it gives true, false, false. It
// must be called every frame, or `before` goes stale.
bool SaveWanted(bool held, bool& before)
{
    const bool press = held && !before;
    before = held;
    return press;
}

}  // namespace

void SaveSetEngineImageHook(FnSaveEngineImage hook)
{
    s_fnEngineImage = hook;
}

// An installed hook replaces the engine's own save completely; its failure doesn't fall back to
// the engine.
bool SaveEngineImage(IOutputStream& control, IOutputStream& data)
{
    if (s_fnEngineImage)
        return s_fnEngineImage(control, data);
    return g_pEngineData && g_pEngineData->SaveGame(control, data);
}

// A key still held across the reset counts as a new press in the next frame, since its earlier
// state is forgotten.
void QuickSaveReset()
{
    s_lRequest = 0;
    s_bSaveKeyDown = s_bLoadKeyDown = s_bSuppressNextLoadPopup = false;
}

void QuickSaveRequest(bool load)
{
    s_lRequest = load ? 2 : 1;
}

bool QuickSaveAllowed()
{
    return CanQuickSave();
}

// Covers both saving and loading. Each test refuses on its own: no living player in control, a
// movie, an open window, the map, a hideout scene or level "M13". QuickSaveFrame also relies on it
// for a non-null game and engine data.
bool CanQuickSave()
{
    ZTK3GameData* game = Game();
    if (!g_pEngineData || !game || !game->m_pMenuElements)
        return false;
    ZTesker3* player = game->m_pTesker;
    if (!player || player->IsDead() || player->IsInCutsequence())
        return false;
    if (g_pSysInterface && g_pSysInterface->m_bMoviePlaying)
        return false;
    if (ZXMLGUISystem* gui = game->m_pMenuElements->m_pGUISystem; gui && gui->OpenWindowCount() > 0)
        return false;
    if (g_uInGameGuiState & kInGameMapOpen)
        return false;
    // The scene is matched by any part of its name, ignoring case; the level below must match
    // exactly.
    const char* scene = g_pEngineData->GetSceneName();
    if (scene && SDL_strcasestr(scene, "HideOut"))
        return false;
    const char* level = game->m_LevelLinking.GetCurrentLevelName();
    return !(level && SDL_strcmp(level, "M13") == 0);
}

// Returns true only when a quick load has been started. A save returns false whether it worked or
// not.
bool QuickSaveFrame()
{
    ZTK3GameData* game = Game();
    if (s_bSuppressNextLoadPopup && game) {
        game->m_bLoading = false;
        s_bSuppressNextLoadPopup = false;
    }
    const int32_t request = s_lRequest;
    // Taken before CanQuickSave is asked, so a refused request is dropped and doesn't fire later,
    // when saving becomes possible.
    s_lRequest = 0;
    // Both keys are read even if a request is waiting, which keeps their held states up to date.
    const bool savePress = SaveWanted(InputActionHeld(kQuickSaveAction), s_bSaveKeyDown);
    const bool loadPress = SaveWanted(InputActionHeld(kQuickLoadAction), s_bLoadKeyDown);
    const bool save = request == 1 || savePress;
    const bool load = request == 2 || loadPress;
    if (!save && !load)
        return false;
    if (!CanQuickSave())
        return false;
    // Save goes first: if both are wanted in one frame, the load is dropped.
    if (save) {
        auto* control = new ZQuickSaveBufferStream();
        auto* data = new ZQuickSaveBufferStream();
        // The streams' own failure flags count as well as the engine's result, and both sizes must
        // be within their limits before the profile file is touched.
        bool ok = SaveEngineImage(*control, *data) && !control->m_bFailed && !data->m_bFailed &&
                  control->m_uSize <= kQuickSaveControlMax && data->m_uSize <= kQuickSaveDataMax;
        ok = ok && SaveQuickSaveWrite(control->m_pData, size_t(control->m_uSize), data->m_pData, size_t(data->m_uSize),
                                      game->m_LevelLinking.GetCurrentLevelNum(),
                                      game->m_LevelLinking.GetCurrentLevelName());
        SDL_Log("quick save: %s", ok ? "saved" : "failed");
        if (game->m_pOSD)
            game->m_pOSD->AddHint(ok ? "AllLevels/Interface/SaveLoad/ProgressSaved"
                                     : "AllLevels/Interface/SaveLoad/SaveFailed",
                                  false, false, 6, false, nullptr);
        delete control;
        delete data;
        return false;
    }
    char controlName[128];
    char dataName[128];
    if (!SaveQuickSaveLoad(controlName, sizeof controlName, dataName, sizeof dataName))
        return false;
    // Reached only once the quick save was accepted, so a refused load leaves the device and the
    // running game alone.
    if (ZTK3SaveBase* device = ZTK3SaveBase::Device())
        device->KeepSave();
    SaveMakeLoadGameInfo(s_aLoadGameInfo, controlName, dataName);
    SDL_Log("quick load");
    // Set before LoadGame, so the flag is already in place when the next frame runs.
    s_bSuppressNextLoadPopup = true;
    g_pEngineData->LoadGame();
    return true;
}

// Replaces the quick save inside the profile document and leaves its other members in place.
// Nothing is written to disk until the whole new object has been built, so a failure on the way
// leaves the stored file unchanged.
bool SaveQuickSaveWrite(const void* control, size_t controlLength, const void* data, size_t dataLength, int level,
                        const char* levelName)
{
    ZTK3GameData* game = Game();
    char path[kProfilePathSize];
    ProfilePath(path);
    bool fromBackup = false;
    SModJson* doc = LoadOrCreateProfileDoc(path, &fromBackup);
    if (!doc)
        return false;
    bool ok = true;
    // A named profile has its header fields written along with the quick save. Without one,
    // "quicksave" is entered as the name only if the document has none yet.
    if (game && game->m_LevelLinking.m_Profile.profile_name[0])
        ok = WriteProfileHeaderFields(doc, game->m_LevelLinking.m_Profile);
    else if (!ModJsonGet(doc, "profile_name"))
        ok = Set(doc, "profile_name", ModJsonNewString("quicksave"));
    // Each step runs only if the one before gave a result, so a non-null `quick` proves that both
    // texts exist.
    char* controlText = ok ? CompressToBase64(control, controlLength) : nullptr;
    char* dataText = controlText ? CompressToBase64(data, dataLength) : nullptr;
    SModJson* quick = dataText ? ModJsonNewObject() : nullptr;
    ok = quick != nullptr;
    const SSaveRunValues& run = SaveRunValues();
    ok = ok && Set(quick, "level", ModJsonNewNumber(level));
    ok = ok && Set(quick, "level_name", ModJsonNewString(levelName ? levelName : ""));
    ok = ok && Set(quick, "file_time", JsonNewU64Dec(SaveCurrentFileTime()));
    // This key and the CRC below are what SlotMatchesCampaign later compares with the campaign in
    // play.
    ok = ok && Set(quick, "campaign_key", ModJsonNewString(run.m_szCampaignKey));
    ok = ok && Set(quick, "profile_crc", ModJsonNewNumber(run.m_uProfileCRC));
    ok = ok && Set(quick, "profile_file_time", JsonNewU64Dec(run.m_uProfileFileTime));
    ok = ok && Set(quick, "control_size", ModJsonNewNumber(double(controlLength)));
    ok = ok && Set(quick, "data_size", ModJsonNewNumber(double(dataLength)));
    ok = ok && Set(quick, "control_zlib_b64", ModJsonNewString(controlText));
    ok = ok && Set(quick, "data_zlib_b64", ModJsonNewString(dataText));
    SDL_free(controlText);
    SDL_free(dataText);
    if (ok) {
        ok = Set(doc, "quicksave", quick);
        // Set has either given the object to the document or freed it. Clearing the pointer keeps
        // the ModJsonFree below from freeing it a second time.
        quick = nullptr;
    }
    ModJsonFree(quick);
    ok = ok && WriteJsonAtomic(path, doc, !fromBackup);
    ModJsonFree(doc);
    return ok;
}

// Checks the stored quick save and prepares its loading, but loads nothing itself. It must be
// usable, come from the current level and belong to the current campaign; each refusal is logged
// and leaves the pending path and both names untouched.
bool SaveQuickSaveLoad(char* controlName, size_t controlCapacity, char* dataName, size_t dataCapacity)
{
    ZTK3GameData* game = Game();
    char path[kProfilePathSize];
    ProfilePath(path);
    SModJson* doc = LoadProfileDocOrBackup(path);
    const SModJson* quick = ModJsonGet(doc, "quicksave");
    if (!doc || !ProfileSlotUsable(quick)) {
        SDL_Log("quick load: no valid quick save found");
        ModJsonFree(doc);
        return false;
    }
    if (game) {
        const SModJson* levelNode = ModJsonGet(quick, "level");
        // JsonReadI32 would give 0 for a missing level, which could pass for a real level number;
        // -1 marks it as unknown.
        int32_t level = -1;
        if (JsonIsNumeric(levelNode))
            level = JsonReadI32(levelNode);
        const char* storedName = JsonReadText(ModJsonGet(quick, "level_name"));
        const int current = game->m_LevelLinking.GetCurrentLevelNum();
        const char* currentName = game->m_LevelLinking.GetCurrentLevelName();
        // Names count only when both are known, so a quick save without a level name is judged by
        // its number alone.
        const bool nameDiffers = storedName[0] && currentName && currentName[0] && SDL_strcasecmp(storedName, currentName) != 0;
        if (level != current || nameDiffers) {
            SDL_Log("quick load: refused quick save for level %d (%s); current level is %d (%s)", level,
                    storedName[0] ? storedName : "unknown", current, currentName && currentName[0] ? currentName : "unknown");
            // Freed only after the log line, because storedName points into the document.
            ModJsonFree(doc);
            return false;
        }
    }
    // The option "DisableSaveGameFilter" lifts only the campaign check; the level check above
    // still applies.
    const bool filterOff = g_pSysInterface && g_pSysInterface->GetOption("DisableSaveGameFilter");
    if (!filterOff && !SlotMatchesCampaign(quick, doc)) {
        SDL_Log("quick load: refused quick save from another campaign");
        ModJsonFree(doc);
        return false;
    }
    ModJsonFree(doc);
    // The document is gone by now, so the path is kept here and the two names tell the control and
    // data streams apart.
    SDL_strlcpy(s_szPendingLoadPath, path, sizeof s_szPendingLoadPath);
    SDL_snprintf(controlName, controlCapacity, "%squicksave:control", kProfileStreamPrefix);
    SDL_snprintf(dataName, dataCapacity, "%squicksave:data", kProfileStreamPrefix);
    return true;
}
