/*
 * Plays three kinds of scripted player scene: the syringe used on the agent, a bomb set down at
 * its spot and the jump to a balcony. Execute checks what the scene needs, sets m_bExecuted, takes
 * the controls away and starts the animation with one callback; where there is a target it also
 * gives that animation a destination matrix and position. The callback returns false in each
 * scene, and only the bomb does its work there. Terminate gives back what Execute took, and
 * because it first tests m_bExecuted, a refused start or a second call changes nothing.
 */
#include "game/player/actions/teskeragentactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The frame at which the single callback falls, one for each scene. The animation put in m_pAnim
// has to run that far for the callback to come.
constexpr float kSedateFrame = 280.0f;
constexpr float kReviveFrame = 210.0f;
// Standing points in the agent's own frame, x, y, z, made into world points by GetRootPoint. Both
// are level with his root and a little over 80 away from it: 83.7 for the sedation and 80.6 for
// the revival.
constexpr float kSedateStand[3] = {17.0f, 0.0f, -82.0f};
constexpr float kReviveStand[3] = {70.0f, 0.0f, 40.0f};

}  // namespace

// ---- the agent ----

ZTeskerAgentSyringeAction::ZTeskerAgentSyringeAction(uint32_t id, bool revive) : ZTeskerAction(id), m_bRevive(revive)
{
}

// Goes through the whole inventory without stopping at a match, so with two syringes the later one
// wins. The template's name only has to contain kSyringe, in upper or lower case. Entries whose
// ref no longer resolves, that are no weapons or that have no template name are passed over.
ZItem* ZTeskerAgentSyringeAction::LookForSyringe()
{
    REFTAB* list = m_pPlayer ? m_pPlayer->InventoryList() : nullptr;
    ZItem* found = nullptr;
    for (int i = 0; list && i < list->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(list->GetRefNr(i)));
        if (!geom || !geom->IsA<ZTK3ItemWeapon>())
            continue;
        auto* item = static_cast<ZItem*>(geom);
        ZItemTemplate* t = item->GetItemTemplate();
        const char* name = t ? t->GetName() : nullptr;
        if (name && SDL_strcasestr(name, kSyringe))
            found = item;
    }
    return found;
}

// Fills the world position and the facing for the player. The z row is the unit vector from the
// agent's root to the standing point, so it points away from him. For the sedation, with the agent
// unturned, (17, 0, -82) divided by 83.7 gives about (0.20, 0, -0.98). Needs m_pAgent, which
// Execute has checked.
void ZTeskerAgentSyringeAction::CalcTeskerPosAndOrientation(float* matrix, float* position)
{
    const float* stand = m_bRevive ? kReviveStand : kSedateStand;
    // A zero offset put through GetRootPoint yields the agent's root itself, the starting point of
    // the direction below.
    float root[3] = {0.0f, 0.0f, 0.0f};
    m_pAgent->GetRootPoint(root);
    position[0] = stand[0];
    position[1] = stand[1];
    position[2] = stand[2];
    m_pAgent->GetRootPoint(position);
    float d[3] = {position[0] - root[0], position[1] - root[1], position[2] - root[2]};
    vnorm(d);
    if (m_bRevive) {
        createmat(matrix, d, nullptr);
        return;
    }
    // The sedation builds its rows by hand: the world's up as the y row, and x as the unit vector
    // perpendicular to up and d.
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float x[3];
    vcross(x, up, d);
    vnorm(x);
    TeskerObjectTools::MatFromRows(matrix, x, up, d);
}

bool ZTeskerAgentSyringeAction::Execute()
{
    // Without the agent, the animation or a syringe the scene cannot play: nothing changes.
    if (!m_pPlayer || !m_pAgent || !m_pAnim)
        return false;
    // A syringe set beforehand is kept; the inventory is searched only when there is none.
    if (!m_pSyringe)
        m_pSyringe = LookForSyringe();
    if (!m_pSyringe)
        return false;
    // From here on Terminate has something to undo, so nothing below this line may refuse the
    // start.
    m_bExecuted = true;
    m_pPlayer->DisableControls(0);
    m_pPlayer->DisableCollision();
    m_pCurrentAnim = m_pPlayer->ActivateAnim(m_pAnim, 1);
    AddCallBack(m_bRevive ? kReviveFrame : kSedateFrame, 1);
    m_pPlayer->AttachItemToRightHand(m_pSyringe);
    m_pSyringe->SetState(IS_SHOW, nullptr);
    float matrix[9], position[3];
    CalcTeskerPosAndOrientation(matrix, position);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 10.0f);
    m_pAgent->SendCommand(m_bRevive ? ZTeskerReviveCIAAgent::kMsgStartWakeup : ZTeskerSedateCIAAgent::kMsgStartSedating,
                          nullptr, nullptr);
    // Zero serves as the injecting time and as the starting move pool weight of both figures, so
    // the player and the agent begin the scene with the same weight.
    m_pPlayer->m_fInjectingTime = 0.0f;
    m_pPlayer->m_bInjecting = true;
    m_pPlayer->SetMovePoolWeight(m_pPlayer->m_fInjectingTime);
    m_pAgent->SetMovePoolWeight(m_pPlayer->m_fInjectingTime);
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    return true;
}

void ZTeskerAgentSyringeAction::Terminate()
{
    if (!m_pPlayer || !m_bExecuted)
        return;
    m_bExecuted = false;
    // Also runs when the scene is cut short. The syringe leaves the right hand only if it is still
    // the item held there, but it goes back to the inventory and is hidden in either case.
    if (m_pSyringe) {
        if (m_pPlayer->GetRHandItem() == m_pSyringe)
            m_pPlayer->DetachItemFromRightHand(m_pSyringe);
        m_pPlayer->AddItemToInventory(m_pSyringe->GetRef());
        m_pSyringe->SetState(IS_HIDE, nullptr);
    }
    m_pPlayer->m_bInjecting = false;
    m_pPlayer->m_fInjectingTime = 0.0f;
    m_pPlayer->EnableControls();
    m_pPlayer->EnableCollision();
    // Only the revival gives the agent his weight back. After a sedation it stays as the scene
    // left it, while the player's is restored both times.
    if (m_bRevive && m_pAgent)
        m_pAgent->SetMovePoolWeight(1.0f);
    m_pPlayer->SetMovePoolWeight(1.0f);
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
}

// ---- the bomb ----

ZTeskerActionPlaceBomb::ZTeskerActionPlaceBomb(uint32_t id) : ZTeskerAction(id), m_pTesker(m_pPlayer) {}

// m_pDestination is where the player is lined up, m_pPlacement where the bomb ends up. Either may
// be null: without the first he plays the animation where he stands, without the second the bomb
// stays where the drop put it.
bool ZTeskerActionPlaceBomb::Execute()
{
    if (!m_pTesker || !m_pBomb || !m_pAnim)
        return false;
    m_bExecuted = true;
    m_pTesker->DisableControls(0);
    // 0x8001 is the ordinary flag 1 with 0x8000 added for the mirrored version.
    m_pCurrentAnim = m_pTesker->ActivateAnim(m_pAnim, m_bMirrored ? 0x8001u : 1u);
    AddCallBack(float(m_iCallBackFrame), 1);
    if (m_pDestination) {
        float matrix[9], position[3] = {0.0f, 0.0f, 0.0f};
        m_pDestination->GetRootTM(matrix, position);
        // Only the matrix from GetRootTM is kept; the position is reset to the local origin and
        // worked out again by GetRootPoint.
        position[0] = position[1] = position[2] = 0.0f;
        m_pDestination->GetRootPoint(position);
        m_pTesker->SetActiveAnimDestination(matrix, position, 20.0f);
    }
    return true;
}

// Takes the bomb from the hands, drops it, reports it and then moves it to its exact place.
void ZTeskerActionPlaceBomb::PlaceNow()
{
    ZItem* bomb = m_pBomb;
    if (!m_pTesker || !bomb)
        return;
    // Cleared before anything else happens, so a second call finds no bomb and cannot drop or
    // report it twice.
    m_pBomb = nullptr;
    // A bomb that is not in the right hand is taken to be in the left one.
    if (m_pTesker->GetRHandItem() == bomb)
        m_pTesker->SlipRHandItem();
    else
        m_pTesker->SlipLHandItem();
    m_pTesker->PerformDrop(bomb, false, false);
    m_pTesker->OnReleaseItemFromHands(bomb);
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->OnBombPlaced(bomb);
    if (ZOSD* osd = ZOSD::Instance())
        osd->ActionDropItem(bomb);
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->OnTeskerPlacedBomb();
    // Has to follow PerformDrop, since it replaces the position and rotation the bomb has after
    // the drop.
    if (m_pPlacement) {
        float matrix[9], position[3] = {0.0f, 0.0f, 0.0f};
        m_pPlacement->GetRootTM(matrix, position);
        position[0] = position[1] = position[2] = 0.0f;
        m_pPlacement->GetRootPoint(position);
        bomb->SetRootTM(matrix, position);
    }
    bomb->EnablePickup(m_bEnablePickup);
    // The bomb remembers its spot: picked up again, the spot offers its action once more.
    if (bomb->IsA<ZTK3ItemBomb>())
        static_cast<ZTK3ItemBomb*>(bomb)->m_rPlacedOn = ZGEOMREF(m_pDestination ? m_pDestination->GetRef() : 0);
}

bool ZTeskerActionPlaceBomb::CallBack()
{
    PlaceNow();
    return false;
}

// Does not place the bomb: if the action ends before its callback, m_pBomb is still set and
// nothing has been dropped.
void ZTeskerActionPlaceBomb::Terminate()
{
    if (!m_pTesker || !m_bExecuted)
        return;
    m_bExecuted = false;
    m_pTesker->EnableControls();
    m_pTesker->LinkActionEnd();
}

// ---- the balcony ----

ZTeskerActionBalconyJump::ZTeskerActionBalconyJump(uint32_t id) : ZTeskerAction(id), m_pTesker(m_pPlayer)
{
    // May leave m_pAnim null, in which case Execute refuses to start.
    if (m_pTesker)
        m_pAnim = m_pTesker->Anim("/Hero_Generic/JumpBalcony");
}

bool ZTeskerActionBalconyJump::Execute()
{
    if (!m_pTesker || !m_pAnim || (!m_pTarget && !m_bInPlace))
        return false;
    m_bExecuted = true;
    m_pTesker->DisableControls(0);
    m_pTesker->DisableCollision();
    // Frames count from 0, so an animation of 40 frames has its last one, and the callback, at 39.
    const float last = float(m_pAnim->m_sFrames - 1);
    if (!m_pTarget) {
        // No balcony: the jump's animation moves the player on its own, aligned to nothing.
        m_pCurrentAnim = m_pTesker->ActivateAnimSegment(m_pAnim, 1, 0.0f, last, 1.0f);
        AddCallBack(last, 1);
        return true;
    }
    float matrix[9], root[3];
    m_pTarget->GetRootTM(matrix, root);
    root[0] = root[1] = root[2] = 0.0f;
    m_pTarget->GetRootPoint(root);
    // A segment relative to the target point, not an end point. From (500, 300, 200) it runs to
    // (500, 200, 201); a floor met at height 240 gives a landing at (500, 240, 200.6).
    const float down[3] = {0.0f, -100.0f, 1.0f};
    if (!TeskerObjectTools::WorldLineHit(root, down, 16, -1, m_vLanding))
        for (int k = 0; k < 3; ++k)
            m_vLanding[k] = root[k];
    m_pCurrentAnim = m_pTesker->ActivateAnimSegment(m_pAnim, 1, 0.0f, last, 1.0f);
    AddCallBack(last, 1);
    m_pTesker->SetActiveAnimDestination(matrix, m_vLanding, 0.0f);
    return true;
}

// Controls and collision come back together, for the aimed jump as well as the one in place.
void ZTeskerActionBalconyJump::Terminate()
{
    if (!m_pTesker || !m_bExecuted)
        return;
    m_bExecuted = false;
    m_pTesker->EnableControls();
    m_pTesker->EnableCollision();
}
