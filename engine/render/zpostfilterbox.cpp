// The box post-filter event: a level's table of boxes, each fading a post-filter record in as
// the viewpoint goes in and out as it leaves.
#include "engine/render/zpostfilters.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zboxprim.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/render.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

const ZRoutineRegistration<ZPostFilterBoxEvent> s_PFBoxRegistration("ZGEOM_PostFilterBox", "PostFilterBox", "ZGEOM",
                                                                    0x10);

using RTP::kMember;
using RTP::kSceneStream;

// Linked backwards like a list: the info enters at the last item, so a new priority must also
// change the info's pointer and count.
const ZEnumItem kPFBoxPriority[] = {{nullptr, 0, "SCENE"},
                                    {&kPFBoxPriority[0], 1, "SCENEEFFECT"},
                                    {&kPFBoxPriority[1], 2, "CAMERA"},
                                    {&kPFBoxPriority[2], 3, "CAMERAEFFECT"}};
const ZEnumInfo s_PFBoxPriorityInfo = {&kPFBoxPriority[3], "EPriority", 4};

// Declared from the end of the chain, which Info enters at s_PFBox1 (m_rCamera).
const RTP::ZPropertyBase s_PFBox14 = {nullptr, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_iIndex>};
const RTP::ZPropertyBase s_PFBox13 = {&s_PFBox14, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_bFlag7>};
const RTP::ZPropertyBase s_PFBox12 = {&s_PFBox13, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_bFlag6>};
const RTP::ZPropertyBase s_PFBox11 = {&s_PFBox12, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_bFlag5>};
const RTP::ZPropertyBase s_PFBox10 = {&s_PFBox11, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_bFlag4>};
const RTP::ZPropertyBase s_PFBox9 = {&s_PFBox10, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_bFlag3>};
const RTP::ZPropertyBase s_PFBox8 = {&s_PFBox9, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_bFlag2>};
const RTP::ZPropertyBase s_PFBox7 = {&s_PFBox8, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_bFlag1>};
const RTP::ZPropertyBase s_PFBox6 = {&s_PFBox7, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_bFlag0>};
const RTP::ZPropertyBase s_PFBox5 = {&s_PFBox6, nullptr, kSceneStream,
                                     RTP::kEnum<&ZPostFilterBoxEvent::m_ePriority, s_PFBoxPriorityInfo>};
const RTP::ZPropertyBase s_PFBox4 = {&s_PFBox5, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_sText>};
const RTP::ZPropertyBase s_PFBox3 = {&s_PFBox4, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_vProperty>};
const RTP::ZPropertyBase s_PFBox2 = {&s_PFBox3, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_rReference>};
const RTP::ZPropertyBase s_PFBox1 = {&s_PFBox2, nullptr, kSceneStream, kMember<&ZPostFilterBoxEvent::m_rCamera>};

// One array serves all box events: m_pBoxes and the active slots point into it, so converting
// another table overwrites what they see. Nobody owns or frees it.
ZPostFilterBoxEntry s_aPFBoxes[ZPostFilterBoxEvent::kMaxBoxes];

// Copies the bytes because a record field need not be aligned; the value is taken in the machine's
// own byte order.
uint32_t PFBoxU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void PFBoxFloats(const uint8_t* p, float* out)
{
    std::memcpy(out, p, 12);
}

}  // namespace

const RTP::ZPropertyInfo ZPostFilterBoxEvent::Info = {&s_PFBox1, &ZEventBase::Info, "ZPostFilterBoxEvent"};
// Remembers which records the shared array was made from, so that the events of one scene convert
// the table once and then work on the same entries.
const uint8_t* ZPostFilterBoxEvent::s_pSharedBoxRecords = nullptr;
ZPostFilterBoxEntry* ZPostFilterBoxEvent::s_pSharedBoxes = nullptr;
uint32_t ZPostFilterBoxEvent::s_lSharedBoxCount = 0;

ZPostFilterBoxEvent::ZPostFilterBoxEvent()
{
    Reset();
}

void ZPostFilterBoxEvent::Reset()
{
    for (int s = 0; s < kSlots; ++s) {
        m_apActive[s] = nullptr;
        // RunBox reads the first weight as the slot's present strength, so an unused slot starts
        // from 1.
        for (float& w : m_aContributions[s].m_afWeights)
            w = 1.0f;
    }
}

// Copies packed records into the shared array until one is marked last, the block has no whole
// record left or kMaxBoxes is reached. Returns null with a count of 0 when there is not even one
// record.
ZPostFilterBoxEntry* ZPostFilterBoxEvent::ConvertBoxes(const uint8_t* records, uint32_t size, uint32_t* count)
{
    *count = 0;
    if (!records)
        return nullptr;
    uint32_t n = 0;
    bool ended = false;
    while (!ended && (n + 1) * kRecordSize <= size) {
        if (n == kMaxBoxes) {
            SDL_Log("render: post-filter box table holds more than %u boxes; the rest are left out", kMaxBoxes);
            break;
        }
        const uint8_t* r = records + n * kRecordSize;
        ZPostFilterBoxEntry& e = s_aPFBoxes[n];
        e.m_rCamera = PFBoxU32(r + 0x00);
        e.m_rReference = PFBoxU32(r + 0x04);
        e.m_rGeom = PFBoxU32(r + 0x08);
        PFBoxFloats(r + 0x0C, e.m_vSize);
        PFBoxFloats(r + 0x18, e.m_vInnerSize);
        PFBoxFloats(r + 0x24, e.m_vOuterSize);
        e.m_lPrim = PFBoxU32(r + 0x30);
        // No pointer can come from the table; FixBoxes looks the data up from m_lPrim.
        e.m_pData = nullptr;
        e.m_ePriority = r[0x38];
        e.m_bLast = r[0x39];
        e.m_bActive = r[0x3A];
        e.m_bOutside = r[0x3B];
        PFBoxFloats(r + 0x3C, e.m_vLastPos);
        ended = e.m_bLast != 0;
        ++n;
    }
    if (n == 0)
        return nullptr;
    if (!ended) {
        // The table ends at its block: its last entry ends the walks.
        SDL_Log("render: post-filter box table has no last record; it ends with its block");
        s_aPFBoxes[n - 1].m_bLast = 1;
    }
    *count = n;
    return s_aPFBoxes;
}

// In a scene, each event with an index writes its own object's size and references into that entry
// of the shared table; Init then leaves a single event to run all the boxes. For a save game the
// entries are completed first and then exchanged with the stream.
bool ZPostFilterBoxEvent::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME) {
        FixBoxes();
        SaveLoadBoxes(stream);
        return ok;
    }
    // Index -1 means the event has no box, so it is removed before the table is touched.
    if (m_iIndex == -1) {
        Remove();
        return ok;
    }
    Reset();
    const uint32_t handle = uint32_t(PostFilterSceneValue("PostFilterBoxes"));
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    uint32_t size = 0;
    const uint8_t* records = (handle && prims && prims->GetPrimData(handle)) ? PrimBlock(handle, &size) : nullptr;
    if (!records) {
        m_pBoxes = nullptr;
        m_lBoxCount = 0;
        return false;
    }
    // Converts only for the first event that sees these records. Doing it again would wipe out the
    // sizes and references that earlier events have written into the entries.
    if (records != s_pSharedBoxRecords || !s_pSharedBoxes) {
        s_pSharedBoxRecords = records;
        s_pSharedBoxes = ConvertBoxes(records, size, &s_lSharedBoxCount);
    }
    m_pBoxes = s_pSharedBoxes;
    m_lBoxCount = s_lSharedBoxCount;
    if (!m_pBoxes)
        return false;
    m_rCutSeqViewpoint = uint32_t(PostFilterSceneValue("DefaultPostFilterCutSeqReference"));
    m_rCamera = uint32_t(PostFilterSceneValue("DefaultPostFilterCamera"));
    m_rReference = uint32_t(PostFilterSceneValue("DefaultPostFilterReference"));
    // The box's size is worked out before GetSize reads it below.
    if (m_pGeom && m_pGeom->IsA<ZBoxPrimitive>())
        m_pGeom->CalcCenSize();
    if (m_pGeom && m_iIndex >= 0 && uint32_t(m_iIndex) < m_lBoxCount) {
        ZPostFilterBoxEntry& e = m_pBoxes[m_iIndex];
        m_pGeom->GetSize(e.m_vSize);
        // The outer size is the width of the fading border, inside the box: size 10 with a border
        // of 4 leaves an inner part of 6 at full strength.
        for (int a = 0; a < 3; ++a)
            e.m_vInnerSize[a] = e.m_vSize[a] - e.m_vOuterSize[a];
        e.m_rGeom = m_pGeom->GetRef();
        e.m_rCamera = uint32_t(m_rCamera);
        e.m_rReference = uint32_t(m_rReference);
    } else if (m_iIndex != 0) {
        SDL_Log("render: post-filter box index %d lies past the box table", int(m_iIndex));
    }
    return ok;
}

// Exchanges only the object and the three sizes, the fields a loaded scene can change; the walk
// ends at the entry marked last. Used for both saving and loading, so the order must stay the
// same.
void ZPostFilterBoxEvent::SaveLoadBoxes(ISerializerStream& stream)
{
    for (uint32_t i = 0; m_pBoxes && i < m_lBoxCount; ++i) {
        ZPostFilterBoxEntry& e = m_pBoxes[i];
        stream.Exchange("m_rGeom", e.m_rGeom);
        stream.Exchange("m_vSize", e.m_vSize);
        stream.Exchange("m_vInnerSize", e.m_vInnerSize);
        stream.Exchange("m_vOuterSize", e.m_vOuterSize);
        if (e.m_bLast)
            break;
    }
}

void ZPostFilterBoxEvent::PostSave(ISerializerStream& stream)
{
    SaveLoadBoxes(stream);
}

// Only the event with index 0 stays and drives the whole table; the others did their part in
// PostLoad and remove themselves.
void ZPostFilterBoxEvent::Init()
{
    // Forgets the shared table so that the next scene converts its own even if its records lie at
    // the same address. This event keeps its pointer in m_pBoxes. A PostLoad that comes after this
    // converts afresh, over what earlier events wrote.
    s_pSharedBoxRecords = nullptr;
    s_pSharedBoxes = nullptr;
    s_lSharedBoxCount = 0;
    if (PostFilterLodOff() || m_iIndex != 0 || !m_pBoxes) {
        Remove();
        return;
    }
    FixBoxes();
    ActivateFrameUpdate(false);
}

// Fills in the scene's default camera and reference where an entry has none, with the camera
// standing in when the scene names no reference. Entries that already have them are left alone, so
// it can run again after a load.
void ZPostFilterBoxEvent::FixBoxes()
{
    const uint32_t camera = uint32_t(PostFilterSceneValue("DefaultPostFilterCamera"));
    uint32_t reference = uint32_t(PostFilterSceneValue("DefaultPostFilterReference"));
    if (reference == 0)
        reference = camera;
    for (uint32_t i = 0; m_pBoxes && i < m_lBoxCount; ++i) {
        ZPostFilterBoxEntry& e = m_pBoxes[i];
        if (e.m_rCamera == 0)
            e.m_rCamera = camera;
        if (e.m_rReference == 0)
            e.m_rReference = reference;
        e.m_pData = PostFilterDataOfPrim(uint32_t(e.m_lPrim));
        if (e.m_bLast)
            break;
    }
}

// Gives the viewpoint's distance from the box's centre along each of the box's own axes. With the
// signs dropped, one comparison per axis covers both sides: (-3, 2, -5) becomes (3, 2, 5).
void ZPostFilterBoxEvent::BoxPosition(ZGEOM* viewpoint, ZGEOM* box, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    viewpoint->GetRootPoint(out);
    box->GetLocalPoint(out);
    for (int a = 0; a < 3; ++a)
        out[a] = std::fabs(out[a]);
}

// Moves the slot's strength towards what the position calls for and sends it to the camera.
// Returns true when the viewpoint is outside and the strength has reached 0, so the caller can
// free the slot. m_bOutside must be up to date before the call.
bool ZPostFilterBoxEvent::RunBox(ZGEOM* camera, int slot, const float* p, ZPostFilterBoxEntry& entry)
{
    const float dx = p[0] - entry.m_vLastPos[0], dy = p[1] - entry.m_vLastPos[1], dz = p[2] - entry.m_vLastPos[2];
    // Squared distance, so moves shorter than about 0.011 are skipped. The last position is stored
    // only when the test passes, which lets slow movement add up until it counts.
    if (dx * dx + dy * dy + dz * dz < 0.0001220703125f)
        return false;
    std::memcpy(entry.m_vLastPos, p, sizeof(entry.m_vLastPos));
    float target = 1.0f;
    for (int a = 0; a < 3; ++a) {
        // Full strength up to the inner size, then falling across the border: inner 6 and border 4
        // at distance 8 give 2 / 4, a factor of 0.5. The axes multiply, so half way out on two of
        // them leaves 0.25. A border of 0 is not divided by.
        float e = p[a] - entry.m_vInnerSize[a];
        if (e < 0.0f)
            e = 0.0f;
        const float f = entry.m_vOuterSize[a] != 0.0f ? e / entry.m_vOuterSize[a] : e;
        target *= 1.0f - f;
    }
    target = target < 0.0f ? 0.0f : (target > 1.0f ? 1.0f : target);
    ZPostFilterContribution& c = m_aContributions[slot];
    const float current = c.m_afWeights[0];
    float step = target - current;
    // Limits the change per call, so a full fade takes about ten calls either way. The last,
    // unlimited step lands exactly on the target, which is why the return can compare with 0.
    if (step > 0.11f)
        step = 0.11f;
    if (step < -0.1f)
        step = -0.1f;
    const float now = current + step;
    c.m_fBlend = now;
    for (float& w : c.m_afWeights)
        w = now;
    c.m_ePriority = entry.m_ePriority;
    camera->SendCommand(PostFilterMsgUpdate(), &c, nullptr);
    return entry.m_bOutside && now == 0.0f;
}

// Serves the active boxes first, which frees the slots of those that have faded out, and then
// offers the free slots to inactive boxes the viewpoint has entered. When no slot is free, a new
// box waits for a later frame.
void ZPostFilterBoxEvent::FrameUpdate()
{
    if (!m_pBoxes)
        return;
    int freeSlots[kSlots];
    int freeCount = 0;
    const ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    const bool cutSequence = render && render->m_lCutSequenceCount != 0;
    for (int s = 0; s < kSlots; ++s) {
        ZPostFilterBoxEntry* entry = m_apActive[s];
        bool release = entry == nullptr;
        if (entry) {
            ZGEOM* camera = ZGEOM::RefToPtr(uint32_t(entry->m_rCamera));
            ZGEOM* viewpoint = nullptr;
            if (camera) {
                // During a cut sequence the viewpoint is the scene's cut-sequence reference, or
                // the camera itself when none is set; otherwise it is the entry's own reference.
                if (cutSequence)
                    viewpoint = m_rCutSeqViewpoint != 0 ? ZGEOM::RefToPtr(uint32_t(m_rCutSeqViewpoint)) : camera;
                else
                    viewpoint = ZGEOM::RefToPtr(uint32_t(entry->m_rReference));
            }
            ZGEOM* box = viewpoint ? ZGEOM::RefToPtr(uint32_t(entry->m_rGeom)) : nullptr;
            if (!box) {
                release = true;
            } else {
                float p[3];
                BoxPosition(viewpoint, box, p);
                // Set before RunBox, whose result depends on it. A point exactly on the border
                // still counts as inside.
                entry->m_bOutside = p[0] > entry->m_vSize[0] || p[1] > entry->m_vSize[1] || p[2] > entry->m_vSize[2];
                release = RunBox(camera, s, p, *entry);
            }
            // Lets the second pass pick the entry up again.
            if (release)
                entry->m_bActive = 0;
        }
        if (release) {
            m_apActive[s] = nullptr;
            freeSlots[freeCount++] = s;
        }
    }
    // The walk stops early when no slots are left or after the entry marked last.
    for (uint32_t i = 0; freeCount > 0 && i < m_lBoxCount; ++i) {
        ZPostFilterBoxEntry& entry = m_pBoxes[i];
        const bool last = entry.m_bLast != 0;
        if (!entry.m_bActive) {
            ZGEOM* camera = ZGEOM::RefToPtr(uint32_t(entry.m_rCamera));
            ZGEOM* reference = ZGEOM::RefToPtr(uint32_t(entry.m_rReference));
            ZGEOM* box = ZGEOM::RefToPtr(uint32_t(entry.m_rGeom));
            // A box without a record cannot contribute.
            if (camera && reference && box && entry.m_pData) {
                float p[3];
                BoxPosition(reference, box, p);
                if (!(p[0] > entry.m_vSize[0] || p[1] > entry.m_vSize[1] || p[2] > entry.m_vSize[2])) {
                    entry.m_bActive = 1;
                    // Takes the highest free slot, since the first pass listed them in rising
                    // order.
                    const int s = freeSlots[--freeCount];
                    m_apActive[s] = &entry;
                    m_aContributions[s].m_pData = entry.m_pData;
                    // The mirrored position lies twice as far from p as the box's centre does, so
                    // RunBox takes the viewpoint as having moved, unless it is almost at the
                    // centre, and sends the first contribution in this frame.
                    for (int a = 0; a < 3; ++a)
                        entry.m_vLastPos[a] = -p[a];
                    RunBox(camera, s, p, entry);
                }
            }
        }
        if (last)
            break;
    }
}

void ZPostFilterBoxEvent::End()
{
    for (int s = 0; s < kSlots; ++s) {
        if (!m_apActive[s])
            continue;
        if (ZGEOM* camera = ZGEOM::RefToPtr(uint32_t(m_apActive[s]->m_rCamera))) {
            // A blend of 0 withdraws the contribution from the camera before this event's memory,
            // which the camera was given pointers to, goes away.
            m_aContributions[s].m_fBlend = 0.0f;
            camera->SendCommand(PostFilterMsgUpdate(), &m_aContributions[s], nullptr);
        }
        m_apActive[s] = nullptr;
    }
}
