// The steps of the desktop draw database's bone pass for one body. A body's bones of the frame
// are built in the scratch pad: the model's bone pointer is turned to it, bones 1 and up start
// from the model's base pose, the state is fitted and the layers played over them, the bones are
// chained to their parents, and the modifier's finishing hook runs; FinishBones then copies them
// to the entry and turns the model's bone pointer back to the entry's bones. Starting from the
// base pose every frame, a body's bones depend on its state and layers of the frame only, never
// on last frame's result. One body at a time: the scratch pad, the saved base pose and the saved
// state are shared.
#include "host/gpu/olddrawsdl.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/player.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/animmodel.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zlinkbase.h"
#include "engine/render/bonematrices.h"
#include "engine/render/drawentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

#include <cstring>

namespace {

constexpr int kScratchBones = 256;
// A player keeps the rotations its layers and state gave its first bones through the fit.
constexpr int kPlayerKeptBones = 26;
// Closer than this the bone box is measured on the bones.
constexpr float kBoneBoxDistance = 300.0f;

ZBoneQuat s_aScratchPad[kScratchBones];
ZBoneQuat s_aSavedBasePose[kScratchBones];
ZHumanState s_SavedState;
float s_afPlayerQuats[kPlayerKeptBones][4];
uint32_t s_alParents[kScratchBones];

// What a step works on: the entry's link object, its bone modifier and its model.
struct SBody {
    ZGeomDrawEntry* m_pEntry = nullptr;
    ZLNKOBJ* m_pObject = nullptr;
    ZBoneModifyBase* m_pModifier = nullptr;
    Animation::Model* m_pModel = nullptr;
};

bool BodyOf(ZGeomDrawEntry* entry, SBody& body)
{
    ZGEOM* object = entry && entry->m_pGeom ? entry->m_pGeom->m_pGeom : nullptr;
    if (!object || !object->IsA<ZLNKOBJ>())
        return false;
    body.m_pEntry = entry;
    body.m_pObject = static_cast<ZLNKOBJ*>(object);
    body.m_pModifier = LnkObjBoneModifier(body.m_pObject);
    body.m_pModel = &body.m_pObject->m_AnimModel;
    return body.m_pModifier != nullptr;
}

// The model animates over this entry's bones: the animate byte, and bones that are the entry's
// (a model set up over another block, or over none, is left alone).
bool Animates(const SBody& body)
{
    const Animation::Model& model = *body.m_pModel;
    return model.m_bAnimate == 1 && model.m_bInitialised && model.m_pBones == body.m_pEntry->Bones() &&
           model.m_nBones > 0 && model.m_nBones <= int(body.m_pEntry->m_nBones);
}

// The frame's time step in seconds (the blends and easings advance by it), not the game clock.
float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

ZLNKWHANDS* Hands(ZGEOM* object)
{
    return object && object->IsA<ZLNKWHANDS>() ? static_cast<ZLNKWHANDS*>(object) : nullptr;
}

bool IsPlayer(ZGEOM* object)
{
    return object && object->IsA<ZPlayer>();
}

// Bone 0 as the body's own frame: identity rotation, no translation.
void ResetRoot(ZBoneQuat& bone)
{
    auto& root = reinterpret_cast<ZBone&>(bone);
    mreset(root.m_Mat);
    root.m_Pos[0] = root.m_Pos[1] = root.m_Pos[2] = 0.0f;
}

// Bone 0 = the object's root transform.
void RootIntoBoneZero(const SBody& body, ZBoneQuat& bone)
{
    auto& root = reinterpret_cast<ZBone&>(bone);
    body.m_pObject->GetRootTM(root.m_Mat, root.m_Pos);
}

// The byte offset of every bone's parent for bones 1 to n - 1. A parent that is missing or does
// not come before its bone (skeleton data can say so) is bone 0.
const uint32_t* ParentWords(const Animation::Model& model)
{
    for (int b = 1; b < model.m_nBones; ++b) {
        const int parent = model.m_pParents ? model.m_pParents[b] : 255;
        s_alParents[b - 1] = uint32_t(parent < b ? parent : 0) * uint32_t(sizeof(ZBone));
    }
    return s_alParents;
}

// The steps of a full pass between the state fit and FinishBones; `animateState` is false in H2,
// whose state H1 animated.
void AnimateBones(const SBody& body, bool animateState, float dt)
{
    Animation::Model& model = *body.m_pModel;
    const int n = model.m_nBones;
    ZLNKWHANDS* hands = Hands(body.m_pObject);
    const bool player = IsPlayer(body.m_pObject);
    Animation::Manager* manager = Animation::manager;

    std::memcpy(s_aSavedBasePose, model.m_pBasePose, sizeof(ZBoneQuat) * size_t(n));
    model.m_pBones = s_aScratchPad;
    if (hands)
        hands->GetAttachBones(3);
    const uint32_t* parents = ParentWords(model);
    std::memcpy(&s_aScratchPad[1], &model.m_pBasePose[1], sizeof(ZBoneQuat) * size_t(n - 1));
    if (model.m_pState) {
        if (animateState) {
            if (n > 50 && model.m_pPoseWeights)
                model.BlendOutPoseWeights(dt);
            RootIntoBoneZero(body, s_aScratchPad[0]);
            model.AnimateState(manager, dt);
        }
        // What the fit adds to the state this frame (leaning, looking) is not kept: the state
        // of the frame is put back after it.
        s_SavedState = *model.m_pState;
        const int kept = n < kPlayerKeptBones ? n : kPlayerKeptBones;
        if (player) {
            for (int b = 0; b < kept; ++b)
                std::memcpy(s_afPlayerQuats[b], s_aScratchPad[b].m_Quat, sizeof s_afPlayerQuats[b]);
        }
        if (n > 50)
            body.m_pObject->LocalStateIK();
        if (player) {
            model.Bank(dt);
            model.LookAt(s_aScratchPad, manager, dt);
        }
        // The state's targets are in the body's own frame: bone 0 holds the object's root matrix
        // until here, which the fit would chain as a rotation and place. A skeleton whose state
        // root is bone 0 gets it from the fit.
        if (model.BoneIndex(Animation::kBoneRoot) != 0) {
            static const float s_Unturned[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            std::memcpy(s_aScratchPad[0].m_Quat, s_Unturned, sizeof s_Unturned);
            s_aScratchPad[0].m_Pos[0] = s_aScratchPad[0].m_Pos[1] = s_aScratchPad[0].m_Pos[2] = 0.0f;
        }
        model.StateFit(s_aScratchPad);
        if (player) {
            for (int b = 0; b < kept; ++b)
                std::memcpy(s_aScratchPad[b].m_Quat, s_afPlayerQuats[b], sizeof s_afPlayerQuats[b]);
        }
        *model.m_pState = s_SavedState;
    }
    ResetRoot(s_aScratchPad[0]);
    model.AnimateQuats(manager);
    model.BlendQuats(dt);
    ZOldDrawSDL::RestoreAttacherBones(body.m_pObject, &model);
    std::memcpy(model.m_pBasePose, s_aSavedBasePose, sizeof(ZBoneQuat) * size_t(n));
    if (body.m_pObject->IsLinkBaseObj())
        static_cast<ZLinkBase*>(body.m_pObject)->RunLocalBonePass(s_aScratchPad);
    if (n > 60 && model.m_pState && model.m_Poses.m_pPoseData && model.m_pPoseWeights) {
        if (hands)
            hands->GetPoseEffects(model.m_pPoseWeights, model.m_Poses);
        model.PoseRotationAndTranslation();
    }
    // Bone 0 is the body's own frame for the chaining (no layer's record stays there).
    ResetRoot(s_aScratchPad[0]);
    VU0ExecParentBoneMatsSafe(reinterpret_cast<ZBone*>(s_aScratchPad), parents, n - 1);
}

// The finishing hook: a machine's global bone update, else the modifier's global inverse
// kinematics.
void FinishingHook(const SBody& body, ZBone* bones)
{
    if (body.m_pObject->IsLinkBaseObj()) {
        static_cast<ZLinkBase*>(body.m_pObject)->RunGlobalBonePass(bones);
        return;
    }
    body.m_pModifier->UpdateGlobalIK(bones, body.m_pEntry->m_pGeom->m_lPrim, body.m_pObject);
}

}  // namespace

void ZOldDrawSDL::UpdateBoneModifiersIKH0(ZGeomDrawEntry* entry)
{
    SBody body;
    if (!BodyOf(entry, body))
        return;
    body.m_pModifier->m_fCameraDistance = GetNearestVisibleDistance(entry->m_pGeom->m_nDrawId);
    // A body swung by a dynamics extension steps it once a frame here (its step hands back no
    // motion of the object); the finishing hook then writes the particles into the bones.
    if (body.m_pModifier->m_pDynamicsExtend) {
        float matrix[9];
        float position[3];
        body.m_pModifier->Update(body.m_pObject, matrix, position);
    }
    if (!Animates(body))
        return;
    // The model's bones follow the modifier's, within what the entry holds.
    const int bones = body.m_pModifier->m_iBoneCount;
    if (bones > 0 && bones <= int(entry->m_nBones))
        body.m_pModel->m_nBones = bones;
    body.m_pModel->PrepareAnim();
}

void ZOldDrawSDL::UpdateBoneModifiersIK(ZGeomDrawEntry* entry)
{
    SBody body;
    if (!BodyOf(entry, body) || !body.m_pModifier->m_lEnabled || !Animates(body))
        return;
    ZBoneModifyBase* modifier = body.m_pModifier;
    Animation::Model& model = *body.m_pModel;
    modifier->m_fCameraDistance = GetNearestVisibleDistance(entry->m_pGeom->m_nDrawId);
    const SBoneDefinition* definitions = body.m_pObject->GetBoneDefinitions();
    const bool fast = !modifier->DoAnimations() || (!(model.m_bTwoStage & 1) && !model.m_pState &&
                                                     !body.m_pObject->IsLinkBaseObj() && modifier->m_fWeight == 1.0f);
    if (fast) {
        // The player's finished bones may be bent away for a first-person camera: it starts
        // from the unbent ones of its second set, or the bend would stack on itself each frame.
        const void* start = model.m_pBones;
        if ((entry->m_nFlags16 & kGeomDrawSecondBones) && entry->Bones2() &&
            ZBoneModifyBase::IsBentForFirstPerson(&model))
            start = entry->Bones2();
        std::memcpy(s_aScratchPad, start, sizeof(ZBoneQuat) * size_t(model.m_nBones));
        model.m_pBones = s_aScratchPad;
        // These bones were finished before: their scale is not applied a second time.
        const float scale = modifier->m_fGlobalScale;
        modifier->m_fGlobalScale = 1.0f;
        FinishingHook(body, reinterpret_cast<ZBone*>(s_aScratchPad));
        modifier->m_fGlobalScale = scale;
        FinishBones(entry, body.m_pObject, modifier, &model, definitions);
        return;
    }
    AnimateBones(body, true, FrameSeconds());
    if (body.m_pObject->IsLinkBaseObj())
        NoteMachineBonePass(entry);
    FinishingHook(body, reinterpret_cast<ZBone*>(s_aScratchPad));
    FinishBones(entry, body.m_pObject, modifier, &model, definitions);
}

void ZOldDrawSDL::UpdateBoneModifiersIKH1(ZGeomDrawEntry* entry)
{
    SBody body;
    if (!BodyOf(entry, body) || !body.m_pModifier->m_lEnabled || !Animates(body))
        return;
    Animation::Model& model = *body.m_pModel;
    const float dt = FrameSeconds();
    if (ZLNKWHANDS* hands = Hands(body.m_pObject)) {
        model.m_pBones = s_aScratchPad;
        hands->GetAttachBones(3);
    }
    if (model.m_pState) {
        if (model.m_nBones > 50 && model.m_pPoseWeights)
            model.BlendOutPoseWeights(dt);
        RootIntoBoneZero(body, s_aScratchPad[0]);
        model.m_pBones = s_aScratchPad;
        model.AnimateState(Animation::manager, dt);
    }
    // The state of the frame stays for H2.
    model.m_pBones = static_cast<ZBoneQuat*>(entry->Bones());
}

void ZOldDrawSDL::UpdateBoneModifiersIKH2(ZGeomDrawEntry* entry)
{
    SBody body;
    if (!BodyOf(entry, body) || !body.m_pModifier->m_lEnabled || !Animates(body) ||
        !body.m_pModifier->DoAnimations() || body.m_pModel->m_bTwoStage != 1)
        return;
    body.m_pModifier->m_fCameraDistance = GetNearestVisibleDistance(entry->m_pGeom->m_nDrawId);
    const SBoneDefinition* definitions = body.m_pObject->GetBoneDefinitions();
    AnimateBones(body, false, FrameSeconds());
    if (body.m_pObject->IsLinkBaseObj())
        NoteMachineBonePass(entry);
    FinishingHook(body, reinterpret_cast<ZBone*>(s_aScratchPad));
    FinishBones(entry, body.m_pObject, body.m_pModifier, body.m_pModel, definitions);
}

void ZOldDrawSDL::FinishBones(ZGeomDrawEntry* entry, ZLNKOBJ* object, ZBoneModifyBase* modifier,
                              Animation::Model* model, const SBoneDefinition* definitions)
{
    const auto* working = reinterpret_cast<const ZBone*>(model->m_pBones);
    const size_t bytes = sizeof(ZBone) * size_t(model->m_nBones);
    if (entry->m_nFlags16 & kGeomDrawSecondBones) {
        std::memcpy(entry->Bones2(), working, bytes);
        modifier->AnimDone();
    }
    // The box is measured on the modifier's bones, which the working bones must all hold.
    if (modifier->m_fCameraDistance > kBoneBoxDistance || modifier->m_iBoneCount > model->m_nBones) {
        object->GetCen(modifier->m_vBoneBoxCentre);
        object->GetSize(modifier->m_vBoneBoxHalf);
    } else {
        modifier->CalcCenSize(working, definitions);
    }
    model->m_pBones = static_cast<ZBoneQuat*>(entry->Bones());
    if (working != entry->Bones())
        std::memcpy(entry->Bones(), working, bytes);
}

void ZOldDrawSDL::RestoreAttacherBones(ZGEOM* object, Animation::Model* model)
{
    ZLNKWHANDS* hands = Hands(object);
    if (!hands || !model->m_pBones || !model->m_pBasePose)
        return;
    // The body's attacher mask says which hands hold their bones (bit 0 the first, bit 1 the
    // second); 0 animates both, whatever the hands hold.
    const unsigned held = unsigned(uint8_t(hands->DontAnimateAttachers())) & 3u;
    hands->SetAttachBones(~held & 3u);
    hands->GetAttachBones(held);
    const int handBones[2] = {hands->LHandBoneIndex(), hands->RHandBoneIndex()};
    for (int side = 0; side < 2; ++side) {
        const int bone = handBones[side];
        if (!(held & (1u << side)) || bone < 0 || bone >= 255 || bone >= model->m_nBones)
            continue;
        ZBoneQuat& record = model->m_pBones[bone];
        std::memcpy(record.m_Quat, model->m_pBasePose[bone].m_Quat, sizeof record.m_Quat);
        std::memcpy(record.m_Pos, model->m_pBasePose[bone].m_Pos, sizeof record.m_Pos);
    }
}
