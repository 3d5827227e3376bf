// The player's frame trace (KELVANE_TRACE_PLAYER): one line a frame with the movement status,
// the control scheme, the player's own status, the speed percentage, the root and the ground movement's animation;
// while he climbs a wall, hugs a ledge or climbs onto a box, over an obstacle, through a window or
// up a scaled wall, a second line with that state's id, sub-state and animation (for a ladder or
// a pipe its kind; held in a cut sequence, "held");
// while a link action runs or he has someone in hand (a victim, a line-up's, a human shield), a
// "player fight" line with the action, the movement (and the shield's sub-state), the camera mode
// and the top of its distance stack, and the other body's name, state, hitpoints and root; the
// frame after a fight, one more line with the other body as the fight left it; and a line for each
// context action the use or pick-up input performs.
#include "game/player/tesker3.h"

#include "engine/actors/lnkaction.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/events/action.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemweapon.h"
#include "game/actors/tk3actor.h"
#include "game/player/actions/teskeractionclosecombathit.h"
#include "game/player/movement/tk3movementheld.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3cameraconsole.h"
#include "game/player/movement/tk3movementhumanshield.h"
#include "game/player/movement/tk3movementkilllineup.h"
#include "game/player/movement/tk3movementpassobstacle.h"
#include "game/player/movement/tk3movementscalewall.h"
#include "game/player/movement/tk3movementclimbbox.h"
#include "game/player/movement/tk3movementclimbverticalline.h"
#include "game/player/movement/tk3movementclimbwall.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/movement/tk3movementclimbwindow.h"
#include "game/player/movement/tk3movementhugwall.h"
#include "game/player/movement/tk3movementprimary.h"

#include <SDL3/SDL_log.h>

void ZTesker3::TraceFrame()
{
    if (!EnvSwitchOn("KELVANE_TRACE_PLAYER"))
        return;
    float matrix[9], root[3];
    GetRootMatPos(matrix, root);
    ZTK3MovementPrimaryMove* primary = PrimaryMove();
    const char* anim = primary && GetActiveMovement() == primary ? primary->m_pActiveAnimName : nullptr;
    SDL_Log("player trace %u: scheme %d status %08x %08x speed %.3f root %.3f %.3f %.3f facing %.3f %.3f anim %s",
            m_lTracedFrames++, ActiveSchemeIndex(), m_lStatus, m_iStatus, double(m_fMovementSpeedPrc), double(root[0]),
            double(root[1]), double(root[2]), double(matrix[0]), double(matrix[2]), anim ? anim : "-");
    ZMovementBase* active = GetActiveMovement();
    const char* guided = nullptr;
    int sub = 0;
    float prc = 0.0f;
    if (auto* climb = dynamic_cast<ZTK3MovementClimbWall*>(active)) {
        guided = climb->ActiveAnimName();
        sub = climb->m_eClimbStatus * 10 + climb->m_eMovementStatus;
        prc = climb->m_fAnimPrc;
    } else if (auto* hug = dynamic_cast<ZTK3MovementHugWall*>(active)) {
        guided = hug->ActiveAnimName();
        sub = hug->m_eStatus;
        prc = hug->m_fAnimPrc;
    } else if (auto* box = dynamic_cast<ZTK3MovementClimbBox*>(active)) {
        guided = box->ChosenAnimName();
        sub = box->m_bActive ? 1 : 0;
    } else if (auto* obstacle = dynamic_cast<ZTK3MovementPassObstacle*>(active)) {
        guided = obstacle->ChosenAnimName();
        sub = obstacle->m_bActive ? 1 : 0;
    } else if (auto* window = dynamic_cast<ZTK3MovementClimbThroughWindow*>(active)) {
        guided = window->ChosenAnimName();
        sub = window->m_eStatus;
        prc = window->m_fBlend;
    } else if (auto* wall = dynamic_cast<ZTK3MovementScaleWall*>(active)) {
        guided = wall->ChosenAnimName();
        sub = wall->m_eStatus;
    } else if (auto* line = dynamic_cast<ZTK3MovementClimbVerticalLine*>(active)) {
        // Ladders and pipes play their animations by sub-state: the line's kind stands for them.
        guided = line->m_eType == ZTK3TeskerMovementGuide::eLadder ? "ladder" : "pipe";
        sub = line->m_eStatus;
        prc = line->m_fClimbPrc;
    } else if (dynamic_cast<ZTK3MovementCutsequence*>(active)) {
        guided = "held";
    }
    if (guided)
        SDL_Log("player guide %u: move %u sub %d root %.3f %.3f %.3f prc %.3f anim %s", m_lTracedFrames - 1,
                unsigned(active->GetTypeID()), sub, double(root[0]), double(root[1]), double(root[2]), double(prc), guided);
    TraceFight(m_lTracedFrames - 1);
    TraceDeadBody(m_lTracedFrames - 1);
}

void ZTesker3::TraceFight(unsigned frame)
{
    ZLnkAction* action = GetCurrentLnkAction();
    ZTK3Actor* victim = m_pHumanShieldVictim ? m_pHumanShieldVictim : CurrentVictim();
    ZTK3MovementKillTargetAnimLineup* lineup = KillLineup();
    if (!victim && lineup && lineup->m_bActive)
        victim = lineup->Victim();
    if (auto* hit = dynamic_cast<ZTeskerActionCloseCombatHit*>(action); hit && !victim)
        victim = hit->Target();
    if (!action && !victim) {
        // The fight is over: the other body while the line-up still holds the player (its end
        // deals the blow), then once more as the fight left it.
        ZGEOM* last = m_rTracedFightBody ? ZGEOM::RefToPtr(m_rTracedFightBody) : nullptr;
        if (!lineup || GetActiveMovement() != lineup)
            m_rTracedFightBody = 0;
        if (!last || !last->IsA<ZTK3Actor>())
            return;
        victim = static_cast<ZTK3Actor*>(last);
    } else {
        m_rTracedFightBody = victim ? victim->GetRef() : 0;
        if (victim && m_iTracedDeadBodyState == 0)
            m_rTracedDeadBody = victim->GetRef();
    }
    ZMovementBase* active = GetActiveMovement();
    const ZTK3CameraConsole* console = m_pCameraController ? m_pCameraController->m_pCameraConsole : nullptr;
    const int depth = console ? console->m_DesiredCameraDist.m_iCount : 0;
    const float distance = depth > 0 ? console->m_DesiredCameraDist[depth - 1] : 0.0f;
    float at[3] = {0.0f, 0.0f, 0.0f};
    if (victim)
        victim->GetRootPoint(at);
    auto* shield = dynamic_cast<ZTK3MovementHumanShield*>(active);
    // The right hand's magazine (-1 without a weapon) and the weapons control's flag word.
    ZItem* hand = GetRHandItem();
    const int rounds = hand && hand->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(hand)->GetProjectilesInMagazine() : -1;
    SDL_Log("player fight %u: action %s move %u sub %d camera %d dist %d %.1f rounds %d weapons %04x victim %s state %d hp "
            "%.3f at %.3f %.3f %.3f",
            frame, action ? action->Name() : "-", active ? unsigned(active->GetTypeID()) : 0u,
            shield ? int(shield->m_eStatus) : -1, CameraMode(), depth, double(distance), rounds,
            unsigned(ZTK3WeaponsControl::m_lFlags), victim && victim->GetName() ? victim->GetName() : "-",
            victim ? victim->GetActorState() : -1, victim ? double(victim->GetHealth()) : 0.0, double(at[0]), double(at[1]),
            double(at[2]));
}

void ZTesker3::TraceDeadBody(unsigned frame)
{
    if (!m_rTracedDeadBody || m_iTracedDeadBodyState == 2)
        return;
    ZGEOM* geom = ZGEOM::RefToPtr(m_rTracedDeadBody);
    if (!geom || !geom->IsA<ZTK3Actor>()) {
        m_rTracedDeadBody = 0;
        return;
    }
    auto* body = static_cast<ZTK3Actor*>(geom);
    if (!body->IsDead())
        return;
    m_iTracedDeadBodyState = 1;
    float at[3] = {0.0f, 0.0f, 0.0f};
    body->GetRootPoint(at);
    const Animation::ActiveAnimation* die = body->m_pDieAnim;
    const char* name = die && die->header && die->header->m_pName ? die->header->m_pName : "-";
    SDL_Log("player body %u: %s state %d die %s frame %.2f at %.3f %.3f %.3f", frame,
            body->GetName() ? body->GetName() : "-", body->GetActorState(), name, die ? double(die->Frame) : -1.0,
            double(at[0]), double(at[1]), double(at[2]));
    // Once the animation is over (or when there was none) the line after it is the last.
    if (!die)
        m_iTracedDeadBodyState = 2;
}

void ZTesker3::TraceLastStand(const char* what)
{
    if (!EnvSwitchOn("KELVANE_TRACE_PLAYER"))
        return;
    const ZSysInterface* sys = g_pSysInterface;
    SDL_Log("player last stand %s at %d: health %.3f kills %.0f multiplier %.3f locked %d", what,
            sys ? int(sys->m_FrameTime.secs) : 0, double(m_fHealth), double(m_aDeathSequenceTuning[kTuneKills]),
            sys ? double(sys->Get_TimeMultiplier()) : 1.0, sys ? int(sys->m_nTimeMultiplierLock) : 0);
}

void ZTesker3::TraceContextAction(int32_t kind, ZAction* action)
{
    if (!EnvSwitchOn("KELVANE_TRACE_PLAYER"))
        return;
    ZGEOM* on = action ? action->m_pGeom : nullptr;
    SDL_Log("player context %d type %d on %s at %d", int(kind), action ? int(action->m_eType) : -1,
            on && on->GetName() ? on->GetName() : "-",
            g_pSysInterface ? int(g_pSysInterface->m_FrameTime.secs) : 0);
}
