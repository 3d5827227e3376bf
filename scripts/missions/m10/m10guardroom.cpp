// M10_M10_Guard_Room, a guard of the level with a private area (up to three rooms and two
// boxes): whenever it sees the player inside the area, the sighting is marked as trespassing
// before the library judges it, unless the player wears a suit of the level controller's list B
// and the character allows those.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civilian.h"

namespace M10 {

namespace {

SRoomArea* Area(_ScriptState* ctx)
{
    return &reinterpret_cast<SGuardRoomVars*>(ctx->m_pInstanceVars)->m_Area;
}

void M10GrImports(_ScriptState* root)
{
    if (g_Guard.m_Class.m_pfnImports)
        g_Guard.m_Class.m_pfnImports(root);
    RoomAreaImports(root && root->m_pInstanceVars ? Area(root) : nullptr);
}

float M10GrRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(g_Guard.m_RootEnter);
    if (ctx->m_pInstanceVars)
        RoomAreaFindControl(Area(ctx));
    KVN_RETURN();
    KVN_END();
}

void M10GrProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if ((id == kScriptMsg_objectvisible || id == kScriptMsg_objectvisibleupdate) && ctx->m_pInstanceVars &&
        !RoomSighting(ctx, *Area(ctx), payload))
        return;
    KvPassToClass(ctx, id, payload);
}

float M10GrIsObjectInArea(_ScriptState* ctx)
{
    KVN_BEGIN(SRoomAreaArgs, 0);
    self->m_Locals.m_lResult = ctx->m_pInstanceVars && RoomIsObjectInArea(*Area(ctx), self->m_Locals.m_rObject);
    KVN_RETURN();
    KVN_END();
}

float M10GrRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, &g_GuardRoom.m_Base.m_RootEnter, CvState(kCv_IdleState));
}

}  // namespace

KVN_SCRIPT_DATA(M10) SRoomRecords g_GuardRoom = {
    {{g_GuardRoom.m_Base.m_szName, sizeof(SGuardRoomVars), 0, &g_GuardRoom.m_Base.m_Root, nullptr, nullptr,
      &M10GrProcessMessage, nullptr, nullptr, &M10GrImports, nullptr, nullptr, nullptr,
      g_GuardRoom.m_Base.m_aProperties},
     {&g_GuardRoom.m_Base.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 6, 0, nullptr, nullptr},
     {&M10GrRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
     {&M10GrRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
     {},
     "M10_M10_Guard_Room"},
    {&M10GrIsObjectInArea, KvFrameSize<SRoomAreaArgs>(), 0, 0, nullptr}};

void GuardRoomUse(SLibraryRecords&)
{
    BaseUse(g_GuardRoom.m_Base, &g_Guard.m_Class, {MissionProp(kMpRef, 5), MissionProp(kMpFlag)});
}

}  // namespace M10
