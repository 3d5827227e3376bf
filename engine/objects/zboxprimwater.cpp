/*
 * Keeps a list of refs to the objects in the water and messages them as they enter and leave. Add
 * also switches on the frame call, which drops refs that no longer resolve and switches itself off
 * once the list is empty. Commands can set the current or remove an object from outside.
 */
#include "engine/objects/zboxprimwater.h"

#include "engine/objects/waterboxmanager.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"

#include <cstdint>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZWaterBox, 0x2000d2, "ZBoxPrimitive")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZWaterBox>();

ZMessageResolver s_SetCurrent("SetCurrent");
ZMessageResolver s_RemoveGeom("RemoveGeom");
ZMessageResolver s_WaterBoxEnter("WaterBoxEnter");
ZMessageResolver s_WaterBoxLeave("WaterBoxLeave");

constexpr unsigned kFrameUpdate = 16;

const RTP::ZPropertyBase s_Current = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream | (1u << 2),
                                      RTP::kMember<&ZWaterBox::m_vCurrent>};
const RTP::ZPropertyBase s_Inside = {&s_Current, nullptr, RTP::kSaveStream, RTP::kMember<&ZWaterBox::m_GeomsInside>};

}  // namespace

const RTP::ZPropertyInfo ZWaterBox::Info = {&s_Inside, &ZBoxPrimitive::Info, "ZWaterBox"};

ZWaterBox::~ZWaterBox()
{
    // The manager was given a plain pointer to this box, so the box must be taken out before it
    // goes away. The manager itself may already be gone.
    if (ZWaterBoxManager* manager = ZWaterBoxManager::Instance())
        manager->Remove(this);
}

bool ZWaterBox::PostLoad(ISerializerStream& stream)
{
    return ZBoxPrimitive::PostLoad(stream);
}

void ZWaterBox::ClassInit()
{
    if (ZWaterBoxManager* manager = ZWaterBoxManager::Instance())
        manager->Add(this);
}

void ZWaterBox::ClassFrameUpdate()
{
    RemoveLostGeoms();
}

bool ZWaterBox::Exists(unsigned long ref) const
{
    return ref && m_GeomsInside.Exists(static_cast<REF>(ref));
}

bool ZWaterBox::Add(unsigned long ref)
{
    // Refusing zero and listed refs means an object gets a single enter message per stay. It is
    // told before it is listed, so Exists still answers false while SendCommand runs.
    if (!ref || Exists(ref))
        return false;
    SendCommand(ref, s_WaterBoxEnter.Id(), nullptr);
    m_GeomsInside.Add(static_cast<REF>(ref));
    EnableClassCall(kFrameUpdate);
    return true;
}

void ZWaterBox::Remove(unsigned long ref)
{
    SendCommand(ref, s_WaterBoxLeave.Id(), nullptr);
    m_GeomsInside.RemoveIfExists(static_cast<REF>(ref));
}

void ZWaterBox::RemoveLostGeoms()
{
    if (m_GeomsInside.Count() == 0) {
        // Saves the frame call while there is nothing to check; the next successful Add enables it
        // again.
        DisableClassCall(kFrameUpdate);
        return;
    }
    // Runs from the end, so that removing an entry does not shift those still to be visited.
    for (int i = m_GeomsInside.Count() - 1; i >= 0; --i) {
        const REF ref = m_GeomsInside.GetRefNr(i);
        if (!ZGEOM::RefToPtr(ref))
            m_GeomsInside.Remove(ref);
    }
}

int ZWaterBox::ClassCommand(unsigned short id, void* data)
{
    // The test for a non-zero id keeps command 0 from matching a resolver whose own id is 0. For
    // SetCurrent, data must hold three floats; for RemoveGeom, a 32-bit ref.
    if (data && id && id == s_SetCurrent.Id()) {
        std::memcpy(m_vCurrent, data, sizeof m_vCurrent);
    } else if (data && id && id == s_RemoveGeom.Id()) {
        uint32_t ref;
        std::memcpy(&ref, data, sizeof ref);
        Remove(ref);
    }
    return ZGEOM::ClassCommand(id, data);
}

void ZWaterBox::CopyData(const ZGEOM* source)
{
    ZBoxPrimitive::CopyData(source);
    if (source && source->IsA<ZWaterBox>()) {
        const auto* box = static_cast<const ZWaterBox*>(source);
        // Replaces the list instead of merging it. The refs are added directly to the table, so
        // the objects get no enter message for the copy.
        m_GeomsInside.Clear();
        for (int i = 0; i < box->m_GeomsInside.Count(); ++i)
            m_GeomsInside.Add(box->m_GeomsInside.GetRefNr(i));
        std::memcpy(m_vCurrent, box->m_vCurrent, sizeof m_vCurrent);
    }
}
