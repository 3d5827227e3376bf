// ZM02_JacuzziShooter: the crash, the victims and their fall.
#include "game/objects/jacuzzishooter.h"

#include "engine/animphys/animmanager.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/tesker3level.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <vector>

namespace {

const ZRoutineRegistration<ZM02_JacuzziShooter> s_JacuzziRegistration("ZGEOM_M02_JacuzziShooter", "M02_JacuzziShooter",
                                                                      "ZGEOM", 48);

using RTP::kMember;
using J = ZM02_JacuzziShooter;
// Each entry points to the one before it and s_JsTimer is the head. The kill box and scene refs
// come with the scene; the water flag, victims and timer are saved.
const RTP::ZPropertyBase s_JsWater = {nullptr, nullptr, RTP::kSaveStream, kMember<&J::m_bWaterBoxRemoved>};
const RTP::ZPropertyBase s_JsKillBox = {&s_JsWater, nullptr, RTP::kSceneStream, kMember<&J::m_rKillBox>};
const RTP::ZPropertyBase s_JsSceneGeom = {&s_JsKillBox, nullptr, RTP::kSceneStream, kMember<&J::m_rSceneGeom>};
const RTP::ZPropertyBase s_JsSceneList = {&s_JsSceneGeom, nullptr, RTP::kSceneStream, kMember<&J::m_SceneList>};
const RTP::ZPropertyBase s_JsKilled = {&s_JsSceneList, nullptr, RTP::kSaveStream, kMember<&J::m_KilledActors>};
const RTP::ZPropertyBase s_JsTimer = {&s_JsKilled, nullptr, RTP::kSaveStream, kMember<&J::m_fTimer>};

ZMessageResolver s_msgJsCrash("M02_JacuzziCrash");

constexpr const char* kJsFirstVictim = "GovenorSon_01";
constexpr float kJsFallDelay = 0.5f;
constexpr float kJsRigidDelay = 0.1f;
constexpr float kJsDropHeight = 50.0f;

// The name is looked for in the parent geom, not the actor, as a substring in any case, so
// "govenorson_01_body" matches too. An actor without a named parent never matches.
bool JsIsFirstVictim(const ZTK3Actor* actor)
{
    const ZBaseGeom* parent = actor->m_pBaseGeom ? actor->m_pBaseGeom->m_pParent : nullptr;
    const char* name = parent ? parent->GetName() : nullptr;
    return name && SDL_strcasestr(name, kJsFirstVictim) != nullptr;
}

// The level's game actors, in the order the actor list holds them.
std::vector<ZTK3Actor*> JsActors()
{
    std::vector<ZTK3Actor*> out;
    ZLIST* tracked = ZLIST::m_TrackLinkObjectsInstance;
    if (!tracked || !tracked->m_pMembers)
        return out;
    for (int i = 0; i < tracked->m_pMembers->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(tracked->m_pMembers->GetRefNr(i)));
        if (geom && geom->IsA<ZTK3Actor>())
            out.push_back(static_cast<ZTK3Actor*>(geom));
    }
    return out;
}

}  // namespace

// Being static, this flag is shared by all instances; it switches FrameUpdate from the countdown
// to releasing victims.
bool ZM02_JacuzziShooter::m_bUpdateActors = false;
ZMessageResolver ZM02_JacuzziShooter::s_msgProjectileHit("ProjectileHit");
ZMessageResolver ZM02_JacuzziShooter::s_msgExplosionSplash("ExplosionSplash");
const RTP::ZPropertyInfo ZM02_JacuzziShooter::Info = {&s_JsTimer, &ZBaseConRout::Info, "ZM02_JacuzziShooter"};

void ZM02_JacuzziShooter::RemoveLevelWaterBox()
{
    ZTK3LevelControl* level = TeskerLevelControl();
    ZWaterBoxManager* boxes = ZWaterBoxManager::Instance();
    if (level && boxes && level->m_rWaterBox.m_rRef)
        boxes->Remove(static_cast<unsigned long>(level->m_rWaterBox.m_rRef));
}

bool ZM02_JacuzziShooter::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // A NaN or infinite timer would never count down to zero, so it is replaced by 0, which means
    // idle.
    if (!std::isfinite(m_fTimer))
        m_fTimer = 0.0f;
    // The saved flag records only that the box was removed; the loaded level still needs the
    // removal carried out again.
    if (m_bWaterBoxRemoved)
        RemoveLevelWaterBox();
    return ok;
}

// A hit does not kill at once: it hides the geom and starts the delay that FrameUpdate counts
// down. A further hit during the delay starts it anew.
int ZM02_JacuzziShooter::Command(unsigned short id, void*)
{
    if (id == 0 || (id != s_msgProjectileHit.Id() && id != s_msgExplosionSplash.Id()))
        return 0;
    if (m_pGeom)
        m_pGeom->Hide(true);
    m_fTimer = kJsFallDelay;
    return 0;
}

void ZM02_JacuzziShooter::FrameUpdate()
{
    if (m_bUpdateActors) {
        ReleaseVictims();
        return;
    }
    // Exactly 0 means no shot is pending. A countdown may land on 0 itself (0.5 less two frames of
    // 0.25), so the shot has to be fired in the same frame that reaches it.
    if (m_fTimer == 0.0f)
        return;
    m_fTimer -= g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    if (m_fTimer <= 0.0f) {
        m_fTimer = 0.0f;
        PerformJacuzziShot();
    }
}

// Waits once, then handles one victim per call, because the timer is not set again: three victims
// take three successive frames, and the next call finds the list empty and removes the routine.
void ZM02_JacuzziShooter::ReleaseVictims()
{
    if (m_KilledActors.Count() == 0) {
        Remove();
        return;
    }
    m_fTimer -= g_pSysInterface ? g_pSysInterface->m_fActualTimeDelta : 0.0f;
    if (m_fTimer > 0.0f)
        return;
    const unsigned long ref = static_cast<unsigned long>(m_KilledActors.GetRefNr(0));
    // The entry goes before the geom is checked, so a ref that no longer resolves cannot hold up
    // the queue.
    m_KilledActors.RemoveIfExists(static_cast<REF>(ref));
    ZGEOM* geom = ZGEOM::RefToPtr(ref);
    if (!geom || !geom->IsA<ZTK3Actor>())
        return;
    auto* victim = static_cast<ZTK3Actor*>(geom);
    ZBaseGeom* parent = victim->m_pBaseGeom ? victim->m_pBaseGeom->m_pParent : nullptr;
    SRigidBodyVelocity velocity{};
    float m[9], at[3];
    if (parent)
        parent->GetRootTM(m, at);
    else
        victim->GetRootTM(m, at);
    for (int k = 0; k < 9; ++k)
        velocity.m_mPrevious[k] = velocity.m_mCurrent[k] = m[k];
    for (int k = 0; k < 3; ++k)
        velocity.m_vPreviousPos[k] = velocity.m_vCurrentPos[k] = at[k];
    // Both poses are equal up to here. Lowering only the current one describes a downward move: a
    // victim at height 120 gets 120 as previous and 70 as current height.
    velocity.m_vCurrentPos[1] -= kJsDropHeight;
    victim->ActivateRigidBody(&velocity);
}

void ZM02_JacuzziShooter::PerformJacuzziShot()
{
    ZTK3LevelControl* level = TeskerLevelControl();
    if (level)
        level->Command(s_msgJsCrash.Id(), nullptr);
    float shot[3] = {0.0f, 0.0f, 0.0f};
    if (m_pGeom)
        m_pGeom->GetRootPoint(shot);
    if (level && level->m_rWaterBox.m_rRef) {
        RemoveLevelWaterBox();
        // Kept for the save, so that PostLoad can repeat the removal.
        m_bWaterBoxRemoved = true;
    }
    // The actors are copied into a vector first, so changes to the tracked list during the kills
    // do not disturb the loops. The named victim comes before the others.
    const std::vector<ZTK3Actor*> actors = JsActors();
    for (ZTK3Actor* actor : actors)
        if (JsIsFirstVictim(actor)) {
            CheckKillActor(actor, shot);
            break;
        }
    for (ZTK3Actor* actor : actors)
        if (!JsIsFirstVictim(actor) && ZGEOM::RefToPtr(actor->GetRef()) == actor)
            CheckKillActor(actor, shot);
}

// True is returned only when the ragdoll took over; a victim queued for the rigid body yields
// false, as does an actor outside the box.
bool ZM02_JacuzziShooter::CheckKillActor(ZTK3Actor* actor, const float (&shotPoint)[3])
{
    ZGEOM* box = ZGEOM::RefToPtr(m_rKillBox);
    if (!actor || !box || !box->IsA<ZBoxPrimitive>())
        return false;
    float root[3] = {0.0f, 0.0f, 0.0f};
    actor->GetRootPoint(root);
    // The test needs the point in the box's own space, while root must stay in world space for the
    // ragdoll push below.
    float local[3] = {root[0], root[1], root[2]};
    box->GetLocalPoint(local);
    if (!static_cast<ZBoxPrimitive*>(box)->CheckPointInside(local, 0.0f))
        return false;
    actor->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagBloodTrail;
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->IncAccidentKills(actor->GetRef(), false);
    actor->Die();
    if (actor->ActivateRagdoll(true, 1, 0)) {
        const float push[3] = {shotPoint[0] - root[0], shotPoint[1] - root[1], shotPoint[2] - root[2]};
        actor->HitRagdoll(root, push, 1.0f);
        return true;
    }
    // Without a ragdoll the actor is stopped and posed by hand, then queued for ReleaseVictims.
    actor->SetShootIntoGround(false);
    actor->RemovePath(2, 3, false);
    actor->StopAllAnims(false);
    // Blends to a frame just short of the end: an animation of 30 frames gives frame 28.
    if (Animation::Header* anim = actor->GetAnimHeaderFromVariation(ZTK3Actor::m_pDieOnSpot))
        actor->SetBoneFrameBlend(anim, float(anim->m_sFrames - 2), 0.0f, true, 2);
    m_bUpdateActors = true;
    m_fTimer = kJsRigidDelay;
    // An actor already queued is not added again, so it is released once.
    m_KilledActors.AddUnique(actor->GetRef());
    return false;
}
