// ZOSD's saved fields: the two display geoms, the game data's briefing control, the six tension
// counts, the menus' disabled states and two flags. A load is checked as a whole: a stream that
// failed (cut short, or a briefing text longer than the briefing control takes), a count outside
// 0..kMaxTensionCount or a display ref that names no geom rejects the block with one log line,
// and the display and the briefing control keep what they had.
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "game/campaign/tk3briefingcontrol.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/actionmenu.h"
#include "game/gui/hud/containermenu.h"
#include "game/gui/hud/osd.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <utility>

namespace {

constexpr int32_t kMaxTensionCount = 4096;

const char* const kTensionNames[ZOSD::kTensionLevels] = {
    "m_aActorTensionLevels0", "m_aActorTensionLevels1", "m_aActorTensionLevels2",
    "m_aActorTensionLevels3", "m_aActorTensionLevels4", "m_aActorTensionLevels5"};

struct SOsdSaved {
    ZGEOMREF m_rWeaponDisplay;
    ZGEOMREF m_rInfoDisplay;
    int32_t m_aiTension[ZOSD::kTensionLevels] = {};
    bool m_bPickupMenuDisabled = false;
    bool m_bActionMenuDisabled = false;
    bool m_bDropDisplayDisabled = false;
    bool m_bDrawActionMenu = false;
    bool m_bForcedBriefingIsOver = false;
};

// The briefing control a save writes and a load fills: the game data's when there is one. A load
// goes into a fresh control that replaces the game data's only when the whole block is accepted.
ZTK3BriefingControl* GameBriefing()
{
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return data ? &data->m_BriefingControl : nullptr;
}

void TakeSavedBriefing(ZTK3BriefingControl& to, ZTK3BriefingControl& from)
{
    for (int i = 0; i < ZTK3BriefingControl::kObjectives; ++i) {
        std::swap(to.m_apChangedTexts[i], from.m_apChangedTexts[i]);
        std::swap(to.m_apChangedPaths[i], from.m_apChangedPaths[i]);
    }
    to.m_lObjectiveHiddenFlags = from.m_lObjectiveHiddenFlags;
    to.m_lObjectiveCompletedFlags = from.m_lObjectiveCompletedFlags;
    to.m_bSpoken = from.m_bSpoken;
}

bool StreamFailed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

void Exchange(ISerializerStream& stream, SOsdSaved& s, ZTK3BriefingControl& briefing, bool save)
{
    if (save) {
        RTP::Exchanger<ZGEOMREF>::Save(stream, "pGeom", s.m_rWeaponDisplay);
        RTP::Exchanger<ZGEOMREF>::Save(stream, "pGeom", s.m_rInfoDisplay);
    } else {
        RTP::Exchanger<ZGEOMREF>::Load(stream, "pGeom", s.m_rWeaponDisplay);
        RTP::Exchanger<ZGEOMREF>::Load(stream, "pGeom", s.m_rInfoDisplay);
    }
    briefing.LoadSave(stream, save);
    for (int i = 0; i < ZOSD::kTensionLevels; ++i)
        stream.Exchange(kTensionNames[i], s.m_aiTension[i]);
    stream.Exchange("pickupMenuDisabled", s.m_bPickupMenuDisabled);
    stream.Exchange("actionMenuDisabled", s.m_bActionMenuDisabled);
    stream.Exchange("dropDisplayDisabled", s.m_bDropDisplayDisabled);
    stream.Exchange("m_bDrawActionMenu", s.m_bDrawActionMenu);
    stream.Exchange("m_bForcedBriefingIsOver", s.m_bForcedBriefingIsOver);
}

bool NamesGeomOrNothing(const ZGEOMREF& ref)
{
    return ref.m_rRef == 0 || ZGEOM::RefToPtr(ref.m_rRef) != nullptr;
}

// A menu switched to match its loaded flag; the flag is what the menu then is (a menu missing a
// piece stays off).
void Switch(ZActionMenuFade* menu, bool& disabled)
{
    if (!menu)
        return;
    if (disabled)
        menu->Disable();
    else
        menu->Enable();
    disabled = menu->IsDisabled();
}

}  // namespace

void ZOSD::LoadSave(ISerializerStream& stream, bool save)
{
    ZSTDOBJ::LoadSave(stream, save);
    SOsdSaved s;
    s.m_rWeaponDisplay = m_rWeaponDisplay;
    s.m_rInfoDisplay = m_rInfoDisplay;
    for (int i = 0; i < kTensionLevels; ++i)
        s.m_aiTension[i] = m_aiTension[i];
    // The menus' own states where the menus are there.
    ZPickupMenu* pickup = GetPickupMenu();
    ZActionMenu* action = GetActionMenu();
    ZDropDisplay* drop = GetDropDisplay();
    s.m_bPickupMenuDisabled = pickup ? pickup->IsDisabled() : m_bPickupMenuDisabled;
    s.m_bActionMenuDisabled = action ? action->IsDisabled() : m_bActionMenuDisabled;
    s.m_bDropDisplayDisabled = drop ? drop->IsDisabled() : m_bDropDisplayDisabled;
    s.m_bDrawActionMenu = m_bDrawActionMenu;
    s.m_bForcedBriefingIsOver = m_bForcedBriefingIsOver;
    ZTK3BriefingControl* game = GameBriefing();
    if (save) {
        ZTK3BriefingControl none;
        Exchange(stream, s, game ? *game : none, true);
        return;
    }
    ZTK3BriefingControl loaded;
    Exchange(stream, s, loaded, false);
    const bool failed = StreamFailed(stream);
    const char* fault = failed ? "the stream cut short or damaged" : nullptr;
    for (int i = 0; i < kTensionLevels && !fault; ++i)
        if (s.m_aiTension[i] < 0 || s.m_aiTension[i] > kMaxTensionCount)
            fault = kTensionNames[i];
    if (!fault && !NamesGeomOrNothing(s.m_rWeaponDisplay))
        fault = "the weapon display";
    if (!fault && !NamesGeomOrNothing(s.m_rInfoDisplay))
        fault = "the info display";
    if (fault) {
        SDL_Log("osd: saved display rejected (%s%s); the display keeps its state", fault,
                failed ? "" : " out of range");
        return;
    }
    m_rWeaponDisplay = s.m_rWeaponDisplay;
    m_rInfoDisplay = s.m_rInfoDisplay;
    for (int i = 0; i < kTensionLevels; ++i)
        m_aiTension[i] = s.m_aiTension[i];
    m_bPickupMenuDisabled = s.m_bPickupMenuDisabled;
    m_bActionMenuDisabled = s.m_bActionMenuDisabled;
    m_bDropDisplayDisabled = s.m_bDropDisplayDisabled;
    Switch(pickup, m_bPickupMenuDisabled);
    Switch(action, m_bActionMenuDisabled);
    Switch(drop, m_bDropDisplayDisabled);
    m_bDrawActionMenu = s.m_bDrawActionMenu;
    m_bForcedBriefingIsOver = s.m_bForcedBriefingIsOver;
    if (game)
        TakeSavedBriefing(*game, loaded);
}
