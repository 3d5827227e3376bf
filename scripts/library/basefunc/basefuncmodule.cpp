// The module-level functions every module carries with the class: perceptions sent to the
// character itself (what its senses did not report), and the one-way walk along an external
// waypoint list (each module's copy named after the module).
#include "scripts/library/basefunc/basefunc.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

// Reads the converter's records without a check, so they must be in use before any perception is
// sent from here.
uint32_t Player()
{
    return PcStatics().m_rTesker;
}

}  // namespace

// Fills a whole record and sends it to the character with the character as sender too, so it
// arrives as an ordinary perception message. The detail travels in the record's reason field.
void Alllevels_Basefunc_SendPerceptionNow(_ScriptState* ctx, uint32_t object, uint32_t detail, uint32_t level,
                                          uint32_t kind)
{
    PerceptionRecord r{};
    r.m_lKind = kind;
    r.m_lLevel = level;
    r.m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), object);
    BF_NATIVE(Scene__Getobjectposition)(r.m_afPosition, object);
    r.m_rSource = object;
    // The outfit is filled in only when the perceived object is the player; any other object gets
    // 0.
    r.m_lSuit = object == Player() ? static_cast<uint32_t>(BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)()) : 0u;
    r.m_fTime = PcNow();
    r.m_lReason = detail;
    ScriptSF::SendScriptCommand(BfOwnGeom(ctx), kScriptMsg_perception, &r, BfOwnGeom(ctx));
}

float Alllevels_Basefunc_SendPerception(_ScriptState* ctx)
{
    KVN_BEGIN(SBfSendPerceptionArgs, 0);
    {
        SBfSendPerceptionArgs& a = self->m_Locals;
        // The frame's own record is only cleared; the one that is sent is built inside
        // SendPerceptionNow.
        a.m_Record = {};
        Alllevels_Basefunc_SendPerceptionNow(ctx, a.m_rObject, a.m_lDetail, a.m_lLevel, a.m_lKind);
    }
    KVN_CHECK_TIMEOUT();
    KVN_RETURN();
    KVN_END();
}

// Kind 38 at the level slot 13 gives; the player's outfit only when he is seen or within 300.
float Alllevels_Basefunc_SendDamagePerception(_ScriptState* ctx)
{
    KVN_BEGIN(SBfDamagePerceptionArgs, kBfCallee);
    {
        PerceptionRecord& r = self->m_Locals.m_Record;
        r = {};
        r.m_lKind = 38;
        // Damage is felt on the spot: the distance is 0 and the position is the character's own,
        // while the attacker appears only as the source.
        r.m_fDistance = 0.0f;
        BF_NATIVE(Scene__Getobjectposition)(r.m_afPosition, BfOwnGeom(ctx));
        r.m_rSource = self->m_Locals.m_rAttacker;
        // Level 4 stands when slot 13 has no function; otherwise its result replaces it below.
        r.m_lLevel = 4;
        BF_ARGS(SPcDamagedLevelArgs) = {4, 4, &r};
    }
    if (KvOwnSlot<PcF13>(ctx).m_pDescriptor) {
        KVN_CALL(*KvOwnSlot<PcF13>(ctx).m_pDescriptor);
        self->m_Locals.m_Record.m_lLevel = BF_ARGS(SPcDamagedLevelArgs).m_lResult;
    }
    {
        PerceptionRecord& r = self->m_Locals.m_Record;
        r.m_lSuit = 0;
        r.m_fTime = PcNow();
        r.m_lReason = 0;
        const uint32_t player = Player();
        // The test for a nonzero player keeps an unknown attacker of 0 from matching a missing
        // player. An unseen player at 250 has his outfit recorded, at 350 he leaves it 0.
        if (r.m_rSource == player && player &&
            (BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)) ||
             BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), player) < 300.0f))
            r.m_lSuit = static_cast<uint32_t>(BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)());
        ScriptSF::SendScriptCommand(BfOwnGeom(ctx), kScriptMsg_perception, &r, BfOwnGeom(ctx));
    }
    KVN_CHECK_TIMEOUT();
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_FollowExternalWaypoints(_ScriptState* ctx)
{
    KVN_BEGIN(SBfExternalWaypointsArgs, kBfCallee);
    // Leaves before anything is changed, since the steps below read both the records and the
    // instance.
    if (!BasefuncInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SBasefuncVars* v = BfVars(ctx);
        v->m_pOneWayPathReturnState = self->m_Locals.m_pReturnState;
        const uint32_t pf = BF_NATIVE(Zgeom__Getcontroller)(BfOwnGeom(ctx), "PathFollower");
        // The old type has to be read before 3 is set: on_pathonewaypathended puts this saved
        // value back.
        v->m_iSavedPathType = BF_NATIVE(Pathfollower__Getpathtype)(pf);
        BF_NATIVE(Pathfollower__Setpathtype)(pf, 3);
        BF_NATIVE(Pathfollower__Setexternalwaypointlist)(pf, self->m_Locals.m_rList);
        BF_NATIVE(Pathfollower__Useclosestonstart)(pf, 0);
        v->m_Converter.m_pIdleState = &BasefuncInUse()->m_FollowPath.m_State;
        v->m_lBaseFlags |= kBfWaypointReached;
    }
    // Comes last, so the state starts with the list, the path type and the flag already in place.
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_RETURN();
    KVN_END();
}
