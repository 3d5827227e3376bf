/*
 * Fixes one scene object to a bone of the linked object that carries this event, and releases it
 * again. Init checks both objects and turns on frame updates; the first update attaches and turns
 * them off, after which the attach and detach messages drive the state. m_bAttached keeps the two
 * calls paired, so repeating either message has no effect.
 */
#include "engine/events/zattachgeomtobone.h"

#include "engine/actors/lnkobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

namespace {

const ZRoutineRegistration<ZAttachGeomToBone> s_Registration("ZGEOM_AttachGeomToBone", "AttachGeomToBone", "ZGEOM",
                                                             0x20);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// Each item points back to the one before it and s_BoneInfo holds the last, so an item added at
// the end is reached only if the index there moves from 33 to 34. Each value equals its array
// index.
const ZEnumItem kBones[] = {
    {nullptr, 0, "NA"},
    {&kBones[0], 1, "GROUND"},
    {&kBones[1], 2, "PELVIS"},
    {&kBones[2], 3, "SPINE"},
    {&kBones[3], 4, "SPINE_1"},
    {&kBones[4], 5, "SPINE_2"},
    {&kBones[5], 6, "NECK"},
    {&kBones[6], 7, "HEAD"},
    {&kBones[7], 8, "PONYTAIL"},
    {&kBones[8], 9, "LEFT_THIGH"},
    {&kBones[9], 10, "LEFT_CALF"},
    {&kBones[10], 11, "LEFT_FOOT"},
    {&kBones[11], 12, "LEFT_TOE"},
    {&kBones[12], 13, "RIGHT_THIGH"},
    {&kBones[13], 14, "RIGHT_CALF"},
    {&kBones[14], 15, "RIGHT_FOOT"},
    {&kBones[15], 16, "RIGHT_TOE"},
    {&kBones[16], 17, "LEFT_CLAVICLE"},
    {&kBones[17], 18, "LEFT_UPPER_ARM"},
    {&kBones[18], 19, "LEFT_FOREARM"},
    {&kBones[19], 20, "LEFT_HAND"},
    {&kBones[20], 21, "LEFT_FINGER_0"},
    {&kBones[21], 22, "RIGHT_CLAVICLE"},
    {&kBones[22], 23, "RIGHT_UPPER_ARM"},
    {&kBones[23], 24, "RIGHT_FOREARM"},
    {&kBones[24], 25, "RIGHT_HAND"},
    {&kBones[25], 26, "RIGHT_FINGER_0"},
    {&kBones[26], 27, "RIGHT_FINGER_0_1"},
    {&kBones[27], 28, "RIGHT_FINGER_0_2"},
    {&kBones[28], 29, "RIGHT_FINGER_0_3"},
    {&kBones[29], 30, "RIGHT_FINGER_0_4"},
    {&kBones[30], 31, "RIGHT_HAND_ATTACHER"},
    {&kBones[31], 32, "LEFT_HAND_ATTACHER"},
    {&kBones[32], 33, "FREE_ATTACHER"},
};
const ZEnumInfo s_BoneInfo = {&kBones[33], "eBoneID", 4};

const RTP::ZPropertyBase s_Attached = {nullptr, nullptr, kSaveStream, kMember<&ZAttachGeomToBone::m_bAttached>};
const RTP::ZPropertyBase s_OwnerDraw = {&s_Attached, nullptr, kSceneStream, kMember<&ZAttachGeomToBone::m_bOwnerDraw>};
const RTP::ZPropertyBase s_Bone = {&s_OwnerDraw, nullptr, kSceneStream,
                                   RTP::kEnum<&ZAttachGeomToBone::m_eBone, s_BoneInfo>};
const RTP::ZPropertyBase s_Geom = {&s_Bone, nullptr, kSceneStream, kMember<&ZAttachGeomToBone::m_rGeom>};

}  // namespace

const RTP::ZPropertyInfo ZAttachGeomToBone::Info = {&s_Geom, &ZEventBase::Info, "ZAttachGeomToBone"};

void ZAttachGeomToBone::Init()
{
    // The event removes itself when the reference resolves to nothing or its own object is not a
    // ZLNKOBJ, and returns at once so that no update or message is set up for it.
    if (!ZGEOM::RefToPtr(m_rGeom) || !m_pGeom->IsA<ZLNKOBJ>()) {
        Remove();
        return;
    }
    m_bAttached = false;
    ActivateFrameUpdate(false);
    if (g_pEngineData) {
        m_msgAttach = g_pEngineData->RegisterZMsg("AttachToBone", 0, nullptr, 0);
        m_msgDetach = g_pEngineData->RegisterZMsg("DetachFromBone", 0, nullptr, 0);
    }
}

void ZAttachGeomToBone::Attach()
{
    ZGEOM* geom = ZGEOM::RefToPtr(m_rGeom);
    // The reference is resolved again on every call instead of keeping the pointer found in Init,
    // so an object that no longer resolves is skipped and m_bAttached stays false.
    if (m_bAttached || !geom || !m_pGeom->IsA<ZLNKOBJ>())
        return;
    m_bAttached = true;
    if (m_bOwnerDraw)
        geom->m_pBaseGeom->SetOwnerDraw(true);
    static_cast<ZLNKOBJ*>(m_pGeom)->AttachBaseGeomToBone(geom->m_pBaseGeom, m_eBone, nullptr, nullptr);
}

void ZAttachGeomToBone::Detach()
{
    if (!m_bAttached)
        return;
    // Cleared before the lookup, so the event counts as detached even when the object no longer
    // resolves, and a later attach message is not blocked.
    m_bAttached = false;
    ZGEOM* geom = ZGEOM::RefToPtr(m_rGeom);
    // The bone is read from m_eBone again here, so m_eBone and m_rGeom must keep their values
    // between attaching and detaching for the same pair to be released.
    if (geom && m_pGeom->IsA<ZLNKOBJ>())
        static_cast<ZLNKOBJ*>(m_pGeom)->DetachBaseGeomFromBone(geom->m_pBaseGeom, m_eBone);
}

void ZAttachGeomToBone::FrameUpdate()
{
    Attach();
    // Runs even if Attach did nothing, so there is one automatic attempt and later ones need the
    // message.
    DeactivateFrameUpdate();
}

int ZAttachGeomToBone::Command(unsigned short id, void*)
{
    // Id 0 never matches, which keeps a message without a registered id from triggering either
    // action.
    if (id == m_msgAttach && id != 0)
        Attach();
    else if (id == m_msgDetach && id != 0)
        Detach();
    return 0;
}
