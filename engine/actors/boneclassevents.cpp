/*
 * Two events act on the geom they are attached to and expose their settings to scene data through
 * chained property nodes. ZStartAnim does its work in Init, once its properties hold their values,
 * and then removes itself. ZToggleStart does its work inside a property setter: reading the pose
 * table copies each usable marker's transform into m_Poses and deletes the marker. After that,
 * poses are read back by index through GetPose until End clears the table.
 */
#include "engine/actors/boneclassevents.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/player.h"
#include "engine/foundation/fataltrap.h"
#include "engine/scene/geomproperty.h"

#include <cstring>

namespace {

const ZRoutineRegistration<ZStartAnim> s_StartAnimRegistration("ZLNKOBJ_StartAnim", "StartAnim", "ZLNKOBJ", 0);
const ZRoutineRegistration<ZToggleStart> s_ToggleStartRegistration("ZPlayer_ToggleStart", "ToggleStart", "ZPlayer",
                                                                   0);

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSceneStream;

// Start marker, animation name, whether the name is a variation name, speed.
const RTP::ZPropertyBase s_StartSpeed = {nullptr, nullptr, kSceneStream, kMember<&ZStartAnim::m_fSpeed>};
// Each node points to the one after it, so a chain is written tail first and its head goes into
// Info. Inserting a property means relinking the node before it.
const RTP::ZPropertyBase s_StartIsVariation = {&s_StartSpeed, nullptr, kSceneStream,
                                               kMember<&ZStartAnim::m_bVariationName>};
const RTP::ZPropertyBase s_StartName = {&s_StartIsVariation, nullptr, kSceneStream, kMember<&ZStartAnim::m_AnimName>};
const RTP::ZPropertyBase s_StartMarker = {&s_StartName, nullptr, kSceneStream, kMember<&ZStartAnim::m_rStartMarker>};

void StartPosesUnreadable(ZToggleStart&, REFTAB32&)
{
    RTP::WriteOnlyProperty("ZToggleStart start poses");
}
void StartPosesSet(ZToggleStart& event, const REFTAB32& refs)
{
    event.SetStartPoses(refs);
}

// The setter runs SetStartPoses instead of storing a value, so assigning this property deletes
// geoms. It is the tail of its chain, after m_iValue.
const RTP::ZPropertyBase s_TogglePoses = {nullptr, nullptr, kSceneStream,
                                          kAccessor<&StartPosesUnreadable, &StartPosesSet>};
const RTP::ZPropertyBase s_ToggleValue = {&s_TogglePoses, nullptr, kSceneStream, kMember<&ZToggleStart::m_iValue>};

// Whether `geom` is the event's host or one of the groups above it: consuming it would delete
// the host with this event.
bool HoldsHostOf(const ZGEOM* host, const ZGEOM* geom)
{
    // The walk starts at the host itself, so passing the host also yields true. A null host yields
    // false.
    for (const ZGEOM* g = host; g; g = g->ParentGroup())
        if (g == geom)
            return true;
    return false;
}

// Pose words hold one float each.
void PutFloat(REF* word, float value)
{
    *word = 0;
    // The float's bits are copied, not its value converted: 1.5 stays 1.5 instead of becoming 1.
    // Clearing the word first defines any bytes that the float does not cover.
    std::memcpy(word, &value, sizeof value);
}

float GetFloat(const REF* word)
{
    float value;
    std::memcpy(&value, word, sizeof value);
    return value;
}

}  // namespace

const RTP::ZPropertyInfo ZStartAnim::Info = {&s_StartMarker, &ZEventBase::Info, "ZStartAnim"};
const RTP::ZPropertyInfo ZToggleStart::Info = {&s_ToggleValue, &ZEventBase::Info, "ZToggleStart"};

// ---- ZStartAnim ----

ZLNKOBJ* ZStartAnim::GetGeom() const
{
    return m_pGeom && m_pGeom->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(m_pGeom) : nullptr;
}

void ZStartAnim::Init()
{
    ZLNKOBJ* body = GetGeom();
    if (body) {
        ZGEOM* marker = m_rStartMarker.m_rRef ? ZGEOM::RefToPtr(m_rStartMarker.m_rRef) : nullptr;
        ZGEOM* group = body->ParentGroup();
        // The parent group is moved, not the body, so the body keeps its offset inside the group.
        // If the marker, its record or the group is absent, the body stays put and the animation
        // step still follows.
        if (marker && marker->m_pBaseGeom && group) {
            float matrix[9], position[3];
            marker->m_pBaseGeom->GetRootTM(matrix, position);
            group->SetRootTM(matrix, position);
        }
        const char* name = m_AnimName.GetText();
        Animation::Header* header = nullptr;
        if (name)
            header = m_bVariationName ? body->GetAnimHeaderFromHandleName(name)
                                      : static_cast<Animation::Header*>(body->GetAnim(name));
        body->ActivateAnimSegment(header, ZLNKOBJ::kStartReplace | ZLNKOBJ::kStartLoop, 0.0f, -1.0f, m_fSpeed);
    }
    // Reached with or without a body, so an event on a host of another type is removed too.
    Remove();
}

// ---- ZToggleStart ----

ZToggleStart::ZToggleStart() : m_Poses(32, kPoseWords) {}

ZPlayer* ZToggleStart::GetGeom() const
{
    return m_pGeom && m_pGeom->IsA<ZPlayer>() ? static_cast<ZPlayer*>(m_pGeom) : nullptr;
}

void ZToggleStart::SetStartPoses(const REFTAB32& refs)
{
    for (int i = 0; i < refs.Count(); ++i) {
        const REF ref = refs.GetRefNr(i);
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        // Deleting the host or a group above it would destroy this event while the loop is still
        // using it.
        if (!geom || !geom->m_pBaseGeom || HoldsHost(geom))
            continue;
        float matrix[9], position[3];
        // The transform has to be read before Delete below, because it comes from the geom's own
        // record.
        geom->m_pBaseGeom->GetRootTM(matrix, position);
        // Add hands back the extra words behind the new ref. A null result ends the whole loop, so
        // this marker and those after it are not deleted.
        REF* words = m_Poses.Add(ref);
        if (!words)
            return;
        for (int k = 0; k < 9; ++k)
            PutFloat(words + k, matrix[k]);
        for (int k = 0; k < 3; ++k)
            PutFloat(words + 9 + k, position[k]);
        geom->Delete();
    }
}

bool ZToggleStart::HoldsHost(const ZGEOM* geom) const
{
    return HoldsHostOf(m_pGeom, geom);
}

bool ZToggleStart::GetPose(int index, float* matrix, float* position) const
{
    // An entry is 13 words: the ref at 0, the matrix at 1 to 9, the position at 10 to 12. When
    // there is no entry, both output arrays are left untouched.
    const REF* entry = m_Poses.GetRefPtrNr(index);
    if (!entry)
        return false;
    // The entry's ref word comes first, its extra words after it.
    const REF* words = entry + 1;
    for (int k = 0; k < 9; ++k)
        matrix[k] = GetFloat(words + k);
    for (int k = 0; k < 3; ++k)
        position[k] = GetFloat(words + 9 + k);
    return true;
}

bool ZToggleStart::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    m_iPoseCounter = 0;
    return ok;
}

void ZToggleStart::End()
{
    m_Poses.Clear();
}

void ZToggleStart::FrameUpdate()
{
    ZFatalTrap("ZToggleStart: frame update called");
}
