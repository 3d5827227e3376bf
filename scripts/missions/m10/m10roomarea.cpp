// The private area of the level's room classes (civilian, armed and guard): up to three rooms and
// two boxes read after their base's properties, the level controller's state found at the start,
// the area test, and the sighting step that marks the player seen inside the area as trespassing
// before the library judges the sighting, unless the player wears an allowed suit.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace M10 {

namespace {

bool s_bMissingControlLogged = false;

}  // namespace

void RoomAreaImports(SRoomArea* area)
{
    uint32_t refs[5] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    uint8_t allow = 0;
    ScriptSF::PortScriptInput(&allow, 1);
    if (!area)
        return;
    area->m_rAreaRoom1 = refs[0];
    area->m_rAreaRoom2 = refs[1];
    area->m_rAreaRoom3 = refs[2];
    area->m_rAreaBox1 = refs[3];
    area->m_rAreaBox2 = refs[4];
    area->m_bAllowListBSuits = allow;
}

void RoomAreaFindControl(SRoomArea* area)
{
    area->m_rLevelControlState = 0;
    area->m_rLevelControlState =
        ScriptSF::FindScriptStateByRef(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), "m10.m10_levelcontrol");
}

bool RoomIsObjectInArea(const SRoomArea& area, uint32_t object)
{
    const uint32_t room = PC_NATIVE(Zgeom__Getcurrentroom)(object);
    if (room == area.m_rAreaRoom1 || room == area.m_rAreaRoom2 || room == area.m_rAreaRoom3)
        return true;
    float at[3] = {};
    PC_NATIVE(Scene__Getobjectposition)(at, object);
    if (PC_NATIVE(Scene__Isposinsidebox)(area.m_rAreaBox1, at))
        return true;
    return area.m_rAreaBox2 != 0 && PC_NATIVE(Scene__Isposinsidebox)(area.m_rAreaBox2, at);
}

bool RoomSighting(_ScriptState* ctx, const SRoomArea& area, void* payload)
{
    if (!payload)
        return true;
    SSightingMsg m{};
    std::memcpy(&m, payload, sizeof m);
    const uint32_t player = PerceptionconverterInUse() ? PerceptionconverterInUse()->m_Statics.m_rTesker : 0u;
    if (m.m_rObject == 0 || m.m_rObject != player || (m.m_lPerceptionFlags & kTrespassingMark))
        return true;
    const bool inside = RoomIsObjectInArea(area, player);
    const SLevelcontrolVars* lc = LcFromState(area.m_rLevelControlState);
    if (!lc) {
        // The character cannot judge a suit without the controller: its thread ends here.
        if (!s_bMissingControlLogged) {
            s_bMissingControlLogged = true;
            SDL_Log("Scripts: M10: %s (%x) finds no level controller at a sighting; its script ends",
                    ctx->m_pClass && ctx->m_pClass->m_pName ? ctx->m_pClass->m_pName : "?", ctx->m_rGeom);
        }
        ScriptSF::Sleep(-2.0f);
        return false;
    }
    if (inside && (!area.m_bAllowListBSuits || !(lc->m_lFlags & kLcSuitInListB))) {
        m.m_lPerceptionFlags |= kTrespassingMark;
        std::memcpy(payload, &m, sizeof m);
    }
    return true;
}

}  // namespace M10
