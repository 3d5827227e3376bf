// A game actor strangled by the player inside an elevator car: the head animation with the
// camera on the actor's face, then the feet animation with the camera low in the car, then the
// ragdoll on the car's floor. Small items go into the actor's inventory at the start; what is
// left in its hands falls to the floor half a second after the ragdoll starts, and two seconds
// after it the actor is dead and the player has his camera and controls back.
#include "game/actors/tk3actorlinkactions.h"

#include "engine/actors/humanboid.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/rigidbody.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/foundation/collide.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"

#include <cstring>

namespace {

// Execute plays this stretch of the head animation and also hangs its callback on the end frame,
// so the segment's end and the callback's frame have to stay the same value.
constexpr float kHeadStart = 15.0f;
constexpr float kHeadEnd = 30.0f;
constexpr uint16_t kSeeableStrangled = 4;
constexpr int kFocusBone = 4;  // a bone number
// The camera points here are offsets in the actor's own frame, which ActorPoint turns and moves
// into the world. The two feet positions mirror each other along z at the same height, and
// CalcFeetCamera chooses between them.
constexpr float kHeadCamera[3] = {0.0f, 140.0f, -50.0f};
constexpr float kFeetFocus[3] = {0.0f, 20.0f, 0.0f};
constexpr float kFeetCameraBack[3] = {0.0f, 35.0f, -100.0f};
constexpr float kFeetCameraFront[3] = {0.0f, 35.0f, 100.0f};
// Both times are seconds on m_fTimer, which stands still until CallBack has counted its second
// call.
constexpr float kDropAfter = 0.5f;
constexpr float kEndAfter = 2.0f;
constexpr float kKillDamage = 1000.0f;
// A weapon is set down lying on its side.
constexpr float kWeaponDownMat[9] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f};

unsigned short Message(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

ZTK3Camera* PlayerCamera()
{
    ZTesker3* player = TK3Player();
    return player ? player->m_pCameraController : nullptr;
}

// A point in the actor's own frame, in the world.
void ActorPoint(ZTK3Actor* actor, const float* local, float* out)
{
    // The local point is turned by the actor's matrix and then moved by its position. For an
    // unturned actor at (100, 0, 200), kHeadCamera comes out as (100, 140, 150).
    float m[9], p[3];
    actor->GetRootTM(m, p);
    vmmul(out, local, m);
    for (int k = 0; k < 3; ++k)
        out[k] += p[k];
}

// The free fraction of the line from `from` to `to` against the world (1 when nothing is hit).
float FreeFraction(const float* from, const float* to, unsigned mask)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return 1.0f;
    COLI query;
    std::memset(&query, 0, sizeof query);
    for (int k = 0; k < 3; ++k) {
        query.m_vStart[k] = from[k];
        query.m_vSegment[k] = to[k] - from[k];
    }
    // Starts as the whole segment; after a hit it is read back as the share of the segment that is
    // clear, so 0.25 on a line of 100 units means 25 free units.
    query.m_fFraction = 1.0f;
    if (!root->ChkLineColi(&query, 0, mask, -1, true, true))
        return 1.0f;
    return query.m_fFraction;
}

bool IsSmall(ZGEOM* geom)
{
    // A weapon is judged by its type alone, before the general item test, because a weapon is an
    // item too and would otherwise be judged by its size. One without a template gets type -1 and
    // counts as not small.
    if (geom->IsA<ZItemWeapon>()) {
        ZItemTemplateWeapon* weapon = static_cast<ZItemWeapon*>(geom)->GetWeaponTemplate();
        const int type = weapon ? weapon->GetWeaponType() : -1;
        return type == 0 || type == 1 || type == 2 || type == 13;
    }
    if (!geom->IsA<ZItem>())
        return false;
    ZItemTemplate* itemTemplate = static_cast<ZItem*>(geom)->GetItemTemplate();
    return itemTemplate && itemTemplate->GetItemSize() == 0;
}

}  // namespace

// Each early return comes before the camera and the controls are touched, and m_bStarted is set at
// the very end, so a failed start leaves Terminate nothing to undo. A missing feet animation does
// not stop the start; CallBack fails on it later.
bool ZTK3ActorStrangleInElevator::Execute()
{
    if (!m_pActor)
        return false;
    // The car first: nothing of the player's is touched when there is none.
    ZGEOM* car = m_pActor->IsInElevator() ? ZGEOM::RefToPtr(m_pActor->m_rInElevator) : nullptr;
    m_pGroup = car && car->IsA<ZGROUP>() ? car : nullptr;
    if (!m_pGroup)
        return false;
    m_pHeadAnim = m_pActor->GetAnimHeaderFromHandleName("/Die/Garotte_01");
    m_pFeetAnim = m_pActor->GetAnimHeaderFromHandleName("/Die/Die_Elevator");
    if (!m_pHeadAnim)
        return false;
    m_pActor->SetMovePoolWeight(0.0f);
    Animation::ActiveAnimation* layer = m_pActor->ActivateAnimSegment(m_pHeadAnim, 1u, kHeadStart, kHeadEnd, 1.0f);
    if (!layer)
        return false;
    // This flag and the seeable entry below are a pair that CallBack takes back just before the
    // ragdoll starts.
    m_pActor->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagBeingKilled;
    if (ZCheckVisible* seeing = ZCheckVisible::m_pCheckVisible)
        seeing->AddSeeableActor(m_pActor, kSeeableStrangled);
    // This callback drives the sequence: CallBack counts its calls, and the first one brings in
    // the feet animation.
    layer->AddCallBackAlways(kHeadEnd, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
    CalcHeadCamera();
    // GetRootPoint converts in place, so copies are taken to the world; the members must stay in
    // the car's frame for the next update.
    float from[3] = {m_vFrom[0], m_vFrom[1], m_vFrom[2]}, to[3] = {m_vTo[0], m_vTo[1], m_vTo[2]};
    m_pGroup->m_pBaseGeom->GetRootPoint(from);
    m_pGroup->m_pBaseGeom->GetRootPoint(to);
    if (ZTK3Camera* camera = PlayerCamera())
        camera->SetAndActivatePositionalCamera(from, to);
    if (ZTesker3* player = TK3Player())
        player->DisableControls(0);
    m_pLHItem = m_pActor->GetLHandItem();
    m_pRHItem = m_pActor->GetRHandItem();
    for (int right = 0; right < 2; ++right) {
        // A reference to the member itself: clearing it below makes Update's later drop skip an
        // item that went into the inventory.
        ZGEOM*& item = right ? m_pRHItem : m_pLHItem;
        if (!item)
            continue;
        float* mat = right ? m_mRHItemMat : m_mLHItemMat;
        float* pos = right ? m_vRHItemPos : m_vLHItemPos;
        // The pose is taken while the item is still in the hand and is stored relative to the car.
        // DropItemInElevator uses it later, so the item reappears at the same place in the car
        // however far the car has moved.
        item->GetRootTM(mat, pos);
        m_pGroup->m_pBaseGeom->GetLocalMatPos(mat, pos);
        if (HolsterSmallItems(item, right != 0))
            item = nullptr;
    }
    m_nCounter = 0;
    // A negative timer means that it has not begun; Update turns it into 0 on its first pass after
    // the second callback.
    m_fTimer = -1.0f;
    m_bItemsDropped = false;
    m_bStarted = true;
    return true;
}

// Takes a small item out of the hand, hides it and makes the actor its owner. It returns true only
// when the item was put away, which tells Execute to forget it; a null or larger item is left as
// it is.
bool ZTK3ActorStrangleInElevator::HolsterSmallItems(ZGEOM* item, bool rightHand)
{
    if (!item || !m_pActor || !IsSmall(item))
        return false;
    if (rightHand)
        m_pActor->SlipRHandItem();
    else
        m_pActor->SlipLHandItem();
    static_cast<ZItem*>(item)->SetState(IS_HIDE, nullptr);
    // The inventory has to exist before the actor becomes the owner, so one is added if the actor
    // has none.
    if (!m_pActor->FindEvent("Inventory"))
        m_pActor->AddEvent("ZGEOM_Inventory");
    static_cast<ZItem*>(item)->SetItemOwner(m_pActor->GetRef(), nullptr, true, false);
    return true;
}

// Places the camera from a fixed offset and aims it at the focus bone, or at a point 20 above the
// actor's origin when the bone gives no pose. Update repeats this while the counter is 0, so the
// view follows the head.
void ZTK3ActorStrangleInElevator::CalcHeadCamera()
{
    float from[3], to[3], m[9];
    ActorPoint(m_pActor, kHeadCamera, from);
    if (!m_pActor->GetBoneMatPos(m, to, kFocusBone))
        ActorPoint(m_pActor, kFeetFocus, to);
    // Kept in the car's frame: the car moves.
    m_pGroup->m_pBaseGeom->GetLocalPoint(from);
    m_pGroup->m_pBaseGeom->GetLocalPoint(to);
    std::memcpy(m_vFrom, from, sizeof from);
    std::memcpy(m_vTo, to, sizeof to);
}

// Looks from the feet towards the rear camera place and keeps it if the line is free. Otherwise a
// free front place wins, and if both are blocked the camera goes along the line with the larger
// free share. With back 0.4 and ahead 0.7 it stands about 70 units in front of the actor.
void ZTK3ActorStrangleInElevator::CalcFeetCamera()
{
    float focus[3], camera[3];
    ActorPoint(m_pActor, kFeetFocus, focus);
    ActorPoint(m_pActor, kFeetCameraBack, camera);
    const float back = FreeFraction(focus, camera, 96);
    if (back < 1.0f) {
        float front[3];
        ActorPoint(m_pActor, kFeetCameraFront, front);
        const float ahead = FreeFraction(focus, front, 32);
        if (ahead >= 1.0f) {
            std::memcpy(camera, front, sizeof camera);
        } else {
            const bool useFront = ahead > back;
            const float* end = useFront ? front : camera;
            // Stops a little short of the hit, about 0.012 units on this line of 101, so that the
            // camera does not lie in the surface itself.
            const float t = (useFront ? ahead : back) - 1.0f / 8192.0f;
            float at[3];
            for (int k = 0; k < 3; ++k)
                at[k] = focus[k] + (end[k] - focus[k]) * t;
            std::memcpy(camera, at, sizeof camera);
        }
    }
    m_pGroup->m_pBaseGeom->GetLocalPoint(camera);
    m_pGroup->m_pBaseGeom->GetLocalPoint(focus);
    std::memcpy(m_vFrom, camera, sizeof camera);
    std::memcpy(m_vTo, focus, sizeof focus);
}

// Serves the head view as well as the feet view: it takes whatever m_vFrom and m_vTo hold from the
// car's frame to the world, so the camera rides with the car.
void ZTK3ActorStrangleInElevator::UpdateFeetCamera()
{
    if (!m_pGroup)
        return;
    float from[3] = {m_vFrom[0], m_vFrom[1], m_vFrom[2]}, to[3] = {m_vTo[0], m_vTo[1], m_vTo[2]};
    m_pGroup->m_pBaseGeom->GetRootPoint(from);
    m_pGroup->m_pBaseGeom->GetRootPoint(to);
    if (ZTK3Camera* camera = PlayerCamera())
        camera->SetPositionalCameraPos(from, to);
}

bool ZTK3ActorStrangleInElevator::CallBack()
{
    if (!m_pActor || !m_pGroup)
        return false;
    // The head animation's callback fires once more when the feet animation takes its place.
    if (m_bSwitching)
        return true;
    // 1 means the head animation has ended, 2 that the feet animation has; Update picks its work
    // by this count.
    ++m_nCounter;
    if (m_nCounter == 1) {
        if (!m_pFeetAnim)
            return false;
        // Frames count from 0, so an animation of 60 frames ends on 59.
        const float last = m_pFeetAnim->m_sFrames > 0 ? float(m_pFeetAnim->m_sFrames - 1) : 0.0f;
        m_bSwitching = true;
        Animation::ActiveAnimation* layer = m_pActor->ActivateAnimSegment(m_pFeetAnim, 1u, 0.0f, last, 1.0f);
        // Lowered right after the call, or the feet animation's own end callback would be
        // swallowed too and the ragdoll would not start.
        m_bSwitching = false;
        if (!layer)
            return false;
        layer->AddCallBackAlways(last, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
        // Done once: the counter has left 0, so Update no longer recomputes the view and the
        // camera keeps this place in the car.
        CalcFeetCamera();
        return true;
    }
    m_pActor->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagBeingKilled;
    if (ZCheckVisible* seeing = ZCheckVisible::m_pCheckVisible)
        seeing->RemoveSeeableActor(m_pActor);
    // The car names where the body lies; the player's place without one.
    unsigned long place = 0;
    // The car writes its answer into place; if it stays 0, or names nothing, the fallback below
    // applies.
    m_pActor->SendCommand(m_pGroup, Message("GetBodyPosGeom"), &place);
    ZGEOM* at = place ? ZGEOM::RefToPtr(place) : nullptr;
    if (!at)
        at = TK3Player();
    if (at) {
        float m[9], p[3], unused[9], spot[3];
        // The actor keeps its own rotation and takes only the position of the place found.
        m_pActor->GetActorRootTM(m, p);
        at->GetRootTM(unused, spot);
        spot[1] += m_pActor->GetElevatorDeltaY();
        m_pActor->SetActorRootTM(m, spot);
        // The boid has a position of its own and must be moved to the same spot as the actor.
        if (m_pActor->m_pBoid)
            m_pActor->m_pBoid->TeleportPosition(spot);
    }
    m_pActor->SetShootIntoGround(false);
    m_pActor->ActivateRagdoll(true, true, false);
    m_pActor->m_Mask1 |= ZActor::kMaskRagdollOnScreen;
    return true;
}

// Moves the camera in each phase and returns false once the closing time has run out, or when
// there is no actor or car.
bool ZTK3ActorStrangleInElevator::Update()
{
    if (!m_pActor || !m_pGroup)
        return false;
    if (m_nCounter == 0)
        CalcHeadCamera();
    UpdateFeetCamera();
    if (m_nCounter < 2)
        return true;
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // The first pass sets 0 without adding the frame's time. With frames of 0.25 s the timer reads
    // 0, 0.25, 0.5, 0.75: the items fall at 0.75, the first value above the limit, and the
    // sequence ends at 2.25.
    m_fTimer = m_fTimer < 0.0f ? 0.0f : m_fTimer + dt;
    if (m_fTimer > kDropAfter && !m_bItemsDropped) {
        m_bItemsDropped = true;
        DropItemInElevator(m_pLHItem, false);
        DropItemInElevator(m_pRHItem, true);
    }
    return m_fTimer <= kEndAfter;
}

void ZTK3ActorStrangleInElevator::DropItemInElevator(ZGEOM* geom, bool rightHand)
{
    if (!geom || !geom->IsA<ZItem>() || !m_pGroup || !m_pGroup->IsA<ZGROUP>())
        return;
    auto* item = static_cast<ZItem*>(geom);
    // The item is slipped only if that hand still holds it, so a different item taken up since is
    // not let go.
    if ((rightHand ? m_pActor->GetRHandItem() : m_pActor->GetLHandItem()) == item) {
        if (rightHand)
            m_pActor->SlipRHandItem();
        else
            m_pActor->SlipLHandItem();
    }
    item->SetState(IS_NORMAL, nullptr);
    // What falls lies free in the car: no owner (out of the actor's inventory, offered for pick-up),
    // under the car's group, so that it rides with the car.
    auto* car = static_cast<ZGROUP*>(m_pGroup);
    item->SetItemOwner(0, car, true, true);
    float mat[9], pos[3];
    std::memcpy(mat, rightHand ? m_mRHItemMat : m_mLHItemMat, sizeof mat);
    std::memcpy(pos, rightHand ? m_vRHItemPos : m_vLHItemPos, sizeof pos);
    if (item->IsA<ZItemWeapon>())
        std::memcpy(mat, kWeaponDownMat, sizeof mat);
    // The stored pose is relative to the car, so it is set after the item has come under the car's
    // group. A weapon keeps its stored position but not the rotation it had in the hand.
    item->SetMatPos(mat, pos);
    m_pActor->OnReleaseItemFromHands(item);
    ZEventBase* body = item->AddEvent("ZGEOM_QRigidBody");
    // Without a rigid body the item simply stays where it was just placed.
    if (!body)
        return;
    if (ZItemTemplate* itemTemplate = item->GetItemTemplate()) {
        uint32_t material = itemTemplate->GetMaterial();
        body->Command(Message("SetMaterial"), &material);
        if (!itemTemplate->m_bSendImpactEvent) {
            uint8_t impact = 0;
            body->Command(Message("SetImpactEvent"), &impact);
        }
    }
    // At rest, but for a nudge down over the last frame.
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    SRigidBodyVelocity velocity;
    std::memcpy(velocity.m_mCurrent, mat, sizeof velocity.m_mCurrent);
    std::memcpy(velocity.m_mPrevious, mat, sizeof velocity.m_mPrevious);
    std::memcpy(velocity.m_vCurrentPos, pos, sizeof velocity.m_vCurrentPos);
    std::memcpy(velocity.m_vPreviousPos, pos, sizeof velocity.m_vPreviousPos);
    velocity.m_vPreviousPos[1] -= 0.1f * dt * dt;  // the record carries no dt² of its own here
    body->Command(Message("SetVelocity"), &velocity);
    // Comes last, when the material, the impact setting and the starting state are already in the
    // body.
    body->Command(Message("Activate"), nullptr);
}

// Gives back what Execute took, in one pass: it does nothing unless Execute succeeded, and nothing
// on a second call.
void ZTK3ActorStrangleInElevator::Terminate()
{
    if (!m_bStarted || !m_pActor)
        return;
    // Cleared before the damage is sent, so a call that came back here while the damage is handled
    // would find nothing left to do.
    m_bStarted = false;
    SActorDamage report{};
    report.m_iDamage = int32_t(kKillDamage);
    ScriptSendCommand(m_pActor, ZTK3Actor::kMsgActorDamage, &report);
    m_pActor->SetMore2(ZTK3Actor::kMore2NeverDrag, true);
    m_pActor->SetMore2(ZTK3Actor::kMore2NotSeeable, true);
    m_pActor->SetMore2(ZTK3Actor::kMore2IgnoreShots, true);
    if (ZTK3Camera* camera = PlayerCamera())
        camera->PopCameraMode(0);
    if (ZTesker3* player = TK3Player())
        player->EnableControls();
}
