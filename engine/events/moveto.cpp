/*
 * Does all its work in Init: it attaches the geom to the target when that is a group, and then
 * removes itself whether or not the move took place.
 */
#include "engine/events/moveto.h"

#include "engine/objects/zsndobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"

namespace {

const ZRoutineRegistration<ZMoveTo> s_Registration("ZGEOM_MoveTo", "MoveTo", "ZGEOM", 0);

const RTP::ZPropertyBase s_Target = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                     RTP::kMember<&ZMoveTo::m_rTarget>};

}  // namespace

const RTP::ZPropertyInfo ZMoveTo::Info = {&s_Target, &ZEventBase::Info, "ZMoveTo"};

void ZMoveTo::Init()
{
    ZGEOM* target = ZGEOM::RefToPtr(m_rTarget);
    if (target && target->IsA<ZGROUP>() && m_pGeom) {
        static_cast<ZGROUP*>(target)->AttachGeom(m_pGeom->m_pBaseGeom, true);
        // A sound object is also given its new parent's ref, in addition to the attachment itself.
        if (m_pGeom->IsA<ZSNDOBJ>())
            static_cast<ZSNDOBJ*>(m_pGeom)->SetNewParent(target->GetRef());
    }
    Remove();
}
