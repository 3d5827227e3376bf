// Bar_Cleantable: the user walks to the table, lines up with the point and wipes it once.
#include "scripts/library/useable/useablecalls.h"

namespace {

_FUNCTIONCONTROLLER* CleantableWalk()
{
    return BasefuncInUse() ? &BasefuncInUse()->m_WalkToWaypoint : nullptr;
}

}  // namespace

// The point is not reserved and keeps no variables; the wipe's animation is resolved from the
// first user's model and kept for the module (not saved: resolved again after a restore).
float Alllevels_Useable_Useable_Bar_Cleantable_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsBasefunc);
    {
        SUseableRecords& s = *UseableInUse();
        if (s.savedAnim_Special_Clean_Table == 0)
            s.savedAnim_Special_Clean_Table = UseResolve(UseUserGeom(self->m_Locals), "/_Special/Clean_Table");
    }
    USE_USER_CALL(CleantableWalk(), SBfWaypointArgs, ctx->m_rGeom, 1u, nullptr, 0u, 0u);
    USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 1u,
                  UseableInUse()->savedAnim_Special_Clean_Table, 0u);
    USE_CLEANUP();
    KVN_RETURN();
    KVN_END();
}
