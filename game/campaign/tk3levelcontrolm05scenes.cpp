// M05's scripted scenes inside its level control: the garage door played from its key frames with
// its context action and the navigation links it blocks, and the wife's burning: emitters held
// at her bones while she burns, the gasoline and fire emitters set off on each tick.
#include "game/campaign/tk3levelcontrolm05.h"

#include "engine/actors/actor.h"
#include "engine/actors/lnkobj.h"
#include "engine/actors/pathfinder.h"
#include "engine/events/action.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "host/settings.h"

namespace {

ZMessageResolver s_msgM05GarageActivate("Activate");
ZMessageResolver s_msgM05GarageDeactivate("Deactivate");
ZMessageResolver s_msgM05GarageHide("ActionHide");
ZMessageResolver s_msgM05GarageShow("ActionShow");

// The frame clock counts 1024 ticks to the second, so 1536 ticks give 1.5. Without a system
// interface the time stays 0.
float M05Now()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

// ---- The garage door.

float ZTK3LevelControlM05::Animate(float seconds, float* m, float* p)
{
    float am[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, ap[3] = {};   // the identity (rows z, y, x)
    // The seconds go back to the animation's ticks: 0.5 becomes 512. The fraction of a tick is cut
    // off.
    const float answer = m_GarageAnim.Run(TIMETYPE(int32_t(seconds * 1024.0f)), am, ap, -1.0f);
    mmmul(m, am, m_mGarageBase);
    for (int k = 0; k < 3; ++k)
        p[k] = m_vGarageBase[k] + ap[k] + kDoorOffset[k];
    return answer;
}

// The action is looked up from its reference on each call, and without one the door still moves,
// only the texts and the message stay as they were.
void ZTK3LevelControlM05::SetGarageAction(const char* text, const char* name, const char* message)
{
    auto* action = m_rGarageAction ? dynamic_cast<ZAction*>(RTP::EventFromRef(m_rGarageAction)) : nullptr;
    if (!action)
        return;
    action->SetNames(text, name);
    action->SetMessage(LevelMission::MessageId(message));
}

void ZTK3LevelControlM05::GarageLinks(bool open)
{
    PF4::ZInterface* nav = g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
    if (!nav)
        return;
    // The corners are handed over as copies, so the stored box stays the same for the next opening
    // or closing.
    float a[3] = {m_vGarageMin[0], m_vGarageMin[1], m_vGarageMin[2]};
    float b[3] = {m_vGarageMax[0], m_vGarageMax[1], m_vGarageMax[2]};
    if (open)
        nav->OpenLinks(a, b, 0xffff);
    else
        nav->CloseLinks(a, b, 0xffff);
}

bool ZTK3LevelControlM05::CloseGarage()
{
    // Only a fully open door accepts this. A call while it moves returns false and leaves the
    // running movement alone.
    if (m_eGarageState != eGOpened)
        return false;
    m_eGarageState = eGClosing;
    // Closing plays the animation forwards from 0, opening plays the same one backwards from its
    // end.
    m_fGarageTime = 0.0f;
    const SSettingsSDL* settings = Settings();
    // The action already gets its next meaning, opening, while it is being hidden. GarageFrame
    // shows it again when the door has come to rest.
    if (settings && settings->m_bPcFixes)
        SetGarageAction("AllLevels/Actions/OpenDoor", "AllLevels/Actions/OpenDoor", "m05_opengaragedoor");
    else
        SetGarageAction("OpenGarageDoor", "Open Garage Door", "m05_opengaragedoor");
    LevelMission::Send(m_pGeom, m_rGarageActionGeom, s_msgM05GarageHide.Id());
    LevelMission::Send(m_pGeom, m_rGarageMovingGeom, s_msgM05GarageActivate.Id());
    // The links close as the movement starts, but open again only when an opening has finished, so
    // paths stay blocked the whole time the door is moving.
    GarageLinks(false);
    return true;
}

bool ZTK3LevelControlM05::OpenGarage()
{
    if (m_eGarageState != eGClosed)
        return false;
    m_eGarageState = eGOpening;
    // One unit of the end time is 0.04 seconds, so an end time of 50 starts the opening at 2.0
    // seconds.
    m_fGarageTime = m_GarageAnim.GetAnimEndTime() * 0.04f;
    const SSettingsSDL* settings = Settings();
    if (settings && settings->m_bPcFixes)
        SetGarageAction("AllLevels/Actions/CloseDoor", "AllLevels/Actions/CloseDoor", "m05_closegaragedoor");
    else
        SetGarageAction("CloseGarageDoor", "Close Garage Door", "m05_closegaragedoor");
    LevelMission::Send(m_pGeom, m_rGarageActionGeom, s_msgM05GarageHide.Id());
    LevelMission::Send(m_pGeom, m_rGarageMovingGeom, s_msgM05GarageActivate.Id());
    return true;
}

void ZTK3LevelControlM05::GarageFrame()
{
    if (m_eGarageState != eGClosing && m_eGarageState != eGOpening)
        return;
    float m[9], p[3];
    // The pose is taken before the time moves on, so the first frame shows the starting pose, and
    // the end tests below judge the pose just set.
    const float answer = Animate(m_fGarageTime, m, p);
    if (m_pGarageDoor)
        m_pGarageDoor->SetMatPos(m, p);
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // The clock runs up until Run answers -1, past the last key. Only then is the action shown,
    // the moving geom deactivated and the door counted as closed.
    if (m_eGarageState == eGClosing) {
        m_fGarageTime += dt;
        if (answer == -1.0f) {
            LevelMission::Send(m_pGeom, m_rGarageActionGeom, s_msgM05GarageShow.Id());
            LevelMission::Send(m_pGeom, m_rGarageMovingGeom, s_msgM05GarageDeactivate.Id());
            m_eGarageState = eGClosed;
        }
    } else {
        // The clock runs down here, and an answer of 0 ends the opening.
        m_fGarageTime -= dt;
        if (answer == 0.0f) {
            LevelMission::Send(m_pGeom, m_rGarageActionGeom, s_msgM05GarageShow.Id());
            LevelMission::Send(m_pGeom, m_rGarageMovingGeom, s_msgM05GarageDeactivate.Id());
            m_eGarageState = eGOpened;
            GarageLinks(true);
        }
    }
}

// ---- The burning.

int ZTK3LevelControlM05::GetWifeBurnBones(int j)
{
    static const int kBones[10] = {14, 19, 24, 10, 9, 2, 17, 22, 3, 7};
    // An index outside the table falls back to 14, the bone of the first emitter, so an eleventh
    // emitter joins the first.
    return j >= 0 && j < 10 ? kBones[j] : 14;
}

void ZTK3LevelControlM05::SetEmitterPosDir(ZGEOM* wife, ZGEOM* emitter, int bone)
{
    auto* body = dynamic_cast<ZLNKOBJ*>(wife);
    if (!body || !emitter)
        return;
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, p[3] = {};
    body->GetBoneMatPos(m, p, bone);
    // Bone 7 alone gets an offset. It is turned by the bone's rotation first, so it keeps its
    // place relative to the bone as the body moves.
    if (bone == 7) {
        static const float kOffset[3] = {13.0f, 0.0f, 1.0f};
        float turned[3];
        vmmul(turned, kOffset, m);
        for (int k = 0; k < 3; ++k)
            p[k] += turned[k];
    }
    // The bone's frame is already in the world: no further carry to the root.
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};   // rows z, y, x
    emitter->SetRootTM(kIdentity, p);
}

void ZTK3LevelControlM05::BurnWife()
{
    ZGEOM* wife = LevelMission::Geom(m_rWife);
    // m_bBurning gates everything below, so the end times have no effect until it is set.
    if (!wife || !m_bBurning)
        return;
    int j = 0;
    for (int i = 0; i < m_lstBurnEmitters.Count(); ++i) {
        ZGEOM* emitter = LevelMission::Geom(m_lstBurnEmitters[i]);
        if (!emitter)
            continue;
        SetEmitterPosDir(wife, emitter, GetWifeBurnBones(j));
        // The bone index advances only for emitters that exist. With the second of three missing,
        // the first and third take bones 14 and 19, leaving no gap.
        ++j;
    }
    const float now = M05Now();
    // Emitters follow the bones on every call, while the activations below wait for the next tick.
    if (!(m_fNextBurnTick < now))
        return;
    // Gasoline and fire have separate end times, so one can go on after the other has stopped.
    if (now < m_fGasolineEnd)
        for (int i = 0; i < m_lstGasolineEmitters.Count(); ++i)
            LevelMission::Send(m_pGeom, m_lstGasolineEmitters[i], s_msgM05GarageActivate.Id());
    if (now < m_fBurnEnd) {
        for (int i = 0; i < m_lstFireEmitters.Count(); ++i)
            LevelMission::Send(m_pGeom, m_lstFireEmitters[i], s_msgM05GarageActivate.Id());
        auto* actor = dynamic_cast<ZActor*>(wife);
        // Once she is dead each fire tick lengthens the pause by 0.05 seconds: 0.7, 0.75, 0.8 and
        // so on, so the fire bursts come further apart.
        if (actor && actor->IsDead())
            m_fBurnTickInterval += 0.05f;
    }
    // The next tick counts from now, not from the time it was due, so a long frame causes one late
    // tick and no burst of missed ones.
    m_fNextBurnTick = now + m_fBurnTickInterval;
}
