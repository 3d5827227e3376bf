/*
 * Compares each listed object's centre with a cylinder in the geom's local space and messages that
 * geom when the answer differs from the object's bit in m_iInsideBits. The list and sizes come
 * from the scene, while the bits and the on flag go into saved games. Activating or deactivating
 * runs TimeUpdate at once, so messages can go out from inside Command.
 */
#include "game/objects/checkdistance.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/objects/checkbits.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZCheckDistance> s_DistanceRegistration("ZGEOM_CheckDistance", "CheckDistance", "ZGEOM", 40);

using RTP::kMember;
using C = ZCheckDistance;

// In list order, linked from the last.
const RTP::ZPropertyBase s_CdCheckOn = {nullptr, nullptr, RTP::kSaveStream, kMember<&C::m_bCheckOn>};
const RTP::ZPropertyBase s_CdBits = {&s_CdCheckOn, nullptr, RTP::kSaveStream, kMember<&C::m_iInsideBits>};
const RTP::ZPropertyBase s_CdHalfHeight = {&s_CdBits, nullptr, RTP::kSceneStream, kMember<&C::m_fHalfHeight>};
const RTP::ZPropertyBase s_CdRadius = {&s_CdHalfHeight, nullptr, RTP::kSceneStream, kMember<&C::m_fRadius>};
const RTP::ZPropertyBase s_CdObjects = {&s_CdRadius, nullptr, RTP::kSceneStream, kMember<&C::m_Objects>};

}  // namespace

ZMessageResolver ZCheckDistance::m_msgActivate("activate");
ZMessageResolver ZCheckDistance::m_msgDeactivate("deactivate");
const RTP::ZPropertyInfo ZCheckDistance::Info = {&s_CdObjects, &ZBaseConRout::Info, "ZCheckDistance"};

void ZCheckDistance::CopyData(ZEventBase* source)
{
    auto* from = static_cast<ZCheckDistance*>(source);
    // Appends to the list. A bit belongs to a list position, so the bits copied below fit only if
    // this list was empty before.
    for (int i = 0; i < from->m_Objects.Count(); ++i)
        m_Objects.Add(from->m_Objects.GetRefNr(i));
    m_fRadius = from->m_fRadius;
    m_fHalfHeight = from->m_fHalfHeight;
    m_iInsideBits = from->m_iInsideBits;
    m_bCheckOn = from->m_bCheckOn;
}

void ZCheckDistance::TimeUpdate()
{
    if (!m_bCheckOn || !m_pGeom)
        return;
    CheckBits::EachChange(
        *this,
        [this](const float* p) {
            // Both tests are strict, so a half height of 0 lets nothing in. With radius 1 and half
            // height 2, the centre (0.6, 1.5, 0.7) is inside: 1.5 < 2 and sqrt(0.36 + 0.49) = 0.92
            // < 1.
            return std::fabs(p[1]) < m_fHalfHeight && std::sqrt(p[0] * p[0] + p[2] * p[2]) < m_fRadius;
        },
        [this](ZGEOM* object, bool inside) {
            uint64_t ref = object->GetRef();
            m_pGeom->SendCommand(inside ? kMsgEnter : kMsgLeave, &ref, nullptr);
        });
}

int ZCheckDistance::Command(unsigned short id, void* /*data*/)
{
    CheckBits::Command(*this, id);
    return 0;
}
