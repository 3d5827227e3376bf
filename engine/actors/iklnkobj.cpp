/*
 * Steers a body through its parent group: class setup moves the body's own transform into that
 * group, and later moves write the group's root transform. Each frame the facing and head targets
 * are worked out first, then the base link object updates. A head target must be renewed every
 * frame, because its weight decays in the same pass that hands it to the bone modifier. Bone
 * lookups and ragdoll calls go to the bone modifier and fail or do nothing without one. Link
 * actions go through the dispatcher pointer, which is null until ClassInit or LoadSave calls
 * CreateActionDispatcher.
 */
#include "engine/actors/iklnkobj.h"

#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/events/actioncontroller.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/ccom.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/objects/particlecontroller.h"
#include "engine/objects/particletemplate.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"

#include <SDL3/SDL_log.h>

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZIKLNKOBJ, ZIKLNKOBJ::kClass, "ZLNKOBJ")

int ZIKLNKOBJ::ContactDepris = 0;

namespace {

const bool s_bIkLinkObjectRegistered = ZRegisterGeomClass<ZIKLNKOBJ>();

// The events of the tracking list, in the order they are added.
const char* const kTrackListEvents[] = {"ZLIST_RangeNotify", "ZLIST_SelectNotify", "ZLIST_CheckVisible",
                                        "ZLIST_ActionController"};

// The visibility service and the action controller exist once in a scene: a second would take
// over the seers and the action evaluators of the one the level made.
bool SceneAlreadyHas(const char* event)
{
    if (std::strcmp(event, "ZLIST_CheckVisible") == 0)
        return ZCheckVisible::m_pCheckVisible != nullptr;
    if (std::strcmp(event, "ZLIST_ActionController") == 0)
        return ZActionController::GetCurrentController(false) != nullptr;
    return false;
}

// Gives the bone callback a number that can stand for the member pointer. A callback or id not
// listed here gets the base class's answer.
const SAnimCallBackId s_aCallBackIds[] = {
    {ZIKLNKOBJ::kLinkActionBoneCallBackId, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone)},
};

// Without a system interface the step is 0, so the head weights neither rise nor fall.
float FrameDelta()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

bool Drawn(const ZGEOM* geom)
{
    return geom->m_pBaseGeom && (geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView) != 0;
}

// Control flags 0x2001D off on a geom and everything below it.
void ClearInitFlags(ZGEOM* geom, int depth = 0)
{
    // Past 64 levels the recursion stops, and anything deeper keeps its flags.
    if (!geom || !geom->m_pBaseGeom || depth > 64)
        return;
    geom->m_pBaseGeom->SetControl(0, 0x2001Du);
    if (!geom->IsA<ZGROUP>())
        return;
    // A child record may have no geom of its own; its flags are then cleared directly, as there is
    // nothing below it to walk.
    for (ZBaseGeom* child = static_cast<ZGROUP*>(geom)->m_pFirstChild; child; child = child->Next()) {
        if (child->m_pGeom)
            ClearInitFlags(child->m_pGeom, depth + 1);
        else
            child->SetControl(0, 0x2001Du);
    }
}

int RefreshContactDust()
{
    const BS_Runtime::ZMaterialDescriptionDB* descriptions = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    return descriptions ? descriptions->GetPropertyId("ContactDust") : 0;
}

}  // namespace

ZIKLNKOBJ::ZIKLNKOBJ(const char* name, ZBaseGeom* record) : ZLNKOBJ(name, record), m_ActionDispatcher(this)
{
    // The id is static but looked up again for every body built, so it follows the description
    // database present at that moment.
    ContactDepris = RefreshContactDust();
}

ZIKLNKOBJ::~ZIKLNKOBJ()
{
    // The pointer usually names the embedded dispatcher, which is destroyed as a member and must
    // not be deleted. Only a separate one installed by an override of CreateActionDispatcher is
    // freed here.
    if (m_pActionDispatcher && m_pActionDispatcher != &m_ActionDispatcher)
        delete m_pActionDispatcher;
    m_pActionDispatcher = nullptr;
}

int ZIKLNKOBJ::AnimCallBackToId(ZAnimCallBack callback)
{
    // A null callback gives -1, which AnimCallBackFromId turns back into null, since it accepts
    // only ids above 0.
    return callback ? AnimCallBackIdOf(s_aCallBackIds, callback, ZLNKOBJ::AnimCallBackToId(callback)) : -1;
}

ZAnimCallBack ZIKLNKOBJ::AnimCallBackFromId(int id)
{
    return id > 0 ? AnimCallBackOfId(s_aCallBackIds, id, ZLNKOBJ::AnimCallBackFromId(id)) : nullptr;
}

int ZIKLNKOBJ::IKCallBackToId(ZIKCallBack callback)
{
    // Target callbacks have their own id space: this id and the bone callback's id are both 1 and
    // never meet, because each kind has its own pair of conversions.
    return callback == &ZIKLNKOBJ::CallBackLnkActionTarget ? kLinkActionTargetCallBackId : -1;
}

ZIKCallBack ZIKLNKOBJ::IKCallBackFromId(int id)
{
    return id == kLinkActionTargetCallBackId ? &ZIKLNKOBJ::CallBackLnkActionTarget : nullptr;
}

void ZIKLNKOBJ::ClassInit()
{
    // The flags go off for the whole parent group, not just for this body, and before the base
    // class initialises.
    ZGEOM* parent = ParentGroup();
    if (parent)
        ClearInitFlags(parent);
    // The base initialisation can destroy this body. The ref is taken beforehand, and no member
    // may be touched afterwards unless it still resolves to this object.
    const unsigned long self = GetRef();
    ZLNKOBJ::ClassInit();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // The body's own local transform moves into its group.
    if (parent && parent->m_pBaseGeom && m_pBaseGeom) {
        // The offset is turned by the group's matrix and added to its position, and the rotations
        // are multiplied, so the body stays where it was in the world. With no rotation, a body at
        // (10, 0, 0) in a group at (100, 0, 0) leaves the group at (110, 0, 0) and itself at the
        // origin.
        float pm[9], pp[3], m[9], p[3];
        parent->m_pBaseGeom->GetMat(pm);
        parent->m_pBaseGeom->GetPos(pp);
        m_pBaseGeom->GetMat(m);
        m_pBaseGeom->GetPos(p);
        float moved[3];
        vmmul(moved, p, pm);
        for (int i = 0; i < 3; ++i)
            pp[i] += moved[i];
        float combined[9];
        mmmul(combined, m, pm);
        parent->SetMatPos(combined, pp);
        float identity[9];
        mreset(identity);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        SetMatPos(identity, origin);
    }
    // The scene's tracking list of link objects, made by the first body with its events (an
    // event class the program does not have is left out, as the scene load leaves it out).
    if (!ZLIST::m_TrackLinkObjectsInstance) {
        // The list is created in the topmost group, so the climb goes on until a group has no
        // parent.
        ZGEOM* root = parent;
        while (root && root->ParentGroup())
            root = root->ParentGroup();
        if (root && root->IsA<ZGROUP>()) {
            ZGEOM* list = static_cast<ZGROUP*>(root)->CreateGeom("TrackLinkObjects", 0x800001A, false);
            if (list && list->IsA<ZLIST>()) {
                // Adding an event may remove the list, so its ref is checked after each one and
                // again before Setup.
                const unsigned long listRef = list->GetRef();
                for (const char* event : kTrackListEvents) {
                    if (SceneAlreadyHas(event))
                        continue;
                    list->AddEvent(event);
                    if (ZGEOM::RefToPtr(listRef) != list)
                        break;
                }
                if (ZGEOM::RefToPtr(listRef) == list)
                    static_cast<ZLIST*>(list)->Setup();
            }
        }
    }
    // Tested again because the creation above can fail; the body then goes untracked and the rest
    // of the setup still runs.
    if (ZLIST::m_TrackLinkObjectsInstance) {
        // Published in the game data, where the game's relays and trackers find it.
        if (g_pGameData)
            g_pGameData->m_pTrackLinkObjects = ZLIST::m_TrackLinkObjectsInstance;
        ZLIST::m_TrackLinkObjectsInstance->AddGeom(this);
    }
    // A head bone at height 125 gives 165. Without a head bone or a bone modifier the default of
    // 160 stays.
    const int head = HeadBoneIndex();
    float m[9], p[3] = {0.0f, 0.0f, 0.0f};
    if (head >= 0 && GetIKBoneMatPos(head, m, p))
        m_fHeadHeight = p[1] + 40.0f;
    // Called here and not in the constructor, where a derived class's override would not be
    // reached.
    CreateActionDispatcher();
}

void ZIKLNKOBJ::ClassInit2()
{
    ZGEOM::ClassInit2();
    CalcAnimRemapNames();
}

void ZIKLNKOBJ::ClassFrameUpdate()
{
    UpdateTargets();
    ZLNKOBJ::ClassFrameUpdate();
}

void ZIKLNKOBJ::UpdateTargets()
{
    UpdateFacing();
    UpdateHead();
}

void ZIKLNKOBJ::PushState()
{
    // The whole word is saved, but only the IK bit is cleared here and only that bit is looked at
    // by PopState. The facing bit therefore keeps whatever value it has when the state is popped.
    m_lPushedActive = m_Active;
    m_Active &= ~uint32_t(kActiveIK);
    ZLNKOBJ::PushState();
}

void ZIKLNKOBJ::PopState()
{
    // Restored through the virtual calls, so a derived class that overrides them takes part.
    if (m_lPushedActive & kActiveIK)
        EnableIK();
    else
        DisableIK();
    ZLNKOBJ::PopState();
}

void ZIKLNKOBJ::MoveToMatPos(const float* matrix, const float* position)
{
    // The group moves and the body keeps the identity transform ClassInit gave it. Without a
    // parent group nothing moves.
    if (ZGEOM* parent = ParentGroup())
        parent->SetRootTM(matrix, position);
}

void ZIKLNKOBJ::AnimEnd(Animation::ActiveAnimation* layer, uint32_t flags)
{
    // The link object handles the end first; the current action hears of it afterwards and may
    // finish on it.
    ZLNKOBJ::AnimEnd(layer, flags);
    if (m_pActionDispatcher)
        m_pActionDispatcher->AnimEnd(layer);
}

bool ZIKLNKOBJ::CalcShadowProjectPlane(float* plane, const float* lightMatrix, const float* lightOffset)
{
    if (m_pBoneModify && m_pBoneModify->CalcShadowProjectPlane(this, plane, lightMatrix, lightOffset))
        return true;
    return ZLNKOBJ::CalcShadowProjectPlane(plane, lightMatrix, lightOffset);
}

void ZIKLNKOBJ::InitRagdoll()
{
    if (m_pBoneModify)
        m_pBoneModify->InitRagdoll(this);
}

// a: the ragdoll may come to rest by itself; b: the drag ragdoll.
bool ZIKLNKOBJ::ActivateRagdoll(bool on, int a, int b)
{
    // Animations are stopped only once the modifier has accepted the change, so a refusal leaves
    // them playing. An accepted switch off stops them as well.
    if (!m_pBoneModify || !m_pBoneModify->ActivateRagdoll(this, on, a != 0, b != 0))
        return false;
    StopAllAnims(false);
    return true;
}

void ZIKLNKOBJ::HitRagdoll(const float* point, const float* dir, float force)
{
    if (m_pBoneModify)
        m_pBoneModify->HitRagdoll(point, dir, force);
}

void ZIKLNKOBJ::ForceFacing(const float* point)
{
    float m[9], p[3];
    GetRootTM(m, p);
    // The direction runs from the point to the body because the body faces down its negative z
    // axis, the same convention UpdateFacing uses. Height is dropped to keep the body upright, and
    // a point straight above or below leaves no direction, so the facing stays as it is.
    float d[3] = {-(point[0] - p[0]), 0.0f, -(point[2] - p[2])};
    if (vnorm(d) <= 0.0f)
        return;
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(m, d, up);
    MoveToMatPos(m, p);
}

void ZIKLNKOBJ::GetFocalPoint(float* out)
{
    // Uses the height measured in ClassInit, not the animated head bone, so the point does not bob
    // or sink with the pose.
    out[0] = 0.0f;
    out[1] = m_fHeadHeight;
    out[2] = 0.0f;
    GetRootPoint(out);
}

void ZIKLNKOBJ::Reset()
{
    // The action goes first, so its Terminate still sees the targets and m_Active as they were.
    // Clearing m_Active switches off IK as well as facing.
    RemoveCurrentLnkAction();
    RemoveTargets();
    m_FacingTarget.Clear();
    m_Active = 0;
}

void ZIKLNKOBJ::GetRootCenter(float* matrix, float* position)
{
    // Without a usable root bone the centre falls back to 115 above the root's origin, with no
    // rotation.
    if (!GetIKBoneMatPos(0, matrix, position)) {
        mreset(matrix);
        position[0] = position[1] = position[2] = 0.0f;
    }
    position[1] += 115.0f;
    // Upright: y up, z = x × y, x = y × z (rows reversed: x 6-8, y 3-5, z 0-2).
    const float y[3] = {0.0f, 1.0f, 0.0f};
    float x[3] = {matrix[6], matrix[7], matrix[8]};
    float z[3];
    // The first cross product gives a level z, and the second rebuilds x from it, which amounts to
    // the bone's x with its height removed. For x = (0.8, 0.6, 0), z becomes (0, 0, 1) and x
    // becomes (1, 0, 0).
    vcross(z, x, y);
    vnorm(z);
    vcross(x, y, z);
    vnorm(x);
    std::memcpy(matrix, z, sizeof z);
    std::memcpy(matrix + 3, y, sizeof y);
    std::memcpy(matrix + 6, x, sizeof x);
    GetRootMatPos(matrix, position);
}

int ZIKLNKOBJ::GetBoneCollision(const float* point, const float* dir)
{
    float local[3] = {point[0], point[1], point[2]};
    GetLocalPoint(local);
    const int bone = GetBoneFromPoint(local);
    int kind = 0;
    const SBoneDefinition* definitions = GetBoneDefinitions();
    // The result's low byte is read straight from offset 63 of the bone's definition, so it
    // depends on that structure's layout. A point that matches no active bone leaves it 0.
    if (definitions && bone >= 0 && bone < NumActiveBones())
        kind = reinterpret_cast<const uint8_t*>(&definitions[bone])[63];
    float z[3] = {0.0f, 0.0f, 1.0f};
    GetRootVect(z);
    // The body faces negative z, so a direction along its positive z comes from the front. A bone
    // byte of 5 then gives 0x105, and 5 from behind; an exactly sideways direction counts as
    // front.
    if (dir[0] * z[0] + dir[1] * z[1] + dir[2] * z[2] >= 0.0f)
        kind += 0x100;
    return kind;
}

float ZIKLNKOBJ::GetOwnerMoveSpeed()
{
    static ZMessageResolver s_msgCanMove("MSG_CANMOVE");
    ZGEOM* owner = m_pBaseGeom ? m_pBaseGeom->GetOwner(false) : nullptr;
    if (!owner)
        return 0.0f;
    // The id is 0 while the message is unknown, and it is then registered on the spot. If there is
    // still no id nothing is sent, and the speed comes out as 0.
    unsigned short id = s_msgCanMove.Id();
    if (!id && g_pEngineData)
        id = g_pEngineData->RegisterZMsg("MSG_CANMOVE", 0, nullptr, 0);
    CCom answer;
    if (id)
        SendCommand(owner, id, &answer);
    float speed = 0.0f;
    if (!answer.GetVal("fcmpersecond", &speed))
        speed = 0.0f;
    return speed;
}

bool ZIKLNKOBJ::GetIKBoneMatPos(int bone, float* matrix, float* position) const
{
    if (!m_pBoneModify || bone < 0 || bone >= m_pBoneModify->m_iBoneCount)
        return false;
    // The local copy lets matrix be null and leaves it untouched on failure. The position goes
    // straight to the modifier, which is why GetIKBoneMat passes a scratch one.
    float rotation[9];
    if (!m_pBoneModify->GetIKBoneMatPos(rotation, position, bone, this, nullptr))
        return false;
    if (matrix)
        std::memcpy(matrix, rotation, sizeof rotation);
    return true;
}

bool ZIKLNKOBJ::GetIKBoneMat(int bone, float* matrix) const
{
    float position[3];
    return GetIKBoneMatPos(bone, matrix, position);
}

bool ZIKLNKOBJ::GetIKBonePos(int bone, float* position) const
{
    float matrix[9];
    return GetIKBoneMatPos(bone, matrix, position);
}

void ZIKLNKOBJ::SetHeadTarget(const float* point, float speed)
{
    const float dt = FrameDelta();
    std::memcpy(m_vHeadTarget, point, sizeof m_vHeadTarget);
    // UpdateHead takes off 4 per second, so a target set every frame gains a net 4 per second. At
    // 0.02 s a frame that is +0.16 and -0.08, reaching full weight in about a quarter of a second.
    m_fHeadTargetPrc += dt * 8.0f;
    if (m_fHeadTargetPrc > 1.0f)
        m_fHeadTargetPrc = 1.0f;
    // The same point is kept in two spaces: as given for the bone modifier, and converted to world
    // space for the animation model.
    float world[3] = {point[0], point[1], point[2]};
    GetRootPoint(world);
    std::memcpy(m_AnimModel.m_vLookAt, world, sizeof world);
    m_AnimModel.m_fLookSpeed = speed * 5.0f;
    m_AnimModel.m_fLookWeight += dt * 2.0f;
    if (m_AnimModel.m_fLookWeight > 1.0f)
        m_AnimModel.m_fLookWeight = 1.0f;
}

void ZIKLNKOBJ::ResetHeadTarget()
{
    // Only the animation model's look is cut off; the bone modifier's head weight still fades
    // through UpdateHead.
    m_AnimModel.m_fLookWeight = 0.0f;
}

void ZIKLNKOBJ::UpdateHead()
{
    // A cut sequence keeps the modifier's head values untouched, while the weight below goes on
    // falling. The weight is handed over before the decay, so a full 1 does reach the modifier.
    if (!m_bCutSequence && m_pBoneModify) {
        m_pBoneModify->m_fHeadIKWeight = m_fHeadTargetPrc;
        std::memcpy(m_pBoneModify->m_vHeadIKTarget, m_vHeadTarget, sizeof m_vHeadTarget);
    }
    m_fHeadTargetPrc -= FrameDelta() * 4.0f;
    if (m_fHeadTargetPrc < 0.0f)
        m_fHeadTargetPrc = 0.0f;
}

void ZIKLNKOBJ::SetFacingTarget(unsigned long geom, float time, ZIKCallBack callback)
{
    if (m_bFacingDisabled)
        return;
    // Asking again for the current target does nothing, so a call every frame does not restart the
    // blend; a different callback passed with it is not taken either.
    if (!m_FacingTarget.Removing() && m_FacingTarget.Geom() == geom)
        return;
    // Read before the target is changed below. Switching from one live target to another keeps the
    // running blend, and only a fresh start takes the new time.
    const bool blendingIn = !m_FacingTarget.Removing() && (m_Active & kActiveFacing);
    m_FacingTarget.SetMatPos(nullptr, nullptr);
    m_FacingTarget.SetGeom(geom);
    m_FacingTarget.SetCallBack(this, callback);
    if (!blendingIn)
        m_FacingTarget.SetTime(time, false);
    m_Active |= kActiveFacing;
}

void ZIKLNKOBJ::RemoveFacingTarget(float /*time*/, ZIKCallBack callback)
{
    if (m_bFacingDisabled)
        return;
    m_FacingTarget.CallBackAndRemove(this);
    m_FacingTarget.SetCallBack(this, callback);
    m_Active &= ~uint32_t(kActiveFacing);
    // Immediate whatever time is given: no weight is left to fall.
    m_FacingTarget.m_fTime = 0.0f;
    m_FacingTarget.m_fStartTime = -ZTARGET::Now();
    m_FacingTarget.SetGeom(0);
    // With the facing bit off this class's UpdateFacing returns at once; an override still gets
    // the call.
    UpdateFacing();
}

void ZIKLNKOBJ::DisableFacing()
{
    // The removal must come before the flag, because RemoveFacingTarget returns early once facing
    // is disabled.
    RemoveFacingTarget(0.0f, nullptr);
    m_bFacingDisabled = true;
}

void ZIKLNKOBJ::UpdateFacing()
{
    // No new turn begins while a ground animation is moving the body.
    if (!(m_Active & kActiveFacing) || GroundAnimated())
        return;
    ZGEOM* target = m_FacingTarget.Geom() ? ZGEOM::RefToPtr(m_FacingTarget.Geom()) : nullptr;
    if (!target)
        return;
    float d[3] = {0.0f, 0.0f, 0.0f};
    // The target's origin goes to world space and then into the body's own, flattened and scaled
    // to length 1. Since the body faces negative z, a z above 0.5 means more than 120 degrees off,
    // and -0.5 to 0.5 means 60 to 120. A target at (4, 0, 3) has z 0.6 and gets the 180 turn; one
    // at (3, 0, -4) has z -0.8 and gets none.
    target->GetRootPoint(d);
    GetLocalPoint(d);
    d[1] = 0.0f;
    vnorm(d);
    const char* turn = nullptr;
    if (d[2] > 0.5f)
        turn = "/Turn/Left_180_Quick";
    else if (d[2] > -0.5f)
        turn = "/Turn/Left_90_Quick";
    if (!turn)
        return;
    Animation::Header* header = GetAnimHeaderFromVariation(GetAnimVariationHandle(turn));
    // One animation serves both sides; the sign of the local x only selects the flags.
    if (header)
        ActivateAnim(header, d[0] > 0.0f ? 1u : 0x8001u);
}

void ZIKLNKOBJ::EmitFootDustParticle(float time, int footBone)
{
    if (!Drawn(this))
        return;
    if (m_pBoneModify && m_pBoneModify->m_fCameraDistance > 2000.0f)
        return;
    if (!m_pFootDustTemplate || !m_pFootDustTemplate->IsA<ZParticleTemplate>())
        return;
    uint64_t controllerRef = 0;
    uint32_t index = 0;
    // The controller is known only by its ref, so it is resolved and type-checked on each call in
    // case it has gone.
    static_cast<ZParticleTemplate*>(m_pFootDustTemplate)->GetController(&controllerRef, &index);
    ZGEOM* controller = controllerRef ? ZGEOM::RefToPtr(static_cast<unsigned long>(controllerRef)) : nullptr;
    if (!controller || !controller->IsA<ZParticleController>())
        return;
    // Only the foot's height is used: the dust starts on the body's own vertical axis, at height 0
    // when no foot bone is found.
    float h = 0.0f;
    float bone[3];
    if (footBone >= 0 && GetIKBonePos(footBone, bone))
        h = bone[1];
    float point[3] = {0.0f, h, 0.0f};
    GetRootPoint(point);
    // A random value of 0.75 gives a sideways speed of 50, and 0.5 gives none, so without a system
    // interface the dust goes straight up.
    const float r1 = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.5f;
    const float r2 = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.5f;
    const float velocity[3] = {(r1 - 0.5f) * 200.0f, 5.0f, (r2 - 0.5f) * 200.0f};
    static_cast<ZParticleController*>(controller)
        ->CreateParticle(index, point, velocity, TIMETYPE(static_cast<int32_t>(time * 1024.0f)));
}

void ZIKLNKOBJ::SetSoundActive(bool on)
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return;
    if (on)
        module->ActorRegister(this);
    else
        module->ActorRemove(this);
}

bool ZIKLNKOBJ::RunLnkAction(ZLnkAction* action)
{
    // The action is taken over whatever the outcome: a refused one is freed here, and one that
    // ends in its first step is removed by the dispatcher. The caller must not use the pointer
    // after a false answer.
    if (!action)
        return false;
    if (!m_pActionDispatcher) {
        SDL_Log("link action: %s has no dispatcher for action %u", GetName() ? GetName() : "<NONAME>",
                action->GetActionId());
        delete action;
        return false;
    }
    if (m_pActionDispatcher->Current()) {
        SDL_Log("link action: %s already runs action %u, action %u refused", GetName() ? GetName() : "<NONAME>",
                m_pActionDispatcher->Current()->GetActionId(), action->GetActionId());
        delete action;
        return false;
    }
    return m_pActionDispatcher->Execute(action);
}

void ZIKLNKOBJ::RemoveCurrentLnkAction()
{
    if (m_pActionDispatcher)
        m_pActionDispatcher->DropAction();
}

bool ZIKLNKOBJ::UpdateCurrentLnkAction()
{
    return m_pActionDispatcher && m_pActionDispatcher->Update();
}

void ZIKLNKOBJ::CallBackLnkActionTarget()
{
    if (m_pActionDispatcher)
        m_pActionDispatcher->CallBack();
}

bool ZIKLNKOBJ::CallBackLnkActionBone(Animation::ActiveAnimation*, float, float, unsigned long)
{
    if (m_pActionDispatcher)
        m_pActionDispatcher->CallBack();
    return true;
}

uint32_t ZIKLNKOBJ::CurrentLnkActionId() const
{
    // 0 also means idle, so an action with id 0 cannot be told apart from none.
    return m_pActionDispatcher && m_pActionDispatcher->Current() ? m_pActionDispatcher->Current()->GetActionId() : 0;
}

ZLnkAction* ZIKLNKOBJ::GetCurrentLnkAction() const
{
    return m_pActionDispatcher ? m_pActionDispatcher->Current() : nullptr;
}

void ZIKLNKOBJ::LoadSave(ISerializerStream& stream, bool save)
{
    ZLNKOBJ::LoadSave(stream, save);
    stream.Exchange("m_Active", m_Active);
    stream.Exchange("m_bRunning", m_bRunning);
    stream.Exchange("m_bFacingDisabled", m_bFacingDisabled);
    stream.Exchange("m_lPushedActive", m_lPushedActive);
    ISerializerStream::ZREFConverter<ZGEOM> dust(m_pFootDustTemplate);
    stream.ExchangeREF(stream.GetToken("m_pFootDustTemplate"), dust);
    ISerializerStream::ZREFConverter<ZGEOM> prints(m_pFootPrints);
    stream.ExchangeREF(stream.GetToken("m_pFootPrints"), prints);
    m_FacingTarget.LoadSave(this, stream, save);
    stream.ExchangeArray("m_vHeadTarget", m_vHeadTarget, 3);
    stream.Exchange("m_fHeadTargetPrc", m_fHeadTargetPrc);
    stream.Exchange("m_fHeadHeight", m_fHeadHeight);
    // A load can come before ClassInit has set the dispatcher, and the action's record needs one
    // to read it.
    if (!m_pActionDispatcher)
        CreateActionDispatcher();
    m_pActionDispatcher->LoadSave(stream, save);
}
