/*
 * Filters one message of the inside check by the state of a mirror. Init2 records whether the
 * mirror could be shot at all, and SendMessage uses that to decide if the mirror's state matters.
 * Once the mirror is found broken, a saved flag holds that result and it is not examined again.
 */
#include "game/objects/mirrorintact.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"

namespace {

const ZRoutineRegistration<ZMirrorIntact> s_MirrorRegistration("ZGEOM_MirrorIntact", "MirrorIntact", "ZGEOM", 8);

using RTP::kMember;
using Mi = ZMirrorIntact;
// The third stream kind (bit 2 of a property's mask).
constexpr unsigned kThirdStream = 1u << 2;

// In list order behind the inside check's, linked from the last.
const RTP::ZPropertyBase s_MiShootable = {nullptr, nullptr, RTP::kSaveStream, kMember<&Mi::m_bMirrorShootable>};
const RTP::ZPropertyBase s_MiBroken = {&s_MiShootable, nullptr, RTP::kSaveStream, kMember<&Mi::m_bMirrorBroken>};
const RTP::ZPropertyBase s_MiMirror = {&s_MiBroken, nullptr, RTP::kSceneStream | kThirdStream,
                                       kMember<&Mi::m_rMirror>};

}  // namespace

const RTP::ZPropertyInfo ZMirrorIntact::Info = {&s_MiMirror, &CCheckInside::Info, "ZMirrorIntact"};

bool ZMirrorIntact::Intact(ZGEOM* mirror)
{
    if (!mirror)
        return false;
    if (!mirror->IsA<ZGROUP>())
        return mirror->FindEvent("ShotActivate") != nullptr;
    // One child still carrying the event is enough, so a group counts as broken when the last one
    // has lost it.
    for (ZBaseGeom* child = static_cast<ZGROUP*>(mirror)->m_pFirstChild; child; child = child->Next())
        if (child->m_pGeom && child->m_pGeom->FindEvent("ShotActivate"))
            return true;
    return false;
}

void ZMirrorIntact::Init2()
{
    if (ZGEOM* mirror = ZGEOM::RefToPtr(m_rMirror))
        m_bMirrorShootable = Intact(mirror);
}

void ZMirrorIntact::SendMessage(unsigned short msg)
{
    // Other messages, and a mirror that is unset or was never shootable, bypass the filter.
    if (msg != kMsgEnterMirror || m_rMirror == 0 || !m_bMirrorShootable) {
        CCheckInside::SendMessage(msg);
        return;
    }
    if (!m_bMirrorBroken) {
        if (Intact(ZGEOM::RefToPtr(m_rMirror))) {
            CCheckInside::SendMessage(msg);
            return;
        }
        // A mirror whose geom is gone also ends up here, as Intact returns false for null. The
        // message that discovers the break is itself dropped.
        m_bMirrorBroken = true;
    }
}
