/*
 * Tests each listed object's centre against the geom's volume and reports changes in a fixed
 * order: the object itself if m_bMessageObjects is set, then the target, and after the walk the
 * geom, once. They all receive an SInsideRecord. The last known states live in m_iInsideBits, so
 * with up to 32 objects a pass without a change sends nothing.
 */
#include "game/objects/checkinsidemulti.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/objects/checkbits.h"

namespace {

const ZRoutineRegistration<TK3CheckInsideMulti> s_MultiRegistration("ZGEOM_CheckInsideMulti", "CheckInsideMulti",
                                                                    "ZGEOM", 40);

using RTP::kMember;
using M = TK3CheckInsideMulti;

// In list order, linked from the last.
const RTP::ZPropertyBase s_CmCheckOn = {nullptr, nullptr, RTP::kSaveStream, kMember<&M::m_bCheckOn>};
const RTP::ZPropertyBase s_CmBits = {&s_CmCheckOn, nullptr, RTP::kSaveStream, kMember<&M::m_iInsideBits>};
const RTP::ZPropertyBase s_CmMessageObjects = {&s_CmBits, nullptr, RTP::kSceneStream, kMember<&M::m_bMessageObjects>};
const RTP::ZPropertyBase s_CmSpare = {&s_CmMessageObjects, nullptr, RTP::kSceneStream, kMember<&M::m_bSpareFlag>};
const RTP::ZPropertyBase s_CmLeave = {&s_CmSpare, nullptr, RTP::kSceneStream, kMember<&M::m_msgLeave>};
const RTP::ZPropertyBase s_CmEnter = {&s_CmLeave, nullptr, RTP::kSceneStream, kMember<&M::m_msgEnter>};
const RTP::ZPropertyBase s_CmTarget = {&s_CmEnter, nullptr, RTP::kSceneStream, kMember<&M::m_rTarget>};
const RTP::ZPropertyBase s_CmObjects = {&s_CmTarget, nullptr, RTP::kSceneStream, kMember<&M::m_Objects>};

}  // namespace

ZMessageResolver TK3CheckInsideMulti::m_msgActivate("activate");
ZMessageResolver TK3CheckInsideMulti::m_msgDeactivate("deactivate");
const RTP::ZPropertyInfo TK3CheckInsideMulti::Info = {&s_CmObjects, &ZBaseConRout::Info, "TK3CheckInsideMulti"};

void TK3CheckInsideMulti::CopyData(ZEventBase* source)
{
    auto* from = static_cast<TK3CheckInsideMulti*>(source);
    // Positions must match the source's for the copied inside bits to mean the same objects, so
    // this list has to start empty.
    for (int i = 0; i < from->m_Objects.Count(); ++i)
        m_Objects.Add(from->m_Objects.GetRefNr(i));
    m_msgEnter = from->m_msgEnter;
    m_msgLeave = from->m_msgLeave;
    m_bSpareFlag = from->m_bSpareFlag;
    m_iInsideBits = from->m_iInsideBits;
    m_bCheckOn = from->m_bCheckOn;
}

void TK3CheckInsideMulti::TimeUpdate()
{
    if (!m_bCheckOn || !m_pGeom)
        return;
    // The check's own ref is filled in once; the object's ref is overwritten at each change and so
    // ends as the last one that changed.
    SInsideRecord record{m_pGeom->GetRef(), 0};
    unsigned short last = 0;
    CheckBits::EachChange(
        *this, [this](const float* p) { return m_pGeom->CheckPointInside(p, -10.0f); },
        [&](ZGEOM* object, bool inside) {
            record.m_rObject = object->GetRef();
            const unsigned short own = inside ? m_msgEnter : m_msgLeave;
            if (m_bMessageObjects)
                object->SendCommand(own, &record, m_pGeom);
            // If one object enters and a later one leaves in the same pass, the geom gets just
            // m_msgLeave, naming the second.
            last = own;
            if (ZGEOM* target = ZGEOM::RefToPtr(m_rTarget)) {
                // The target gets a copy, so writing to its data cannot alter the record that the
                // geom receives afterwards.
                SInsideRecord told = record;
                target->SendCommand(inside ? kMsgEnter : kMsgLeave, &told, nullptr);
            }
        });
    // Zero means that nothing changed or that the last change's own message is 0; the geom is then
    // told nothing.
    if (last != 0)
        m_pGeom->SendCommand(last, &record, nullptr);
}

int TK3CheckInsideMulti::Command(unsigned short id, void* /*data*/)
{
    CheckBits::Command(*this, id);
    return 0;
}
