// The set post-filter event and the two post-filter collections.
#include "engine/render/zpostfilters.h"

#include "engine/foundation/propenums.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Registers three event classes and implements how they load, store and change their data. The set
// event keeps a single contribution that property setters, messages and the end of the event all
// edit in place, and each blend change is followed by a send of its address to the camera.
// Savegames carry only its two blend values, and the rest comes from the scene properties. Both
// collections share one reader, which turns a bounded record into a handle list after the base
// class has loaded, and index lookups then read that list.
const ZRoutineRegistration<ZPostFilterSetEvent> s_PFSetRegistration("ZGEOM_PostFilterSet", "PostFilterSet", "ZGEOM",
                                                                    0x20);
const ZRoutineRegistration<ZPostFilterCollectionEvent> s_PFCollectionRegistration(
    "ZGEOM_PostFilterCollection", "PostFilterCollection", "ZGEOM", 0);
const ZRoutineRegistration<ZCutSequencePostFilterCollectionEvent> s_PFCutCollectionRegistration(
    "ZCAMERA_CutSequencePostFilterCollection", "CutSequencePostFilterCollection", "ZCAMERA", 0);

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSceneStream;

// Leaves the float untouched and only reports the access, because the two blends have setters but
// no value to hand back through the property system.
void PFSetGetFloat(ZPostFilterSetEvent&, float&)
{
    RTP::WriteOnlyProperty("a set post-filter blend");
}
void PFSetSetBlend(ZPostFilterSetEvent& e, const float& v)
{
    e.SetfBlend(v);
}
void PFSetSetPriorityBlend(ZPostFilterSetEvent& e, const float& v)
{
    e.SetfPriorityBlend(v);
}
void PFSetGetPrim(ZPostFilterSetEvent& e, int32_t& v)
{
    e.GetiPrim(v);
}
void PFSetSetPrim(ZPostFilterSetEvent& e, const int32_t& v)
{
    e.SetiPrim(v);
}

// The priority goes through the enumeration's names in the scene stream.
template <class C>
struct PFPriorityOps {
    static void Load(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        // Starts at 0 so that the priority is defined even if the exchange stores nothing.
        int32_t value = 0;
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &value, 1, g_EnumInfoZPostFilterPriority);
        RTP::PropertyOwner<C>(object).SetPriority(uint32_t(value));
    }
    static void Save(const RTP::ZPropertyBase&, ISerializerStream&, ZSerializableBase&)
    {
        RTP::WriteOnlyProperty("a post-filter priority");
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

// The nodes are declared from last to first because each one takes the address of its successor.
// The resulting chain runs camera, priority, blend, priority blend, prim, which puts the camera
// ahead of the setters that send to it.
const RTP::ZPropertyBase s_PFSet5 = {nullptr, nullptr, kSceneStream, kAccessor<PFSetGetPrim, PFSetSetPrim>};
const RTP::ZPropertyBase s_PFSet4 = {&s_PFSet5, nullptr, kSceneStream, kAccessor<PFSetGetFloat, PFSetSetPriorityBlend>};
const RTP::ZPropertyBase s_PFSet3 = {&s_PFSet4, nullptr, kSceneStream, kAccessor<PFSetGetFloat, PFSetSetBlend>};
const RTP::ZPropertyBase s_PFSet2 = {&s_PFSet3, nullptr, kSceneStream, &PFPriorityOps<ZPostFilterSetEvent>::s_Ops};
const RTP::ZPropertyBase s_PFSet1 = {&s_PFSet2, nullptr, kSceneStream, kMember<&ZPostFilterSetEvent::m_rCamera>};

const RTP::ZPropertyBase s_PFCol3 = {nullptr, nullptr, kSceneStream, kMember<&ZPostFilterCollectionEvent::m_iPrim>};
const RTP::ZPropertyBase s_PFCol2 = {&s_PFCol3, nullptr, kSceneStream, kMember<&ZPostFilterCollectionEvent::m_sText>};
const RTP::ZPropertyBase s_PFCol1 = {&s_PFCol2, nullptr, kSceneStream, kMember<&ZPostFilterCollectionEvent::m_rGeom>};

const RTP::ZPropertyBase s_PFCutCol1 = {nullptr, nullptr, kSceneStream,
                                        kMember<&ZCutSequencePostFilterCollectionEvent::m_iPrim>};

}  // namespace

const RTP::ZPropertyInfo ZPostFilterSetEvent::Info = {&s_PFSet1, &ZEventBase::Info, "ZPostFilterSetEvent"};
const RTP::ZPropertyInfo ZPostFilterCollectionEvent::Info = {&s_PFCol1, &ZEventBase::Info,
                                                             "ZPostFilterCollectionEvent"};
const RTP::ZPropertyInfo ZCutSequencePostFilterCollectionEvent::Info = {&s_PFCutCol1, &ZEventBase::Info,
                                                                        "ZCutSequencePostFilterCollectionEvent"};

void ZPostFilterSetEvent::SetfBlend(float value)
{
    // All eight weights stay equal in this event, and saving relies on that by storing only the
    // first.
    for (float& w : m_Contribution.m_afWeights)
        w = value;
    Send();
}

void ZPostFilterSetEvent::SetfPriorityBlend(float value)
{
    m_Contribution.m_fBlend = value;
    Send();
}

void ZPostFilterSetEvent::SetiPrim(int32_t handle)
{
    // The handle is stored before the lookup, so GetiPrim returns it even when no record is found.
    // Handle 0 stops here and leaves the current record pointer as it was.
    m_iPrim = handle;
    if (handle == 0)
        return;
    m_Contribution.m_pData = PostFilterDataOfPrim(uint32_t(handle));
    if (!m_Contribution.m_pData) {
        // Out of every mix before it goes.
        m_Contribution.m_fBlend = 0.0f;
        Send();
        Remove();
    }
}

void ZPostFilterSetEvent::Init()
{
    if (PostFilterLodOff())
        Remove();
}

// A savegame restores the two blend values without sending them. Any other content instead fills
// in a missing camera from the scene value, and the reference stays 0 if the scene has none.
bool ZPostFilterSetEvent::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME) {
        float weight = 0.0f;
        // The stream names are crossed against the members: "fValue" carries m_fBlend and "fBlend"
        // carries the weights. Names and order must match PostSave.
        stream.Exchange("fValue", m_Contribution.m_fBlend);
        stream.Exchange("fBlend", weight);
        for (float& w : m_Contribution.m_afWeights)
            w = weight;
    } else if (m_rCamera == 0) {
        m_rCamera = uint32_t(PostFilterSceneValue("DefaultPostFilterCamera"));
    }
    return ok;
}

void ZPostFilterSetEvent::PostSave(ISerializerStream& stream)
{
    stream.Exchange("fValue", m_Contribution.m_fBlend);
    // One weight stands for all eight: after SetfBlend(0.5) a single 0.5 is written, and PostLoad
    // copies it back to every channel.
    stream.Exchange("fBlend", m_Contribution.m_afWeights[0]);
}

int ZPostFilterSetEvent::Command(unsigned short id, void* data)
{
    if (id == 0 || !data)
        return 0;
    float value;
    // The four bytes are copied before the id is compared, so non-null data must point to at least
    // a float whatever the message. Copying also avoids any alignment demand on the pointer.
    std::memcpy(&value, data, sizeof(value));
    if (id == PostFilterMsgSetBlend())
        SetfBlend(value);
    else if (id == PostFilterMsgSetPriorityBlend())
        SetfPriorityBlend(value);
    return 0;
}

void ZPostFilterSetEvent::End()
{
    // With the camera already gone there is no mix to leave, so the blend is neither cleared nor
    // sent.
    if (ZGEOM::RefToPtr(uint32_t(m_rCamera))) {
        m_Contribution.m_fBlend = 0.0f;
        Send();
    }
}

uint32_t PostFilterCollectionCount(const uint8_t* record, uint32_t size)
{
    // Rejecting sizes under 4 also keeps the unsigned subtraction below from wrapping to a huge
    // room.
    if (!record || size < 4)
        return 0;
    int32_t count;
    std::memcpy(&count, record, 4);
    // Leftover bytes that do not fill a handle are ignored. A record of 23 bytes has room for (23
    // - 4) / 4 = 4 handles, so a count of 6 becomes 4 and a count of -1 becomes 0.
    const uint32_t room = (size - 4) / 4;
    // The sign is tested first because a negative count cast to unsigned would look like a very
    // large one.
    if (count < 0 || uint32_t(count) > room) {
        SDL_Log("render: a post-filter collection counts %d handles, its record holds %u", int(count), room);
        return count < 0 ? 0 : room;
    }
    return uint32_t(count);
}

// Appends without clearing, so a second call on the same list adds the handles again. An unusable
// handle leaves the list unchanged.
void PostFilterReadCollection(uint32_t handle, REFTAB32& list)
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (handle == 0 || !prims || !prims->GetPrimData(handle))
        return;
    uint32_t size = 0;
    const unsigned char* record = PrimBlock(handle, &size);
    const uint32_t count = PostFilterCollectionCount(record, size);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry;
        // Handle i sits at byte 4 + 4i, after the count; the bounded count keeps this read inside
        // the record.
        std::memcpy(&entry, record + 4 + 4 * i, 4);
        list.Add(entry);
    }
}

bool ZPostFilterCollectionEvent::PostLoad(ISerializerStream& stream)
{
    // The base class loads first because m_iPrim must hold its property value before the record is
    // looked up. Its result is not passed on, and an empty collection still counts as loaded.
    ZBaseConRout::PostLoad(stream);
    PostFilterReadCollection(uint32_t(m_iPrim), m_List);
    return true;
}

uint32_t ZPostFilterCollectionEvent::GetPostfilterIndex(int i) const
{
    // Negative indices are answered here, and the list itself handles those past the end.
    return i < 0 ? 0 : uint32_t(m_List.GetRefNr(i));
}

bool ZCutSequencePostFilterCollectionEvent::PostLoad(ISerializerStream& stream)
{
    ZBaseConRout::PostLoad(stream);
    PostFilterReadCollection(uint32_t(m_iPrim), m_List);
    return true;
}

uint32_t ZCutSequencePostFilterCollectionEvent::GetPostfilterIndex(int i) const
{
    return i < 0 ? 0 : uint32_t(m_List.GetRefNr(i));
}
