// M04's scripted scenes inside its level control: the globe's lid that opens and closes on its context
// action and reverses from the frame it has reached; the sedated agent taken away by the warden
// once the player has left the counted boxes, with an obstacle around the bed in the navigation;
// the bed's ride along its spline, in which the level control places the warden, the agent and
// the bed every frame until the last curve's end.
#include "game/campaign/tk3levelcontrolm04.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/pathfinder.h"
#include "engine/events/action.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorlinkactions.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

ZMessageResolver s_msgM04GetFrameNr("MSG_GetMatPosFrameNr");
ZMessageResolver s_msgM04Activate("Activate");
ZMessageResolver s_msgM04ActionShow("actionshow");
ZMessageResolver s_msgM04ArrivedToMorgue("m04_agentarrivedtomorgue");

// Null while there is no engine data, so each caller tests the result before using it.
PF4::ZInterface* M04Navigation()
{
    return g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
}

// A text of "M04/Actions" (the key itself when the texts have none).
const char* M04ActionTextKey(const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText("M04/Actions", key) : nullptr;
    return text ? text : key;
}

// Companion to SetRootTM in the bed ride: the geometry is placed first, then the actor's boid gets
// the same point so that the two agree. Geometry that is no actor, or an actor without a boid, is
// passed over.
void M04Teleport(ZGEOM* geom, const float* pos)
{
    auto* actor = dynamic_cast<ZActor*>(geom);
    if (actor && actor->m_pBoid)
        actor->m_pBoid->TeleportPosition(pos);
}

}  // namespace

ZMatPosAnim* ZTK3LevelControlM04::GlobeEvent() const
{
    return m_pGlobeAnim ? dynamic_cast<ZMatPosAnim*>(m_pGlobeAnim->FindEvent("MatPosAnim")) : nullptr;
}

float ZTK3LevelControlM04::GlobeFrame() const
{
    // The -1 stays when there is no animation or the message has no id. FrameUpdate takes a
    // negative frame as the end of the movement, so a lid without an animation reaches its final
    // state at the next update.
    float frame = -1.0f;
    if (m_pGlobeAnim && s_msgM04GetFrameNr.Id())
        m_pGlobeAnim->SendCommand(s_msgM04GetFrameNr.Id(), &frame, m_pGeom);
    return frame;
}

void ZTK3LevelControlM04::InitCamPosBoxes()
{
    m_pEvCamPos1 = m_pEvCamPos2 = nullptr;
    ZGEOM* root = g_pEngineData ? static_cast<ZGEOM*>(g_pEngineData->m_pRoot) : nullptr;
    if (!root || !root->m_pBaseGeom)
        return;
    // RecurGetNext moves this cursor on through its address, so it has to live outside the loop
    // header's own variable. The walk ends early once both boxes are found, and the first match
    // for each name wins.
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    for (const ZBaseGeom* r = cursor; r && !(m_pEvCamPos1 && m_pEvCamPos2); r = root->RecurGetNext(&cursor)) {
        ZGEOM* geom = r->m_pGeom;
        if (!geom || !geom->IsA<ZSTDOBJ>())
            continue;
        if (!m_pEvCamPos1 && LevelMission::NameHas(geom->GetName(), "EvCamPos1"))
            m_pEvCamPos1 = geom;
        else if (!m_pEvCamPos2 && LevelMission::NameHas(geom->GetName(), "EvCamPos2"))
            m_pEvCamPos2 = geom;
    }
    // The boxes are turned only as a pair; if one is absent the other keeps its orientation.
    if (!m_pEvCamPos1 || !m_pEvCamPos2)
        return;
    for (ZGEOM* box : {m_pEvCamPos1, m_pEvCamPos2}) {
        float m[9], p[3], turned[9];
        box->GetRootTM(m, p);
        // Rows are stored z, y, x: the z row comes first.
        const float dir[3] = {-m[0], -m[1], -m[2]};
        createmat(turned, dir, nullptr);
        box->SetRootTM(turned, p);
    }
}

// ---- The globe.

void ZTK3LevelControlM04::StartGlobe(float from, float to, EGlobeLidState state, const char* actionName,
                                     const char* message, uint32_t sound)
{
    // The range is kept both in the event and in its inner animation, so both are set, and before
    // Activate is sent. Frames are cut to whole numbers, 12.7 becoming 12. For closing, the start
    // lies above the end.
    if (ZMatPosAnim* anim = GlobeEvent()) {
        anim->m_nFrameStart = int32_t(from);
        anim->m_Anim.SetFrameStart(float(int32_t(from)));
        anim->m_nFrameEnd = int32_t(to);
        anim->m_Anim.SetFrameEnd(float(int32_t(to)));
    }
    if (m_pGlobeAnim)
        m_pGlobeAnim->SendCommand(s_msgM04Activate.Id(), nullptr, m_pGeom);
    eGlobeLidState = state;
    // The context action is switched to the opposite movement as soon as this one starts. That is
    // what lets the player reverse a lid that is still moving.
    if (auto* action = m_rOpenGlobeAction ? dynamic_cast<ZAction*>(RTP::EventFromRef(m_rOpenGlobeAction)) : nullptr) {
        action->SetNames(M04ActionTextKey(actionName), actionName);
        action->SetMessage(LevelMission::MessageId(message));
    }
    // A sound number of 0 means silence. The sound is added to the animated part's parent group,
    // so nothing plays when that parent is no ZGROUP.
    ZGEOM* parent = m_pGlobeAnim ? m_pGlobeAnim->ParentGroup() : nullptr;
    if (sound && parent && parent->IsA<ZGROUP>()) {
        float m[9], p[3];
        m_pGlobeAnim->GetMatPos(m, p);
        static_cast<ZGROUP*>(parent)->AddSound3d(m, p, int(sound), 0, 0, 0);
    }
}

void ZTK3LevelControlM04::OpenGlobe()
{
    if (eGlobeLidState == eOpened)
        return;
    // Only a closed lid starts at 0; a moving one goes on from the frame it has reached. A lid
    // closing at frame 14.6 turns round at 14 and runs up to m_fGlobeFrames.
    const float from = eGlobeLidState == eClosed ? 0.0f : float(int32_t(GlobeFrame()));
    StartGlobe(from, m_fGlobeFrames, eOpening, "CloseGlobe", "m04_closeglobe", m_aGlobeOpenSound);
}

void ZTK3LevelControlM04::CloseGlobe()
{
    if (eGlobeLidState == eClosed)
        return;
    // The mirror case: a fully open lid starts at its last frame, a moving one at its present
    // frame, and both run down to 0.
    const float from = eGlobeLidState == eOpened ? m_fGlobeFrames : float(int32_t(GlobeFrame()));
    StartGlobe(from, 0.0f, eClosing, "OpenGlobe", "m04_openglobe", m_aGlobeCloseSound);
}

// ---- The frame.

void ZTK3LevelControlM04::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    // The exit box needs the target dead and the agent revived, in whichever order they come
    // about. The flag keeps the message from being sent again every frame.
    if (Flag(kMainTargetDead) && !Flag(kExitBoxShown) && m_eAgentState == eARevived) {
        LevelMission::Send(m_pGeom, m_rExitBox, s_msgM04ActionShow.Id());
        SetFlag(kExitBoxShown, true);
    }
    // RemoveAgent changes the agent's state, so this condition does not hold again on the next
    // frame.
    if (m_iBoxCount == 0 && m_eAgentState == eAFakeDeath)
        RemoveAgent();
    if (eGlobeLidState == eOpening || eGlobeLidState == eClosing) {
        if (GlobeFrame() < 0.0f)
            eGlobeLidState = eGlobeLidState == eOpening ? eOpened : eClosed;
    }
    if (Flag(kMoveBed))
        MoveBed();
}

// ---- The agent's removal and the obstacle.

void ZTK3LevelControlM04::AddObstacle(const float* size, float dirX, float dirZ, const float* pos)
{
    // The new obstacle is owned through m_pObstacle, which is overwritten here. An earlier
    // obstacle therefore has to go through FreeObstacle first, as RemoveAgent does.
    const float half[3] = {size[0], size[1], size[2]};
    m_pObstacle = new PF4::ZDynamicObstacle(half, 1);
    m_pObstacle->m_fCos = dirX;
    m_pObstacle->m_fSin = dirZ;
    const float at[3] = {pos[0], pos[1], pos[2]};
    if (PF4::ZInterface* nav = M04Navigation())
        nav->AddObstacle(m_pObstacle, at);
}

void ZTK3LevelControlM04::FreeObstacle()
{
    if (!m_pObstacle)
        return;
    // The warden's removal of the agent moves this obstacle while it runs: it lets go of it here.
    if (auto* agent = dynamic_cast<ZTK3Actor*>(LevelMission::Geom(m_rAgent)))
        if (auto* removal = dynamic_cast<ZTK3WardenRemovesCIAAgent*>(agent->GetCurrentLnkAction()))
            if (removal->m_pObstacle == m_pObstacle)
                removal->m_pObstacle = nullptr;
    // Navigation gives the obstacle up before the delete, so that it is not left with a pointer to
    // freed memory.
    if (PF4::ZInterface* nav = M04Navigation())
        nav->RemoveObstacle(m_pObstacle);
    delete m_pObstacle;
    m_pObstacle = nullptr;
}

void ZTK3LevelControlM04::RemoveAgent()
{
    ZGEOM* bed = LevelMission::Geom(m_rBed);
    if (bed) {
        float m[9], p[3], size[3];
        bed->GetRootTM(m, p);
        bed->GetSize(size);
        // The margin widens the footprint in x and z only; the height stays that of the bed.
        size[0] += kBedMargin;
        size[2] += kBedMargin;
        FreeObstacle();
        AddObstacle(size, m[0], m[2], p);
    }
    // The obstacle must exist by now, because its pointer is handed to the action, which moves it
    // along with the bed.
    if (auto* agent = dynamic_cast<ZTK3Actor*>(LevelMission::Geom(m_rAgent)))
        agent->StartActionCIARemoved(dynamic_cast<ZTK3Actor*>(LevelMission::Geom(m_rWarden)), bed,
                                     LevelMission::Geom(m_rCellDoor), LevelMission::Geom(m_rElevatorDoor), m_pEvCamPos1,
                                     m_pEvCamPos2, m_pObstacle);
    // Set even when the agent cannot be found, so FrameUpdate does not start the removal again.
    m_eAgentState = eAInTheMorgue;
}

// Copies the bed's heading and position to the obstacle. It has to follow each SetRootTM on the
// bed, or navigation would go on avoiding the old place.
void ZTK3LevelControlM04::UpdateDynObstacle()
{
    ZGEOM* bed = LevelMission::Geom(m_rBed);
    if (!m_pObstacle || !bed)
        return;
    float m[9], p[3];
    bed->GetRootTM(m, p);
    m_pObstacle->m_fCos = m[0];
    m_pObstacle->m_fSin = m[2];
    if (PF4::ZInterface* nav = M04Navigation())
        nav->MoveObstacle(m_pObstacle, p);
}

// ---- The bed ride.

void ZTK3LevelControlM04::MoveBed()
{
    const auto* spline = dynamic_cast<const ZEditorSpline*>(LevelMission::Geom(m_rBedSpline));
    ZGEOM* warden = LevelMission::Geom(m_rWarden);
    ZGEOM* agent = LevelMission::Geom(m_rAgent);
    ZGEOM* bed = LevelMission::Geom(m_rBed);
    // If one of the four is missing, this frame does nothing and kMoveBed stays set, so the ride
    // is tried again on the next frame.
    if (!spline || !warden || !agent || !bed)
        return;
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // The step grows with the frame time: at 0.02 seconds it is 2 units, at 0.05 it is 5.
    spline->MoveForward(m_BedMover, 100.0f * dt);
    // The ride ends at parameter 1 on the last curve index; with 5 points that means iCurve has
    // reached 4.
    if (m_BedMover.t == 1.0f && m_BedMover.iCurve >= int(spline->GetNumPoints()) - 1) {
        float m[9], p[3];
        // At the end everything is placed from where the warden stands. With him at (100, 0, 50)
        // the bed goes to the same point and the agent to (90, 0, 56).
        warden->GetRootTM(m, p);
        M04Teleport(warden, p);
        static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};   // rows z, y, x
        bed->SetRootTM(kIdentity, p);
        static const float kTurn[3] = {0.0f, -1.5707961f, 0.0f};
        // The matrix still holds the warden's orientation, so the agent's final turn is relative
        // to him and not to the bed.
        mrot(m, kTurn);
        const float at[3] = {p[0] - 10.0f, p[1], p[2] + 6.0f};
        agent->SetRootTM(m, at);
        M04Teleport(agent, at);
        // Sent after all three are in place, so whoever handles the arrival finds the final
        // positions.
        LevelMission::Send(m_pGeom, m_rAgent, s_msgM04ArrivedToMorgue.Id());
        LevelMission::Send(m_pGeom, m_rWarden, s_msgM04ArrivedToMorgue.Id());
        for (ZGEOM* g : {warden, agent}) {
            auto* actor = dynamic_cast<ZActor*>(g);
            if (!actor)
                continue;
            if (g == warden)
                actor->SetShootIntoGround(true);
            actor->SetMovePoolWeight(1.0f);
            if (auto* tk3 = dynamic_cast<ZTK3Actor*>(g))
                tk3->SetMore2(ZTK3Actor::kMore2ElevatorTracking, true);
        }
        UpdateDynObstacle();
        // Ends the ride: FrameUpdate calls MoveBed only while this flag is set.
        SetFlag(kMoveBed, false);
        return;
    }
    float pos[3], speed[3];
    spline->GetPos(m_BedMover, pos);
    spline->GetSpeed(m_BedMover, speed);
    // The spline gives its point and speed in its own space. Both are converted in place, the
    // speed as a vector so that the spline's position is not added to it.
    spline->GetRootPoint(pos);
    spline->GetRootVect(speed);
    const float back[3] = {-speed[0], -speed[1], -speed[2]};
    float m[9];
    createmat(m, back, nullptr);
    warden->SetRootTM(m, pos);
    M04Teleport(warden, pos);
    // Gives the agent's offset, 150 units ahead along the level part of the travel. For a speed of
    // (3, 0, 4) the reverse has length 5 and the offset becomes (90, 0, 120). A purely vertical
    // speed gives length 0; the test avoids the division and the agent stays at the warden's
    // point.
    float flat[3] = {back[0], 0.0f, back[2]};
    const float len = std::sqrt(flat[0] * flat[0] + flat[2] * flat[2]);
    if (len > 0.0f) {
        flat[0] = flat[0] / len * -150.0f;
        flat[2] = flat[2] / len * -150.0f;
    }
    const float ahead[3] = {pos[0] + flat[0], pos[1], pos[2] + flat[2]};
    agent->SetRootTM(m, ahead);
    M04Teleport(agent, ahead);
    static const float kTurn[3] = {0.0f, -1.6580626f, 0.0f};
    // Turns the shared matrix in place, so the warden and the agent must have received it before
    // this; only the bed gets the extra turn.
    mrot(m, kTurn);
    bed->SetRootTM(m, ahead);
    UpdateDynObstacle();
}
