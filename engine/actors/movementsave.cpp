// The movement mode in a saved game: its members in declaration order (save streams only). The
// owner is written as its ref; on loading the mode keeps the player that made it.
#include "engine/actors/movementbase.h"

#include "engine/actors/player.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgeomref.h"

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using M = ZMovementBase;

void GetOwnerRef(M& mode, ZGEOMREF& ref)
{
    ref = mode.m_pOwner ? mode.m_pOwner->GetRef() : 0;
}

void SetOwnerRef(M&, const ZGEOMREF&) {}

const RTP::ZPropertyBase p9 = {nullptr, nullptr, kSaveStream, kMember<&M::m_bFlag>};
const RTP::ZPropertyBase p8 = {&p9, nullptr, kSaveStream, kMember<&M::m_fDeltaTimeOverride>};
const RTP::ZPropertyBase p7 = {&p8, nullptr, kSaveStream, kMember<&M::m_fFrameTimeOverride>};
const RTP::ZPropertyBase p6 = {&p7, nullptr, kSaveStream, kMember<&M::m_lTypeId>};
const RTP::ZPropertyBase p5 = {&p6, nullptr, kSaveStream, kMember<&M::m_fAnimPrc>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kSaveStream, kAccessor<GetOwnerRef, SetOwnerRef>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kSaveStream, kMember<&M::m_fGroundTime>};
const RTP::ZPropertyBase p2 = {&p3, nullptr, kSaveStream, kMember<&M::m_vGroundPosition>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kSaveStream, kMember<&M::m_GroundMatrix>};

}  // namespace

const RTP::ZPropertyInfo ZMovementBase::Info = {&p1, &RTP::cBase::Info, "ZMovementBase"};
