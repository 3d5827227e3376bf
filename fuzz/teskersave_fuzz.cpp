// The player's saved game on arbitrary bytes; the first byte picks the road. 0: patches
// (offset high, offset low, value) of the saved game of a small scene whose player has its
// members set and seven hand actions and a lock pick in its queue, the first running; 1: the rest is the queue's
// own saved record, read by the player's queue; 2: as 0 for an armed player near death (low
// health and adrenaline, fire held and a shot waiting, the in-game death queued), who then runs
// his last stand, the adrenaline drain and the weapons' input each frame; 3: as 0 for a player
// who carries things: a pistol in the right hand, a briefcase holding a second weapon in the
// left, a bottle and a knife in the inventory and two armed bombs waiting for the trigger, whose
// inventory, hands, armed bombs and case then answer and count down; 4: as 0 in a context
// scene, action objects around the player (a door's, a closet's, a generic one, a body drop and
// an out-of-table type, and an item's pick-up), whose loaded actions are scored, checked and
// offered by the context control. Loaded over a fresh scene, the player must keep
// its counts within their arrays, its zones valid and its queue bounded, run its queue and its
// visibility words, and give every action's pool memory back; its movement speed, turn-to-walk
// angle and ground movement state stay valid and run a frame of the body control. The saved
// scene holds a fall under way, a guide to a position, a kill line-up half way and a reload
// behind a human shield: each reads back within its values and runs a frame. The table state
// (lying on road 2, getting up on road 0) runs on a stand-in table and is told to get up on the
// second frame.
#include "engine/foundation/packed.h"
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zstream.h"
#include "fuzz/scenefuzzsupport.h"
#include "engine/events/action.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/messageresolver.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zitem.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/actions/teskeractionpicklock.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/movement/tk3movementclimbwall.h"
#include "game/player/movement/tk3movementfall.h"
#include "game/player/movement/tk3movementguided.h"
#include "game/player/movement/tk3movementhugwall.h"
#include "game/player/movement/tk3movementhumanshield.h"
#include "game/player/movement/tk3movementclimbdrainpipe.h"
#include "game/player/movement/tk3movementclimbladder.h"
#include "game/player/movement/tk3movementclimbwindow.h"
#include "game/player/movement/tk3movementjumpbalcony.h"
#include "game/player/movement/tk3movementontable.h"
#include "game/player/movement/tk3movementscalewall.h"
#include "game/player/movement/tk3movementkilllineup.h"
#include "game/player/movement/tk3movementprimary.h"
#include "game/player/tesker3.h"
#include "game/player/timemulteffect.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void QuietTeskerLog(void*, int, SDL_LogPriority, const char*) {}

struct STeskerScene : kvnfuzz::SFuzzScene {
    // `carrying`: the player's inventory routine and the things he may carry, in the same order
    // in every scene, so that a saved game's refs name them again.
    explicit STeskerScene(bool carrying = false, bool context = false)
        : kvnfuzz::SFuzzScene(kvnfuzz::kFuzzSlots + (carrying || context ? 24 : 0))
    {
        // The message names resolved in this scene's database, as a loaded scene has them (the
        // actions answer their lists).
        ZMessageResolver::GetResolvers()->ResolveAll();
        auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Hero", ZGROUP::m_OldClassInfo.m_lKey, false));
        ZGEOM* geom = group ? group->CreateGeom("Player", ZTesker3::kClass, false) : nullptr;
        if (!geom || !geom->IsA<ZTesker3>())
            return;
        m_rGroup = group->GetRef();
        m_rPlayer = geom->GetRef();
        auto* player = static_cast<ZTesker3*>(geom);
        player->CreateMovements();
        player->CreateActionDispatcher();
        if (carrying || context)
            MakeCarried(*group, *player);
        if (context)
            MakeActionObjects();
    }
    // Objects with one action each around the player, ahead of him within a few metres.
    void MakeActionObjects()
    {
        const struct {
            const char* name;
            EActionType type;
            float x, z;
        } objects[] = {{"Door", AT_OPERATEDOOR, 0.0f, -90.0f},   {"Closet", AT_HIDECLOSET, 40.0f, -60.0f},
                       {"Lever", AT_GENERIC, -30.0f, -40.0f},    {"Drop", AT_DROPBODY, 0.0f, -30.0f},
                       {"Odd", EActionType(0x7FFF), 10.0f, -20.0f}};
        int i = 0;
        for (const auto& o : objects) {
            ZGEOM* geom = m_pRoot->CreateGeom(o.name, 0x200002u, false);
            if (!geom)
                continue;
            const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {o.x, 0.0f, o.z};
            geom->SetRootTM(m, at);
            // Set up as the scene's load sets up its events, and in range.
            if (ZAction* action = ZAction::AddAction(geom, o.name, o.name, o.type, 0, geom->GetRef(), 1 + i, 0)) {
                action->Init();
                action->m_eStatus = ZEventBase::eStatusRunning;
                action->m_lFlags = 0;
            }
            m_arActionObjects[i++] = geom->GetRef();
        }
        if (ZItem* bottle = Carried(kBottle)) {
            const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {0.0f, 60.0f, -40.0f};
            bottle->SetRootTM(m, at);
            bottle->InitPickup();
            if (ZAction* pickup = bottle->GetAction(0)) {
                pickup->Init();
                pickup->m_eStatus = ZEventBase::eStatusRunning;
                pickup->m_lFlags = 0;
            }
            m_arActionObjects[i++] = bottle->GetRef();
        }
    }
    void MakeCarried(ZGROUP& group, ZTesker3& player)
    {
        player.Init2();
        auto make = [&](ZItemTemplate* t) -> ZItem* {
            if (!t)
                return nullptr;
            t->m_pBaseGeom->MakeInactive();
            t->SetItemHands(IH_ONEHANDED);
            ZItem* item = t->CreateItem(&group, 'ITEM', false, false);
            return item;
        };
        auto weapon = [&](const char* kind) {
            return make(static_cast<ZItemTemplate*>(group.CreateGeom(kind, ZTK3ItemTemplateWeapon::kClass, false)));
        };
        ZItem* made[kCarried] = {};
        made[kPistol] = weapon("Custom_Pistol");
        made[kKnife] = weapon("CC_Knife_01");
        made[kCased] = weapon("Custom_SMG");
        made[kBottle] =
            make(static_cast<ZItemTemplate*>(group.CreateGeom("Food_BottleEmpty_01", ZTK3ItemTemplate::kClass, false)));
        made[kCase] = make(static_cast<ZItemTemplate*>(
            group.CreateGeom("Container_Briefcase_01", ZTK3ItemTemplateContainer::kClass, false)));
        auto* bombs = static_cast<ZTK3ItemTemplateBomb*>(
            group.CreateGeom("Equip_Bomb_01", ZTK3ItemTemplateBomb::kClass, false));
        if (bombs) {
            bombs->m_fDamage = 100.0f;
            bombs->m_fInnerRadius = 200.0f;
            bombs->m_fOuterRadius = 600.0f;
            bombs->m_fDelay = 1.0f;
        }
        made[kBombA] = make(bombs);
        made[kBombB] = make(bombs);
        for (int i = 0; i < kCarried; ++i)
            m_arCarried[i] = made[i] ? made[i]->GetRef() : 0;
    }
    // A carried thing by its ref (a loaded game may have put anything there): null unless it is
    // a live item.
    ZItem* Carried(int which) const
    {
        ZGEOM* geom = m_arCarried[which] ? ZGEOM::RefToPtr(m_arCarried[which]) : nullptr;
        return geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
    }
    ~STeskerScene()
    {
        if (ZGEOM* group = ZGEOM::RefToPtr(m_rGroup))
            group->Delete();
    }
    ZTesker3* Player() const
    {
        ZGEOM* geom = ZGEOM::RefToPtr(m_rPlayer);
        return geom && geom->IsA<ZTesker3>() ? static_cast<ZTesker3*>(geom) : nullptr;
    }
    unsigned long m_rGroup = 0;
    unsigned long m_rPlayer = 0;
    enum { kPistol, kKnife, kCased, kBottle, kCase, kBombA, kBombB, kCarried };
    unsigned long m_arCarried[kCarried] = {};
    unsigned long m_arActionObjects[8] = {};
};

// Carrying: the pistol in the right hand, the case with the second weapon in the left, the
// bottle and the knife in the inventory, both bombs armed.
void MarkCarrying(ZTesker3& p, STeskerScene& s)
{
    for (int which : {int(STeskerScene::kBottle), int(STeskerScene::kKnife)})
        if (ZItem* item = s.Carried(which))
            p.AddItemToInventory(item->GetRef());
    if (ZItem* pistol = s.Carried(STeskerScene::kPistol)) {
        p.AddItemToInventory(pistol->GetRef());
        p.AttachRHandItem(pistol->GetRef());
    }
    if (ZItem* suitcase = s.Carried(STeskerScene::kCase); suitcase && suitcase->IsA<ZItemContainer>()) {
        if (ZItem* cased = s.Carried(STeskerScene::kCased))
            static_cast<ZItemContainer*>(suitcase)->InsertItem(cased->GetRef(), true);
        p.AddItemToInventory(suitcase->GetRef());
        p.AttachLHandItem(suitcase->GetRef());
    }
    for (int which : {int(STeskerScene::kBombA), int(STeskerScene::kBombB)})
        if (ZItem* bomb = s.Carried(which); bomb && bomb->IsA<ZTK3ItemBomb>()) {
            static_cast<ZTK3ItemBomb*>(bomb)->Arm();
            p.ArmBomb(static_cast<ZTK3ItemBomb*>(bomb));
        }
}

// What he carries answers after the load: the inventory's look-ups and cycle, the hands, the
// armed bombs (each a live bomb) and the case's contents; the bombs count down.
void RunCarrying(ZTesker3& p, STeskerScene& s)
{
    for (int i = 0; i < p.m_aCarriedBombs.Count(); ++i) {
        ZTK3ItemBomb* bomb = p.m_aCarriedBombs[i];
        if (bomb && ZGEOM::RefToPtr(bomb->GetRef()) != bomb)
            std::abort();
    }
    if (REFTAB* list = p.InventoryList())
        for (int i = 0; i < list->Count(); ++i)
            (void)ZGEOM::RefToPtr((*list)[i]);
    for (int kind = 0; kind < 321; kind += 7)
        p.GetItemInInventory(ETK3ItemType(kind));
    p.IsDualWeaponsEquipped();
    p.IsThereAnyPlantedBomb();
    if (ZItem* suitcase = s.Carried(STeskerScene::kCase); suitcase && suitcase->IsA<ZItemContainer>()) {
        auto* container = static_cast<ZItemContainer*>(suitcase);
        if (REFTAB* inside = container->GetContainedItems())
            for (int i = 0; i < inside->Count(); ++i)
                (void)ZGEOM::RefToPtr((*inside)[i]);
        if (ZItem* knife = s.Carried(STeskerScene::kKnife))
            container->CanContainItem(knife);
    }
    p.CycleInventoryStep();
    for (int frame = 0; frame < 4; ++frame) {
        if (g_pSysInterface)
            static_cast<kvntest::TestSysInterface*>(g_pSysInterface)->SetTime(2048 + frame * 512);
        for (int which : {int(STeskerScene::kBombA), int(STeskerScene::kBombB)})
            if (ZItem* bomb = s.Carried(which))
                bomb->ClassFrameUpdate();
    }
}

void Mark(ZTesker3& p)
{
    p.m_iStatus = 0x820;
    p.m_cAccessoryCount = 2;
    p.m_aDualWeaponSets.m_iCount = 1;
    p.m_aCarriedBombs.m_iCount = 1;
    p.m_eRoomZone = 4;
    p.m_eCustomZone = 16;
    p.m_bChangingClothes = p.m_bClimbingHatch = true;
    p.m_fCutSeqTime = 2.0f;
    p.m_iProjectilesInMagazine = 7;
    p.m_pTimeMultEffect->m_bActive = true;
    // The movement control's fields and the ground movement's state.
    p.m_bDisableMovement = 1;
    p.m_fMovementSpeedPrc = 0.75f;
    p.m_bStrafeModeActive = 1;
    p.m_bNoTurnStrafeMode = 1;
    p.m_bForceFaceCamera = 1;
    p.m_fTurnToWalkAngle = 0.5f;
    if (ZTK3MovementPrimaryMove* primary = p.PrimaryMove()) {
        primary->m_eSpecialMove = ZTK3MovementPrimaryMove::kRunStop;
        primary->m_bMirror = 1;
        primary->m_fBank = 0.25f;
    }
    // The guided states: a fall under way and a guide to a position.
    if (auto* fall = dynamic_cast<ZTK3MovementFall*>(p.GetMovement(ZTesker3::kMoveFall))) {
        fall->m_bActive = fall->m_bFalling = true;
        fall->m_fHighestPoint = 520.0f;
        fall->m_fDamageFactor = 0.5f;
        fall->m_eLanding = ZTK3MovementFall::kLandSoft;
    }
    // Leaning back on a wall, and dropping off a ledge's end.
    if (auto* climb = dynamic_cast<ZTK3MovementClimbWall*>(p.GetMovement(ZTesker3::kMoveClimbWall))) {
        climb->m_eClimbStatus = ZTK3MovementClimbWall::kClimbLean;
        climb->m_eMovementStatus = ZTK3MovementClimbWall::kMoveLeftDown;
        climb->m_vGuidePos[1] = 120.0f;
    }
    if (auto* hug = dynamic_cast<ZTK3MovementHugWall*>(p.GetMovement(ZTesker3::kMoveHugWall))) {
        hug->m_eStatus = ZTK3MovementHugWall::kHugOffMin;
        hug->m_fDropOffThreshold = 0.45f;
        hug->m_bShortDropOff = true;
    }
    // Turning round into a window from a ledge, and scaling a wall.
    if (auto* window = dynamic_cast<ZTK3MovementClimbThroughWindow*>(p.GetMovement(ZTesker3::kMoveClimbWindow)))
        window->m_eStatus = ZTK3MovementClimbThroughWindow::kWindowTurn;
    if (auto* wall = dynamic_cast<ZTK3MovementScaleWall*>(p.GetMovement(ZTesker3::kMoveScaleWall)))
        wall->m_eStatus = ZTK3MovementScaleWall::kScaling;
    // Climbing down a ladder between two rungs, mounting a pipe from below.
    if (auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(p.GetMovement(ZTesker3::kMoveLadder))) {
        ladder->m_eStatus = ZTK3MovementClimbVerticalLine::kLineDown;
        ladder->m_iRungStep = 1;
        ladder->m_fClimbPrc = 0.5f;
    }
    if (auto* pipe = dynamic_cast<ZTK3MovementClimbDrainPipe*>(p.GetMovement(ZTesker3::kMoveDrainPipe))) {
        pipe->m_eStatus = ZTK3MovementClimbVerticalLine::kLineMountBelow;
        pipe->m_vOffset[2] = 20.0f;
    }
    // Half way through a balcony jump begun in first person, the camera watching from the far side.
    if (auto* balcony = dynamic_cast<ZTK3MovementJumpBalcony*>(p.GetMovement(ZTesker3::kMoveJumpBalcony))) {
        balcony->m_ePhase = ZTK3MovementJumpBalcony::kPhaseFar;
        balcony->m_bFirstPersonAtStart = true;
        balcony->m_fContactPrc = 0.3f;
    }
    // Reloading behind a human shield, the reload camera pushed.
    if (ZTK3MovementHumanShield* shield = p.GetMovementHumanShield()) {
        shield->m_eStatus = ZTK3MovementHumanShield::kReloading;
        shield->m_bReloadCameraPushed = shield->m_bVictimHeld = true;
        shield->m_fVictimAmbientPrc = 0.5f;
        shield->m_fSecondPrc = 0.25f;
    }
    // Getting up from the table, a human shield to follow.
    if (auto* table = dynamic_cast<ZTK3MovementOnTable*>(p.GetMovement(ZTesker3::kMoveOnTable))) {
        table->m_iLevelCheck = ZTK3MovementOnTable::kLevelTable;
        table->m_bGettingUp = table->m_bHumanShieldAfter = true;
    }
    if (auto* to = dynamic_cast<ZTK3MovementGuideToMatPos*>(p.GetMovement(ZTesker3::kMoveGuideToMatPos))) {
        to->m_bGuideActive = true;
        to->m_bUseSphereColi = true;
        to->m_vTo[0] = 40.0f;
        to->m_vTo[2] = -25.0f;
    }
    // A quick strangle half way, its victim the player's own group (no actor: the line-up ends
    // without it).
    if (ZTK3MovementKillTargetAnimLineup* lineup = p.KillLineup()) {
        lineup->m_bActive = lineup->m_bRagdollPending = true;
        lineup->m_eKillType = ZTK3MovementKillTargetAnimLineup::kQuickStrangle;
        lineup->m_rVictim = p.ParentGroup() ? p.ParentGroup()->GetRef() : 0;
        lineup->m_fProgress = 0.4f;
        lineup->m_tQuickKillStart = TIMETYPE(1000);
        lineup->m_tQuickKillEnd = TIMETYPE(1200);
        lineup->m_iActiveAnimSequenceId = 7;
        lineup->m_bAlign = lineup->m_bMoveVictim = true;
    }
    // The game's hand actions: the drops and the swap, a pick-up, a right-hand reload and a
    // chamber saved with their fields, a left-hand reload by its id alone.
    for (uint32_t id : {9u, 10u, 11u, 4u, 13u, 12u, 14u})
        p.RunLnkAction(p.CreateLnkAction(id));
    // Behind them a lock pick, saved with the pick in progress (its door, phase and start).
    if (auto* pick = static_cast<ZTeskerActionPickLock*>(p.CreateLnkAction(ZTeskerActionPickLock::kId))) {
        pick->m_ePhase = ZTeskerActionPickLock::kPicking;
        pick->m_tPhaseStart = TIMETYPE(2048);
        pick->m_bArrived = true;
        p.RunLnkAction(pick);
    }
    if (ZLnkActionQueue* queue = p.ActionQueue(); queue && queue->Count() > 0)
        queue->m_pCurrent = queue->Entry(0);
}

// Armed and dying: the weapons control's saved fields, little health with adrenaline, and the
// in-game death behind the hand actions (its id is read past on loading).
void MarkArmedDying(ZTesker3& p)
{
    p.m_lFlags = uint16_t(p.m_lFlags | ZTK3WeaponsControl::kFireHeld | ZTK3WeaponsControl::kFireLock |
                          ZTK3WeaponsControl::kFireTargetCallBackWait);
    p.m_ttLastAttackTime = TIMETYPE(3000);
    p.m_iNumberOfAmmoClips = 2;
    p.m_iPrevProjectilesInMagazine = 8;
    p.m_iNrAmmoProjectiles = 16;
    p.m_fTargetDistance = 420.0f;
    p.m_fHealth = 0.5f;
    p.m_fAdrenaline = 4.0f;
    p.m_fAdrenalineDelay = 0.05f;
    p.m_tNoDamageUntil = TIMETYPE(4096);
    p.StartActionDieSequenceIngame(true);
    // Climbing through a window.
    if (auto* window = dynamic_cast<ZTK3MovementClimbThroughWindow*>(p.GetMovement(ZTesker3::kMoveClimbWindow)))
        window->m_eStatus = ZTK3MovementClimbThroughWindow::kWindowClimb;
    // Leaning back on a ladder, taking a pipe from a roof.
    if (auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(p.GetMovement(ZTesker3::kMoveLadder)))
        ladder->m_eStatus = ZTK3MovementClimbVerticalLine::kLineLean;
    if (auto* pipe = dynamic_cast<ZTK3MovementClimbDrainPipe*>(p.GetMovement(ZTesker3::kMoveDrainPipe))) {
        pipe->m_eStatus = ZTK3MovementClimbVerticalLine::kLineMountAbove;
        pipe->m_bLedgeDismount = true;
    }
    // Still lying on the table, not yet seen.
    if (auto* table = dynamic_cast<ZTK3MovementOnTable*>(p.GetMovement(ZTesker3::kMoveOnTable))) {
        table->m_iLevelCheck = ZTK3MovementOnTable::kLevelTable;
        table->m_bGettingUp = table->m_bHumanShieldAfter = table->m_bMadeVisible = false;
    }
}

void Check(ZTesker3& p)
{
    // The last stand holds the time multiplier's lock only while it runs.
    if (p.m_bDeathSequenceTimeLocked && !p.m_bDeathSequence)
        std::abort();
    if (p.m_cAccessoryCount < 0 || p.m_cAccessoryCount > 3)
        std::abort();
    if (p.m_aDualWeaponSets.m_iCount < 0 || p.m_aDualWeaponSets.m_iCount > 10)
        std::abort();
    if (p.m_aCarriedBombs.m_iCount < 0 || p.m_aCarriedBombs.m_iCount > 3)
        std::abort();
    if (p.m_eRoomZone < 0 || p.m_eCustomZone < 0 || p.GetCurrentZone() < 1)
        std::abort();
    if (!(p.m_fMovementSpeedPrc >= 0.0f && p.m_fMovementSpeedPrc <= 1.0f) || !std::isfinite(p.m_fTurnToWalkAngle))
        std::abort();
    if (ZTK3MovementPrimaryMove* primary = p.PrimaryMove();
        primary && (primary->m_eSpecialMove < 0 || primary->m_eSpecialMove >= ZTK3MovementPrimaryMove::kSpecials))
        std::abort();
    if (auto* fall = dynamic_cast<ZTK3MovementFall*>(p.GetMovement(ZTesker3::kMoveFall));
        fall && (fall->m_eLanding < ZTK3MovementFall::kLandHard || fall->m_eLanding > ZTK3MovementFall::kLandDeath))
        std::abort();
    // Climbing and hugging sub-states read back are known ones, the drop-off threshold a fraction.
    if (auto* climb = dynamic_cast<ZTK3MovementClimbWall*>(p.GetMovement(ZTesker3::kMoveClimbWall))) {
        const int32_t s = climb->m_eClimbStatus;
        if (s != 0 && s != 5 && (s < 9 || s > 13))
            std::abort();
        if (climb->m_eMovementStatus < 0 || climb->m_eMovementStatus > 8)
            std::abort();
    }
    if (auto* hug = dynamic_cast<ZTK3MovementHugWall*>(p.GetMovement(ZTesker3::kMoveHugWall))) {
        const int32_t s = hug->m_eStatus;
        if ((s != 0 && s != 1 && (s < 5 || s > 9)) || !(hug->m_fDropOffThreshold > 0.0f && hug->m_fDropOffThreshold <= 1.0f))
            std::abort();
    }
    if (auto* window = dynamic_cast<ZTK3MovementClimbThroughWindow*>(p.GetMovement(ZTesker3::kMoveClimbWindow));
        window && (window->m_eStatus < 0 || window->m_eStatus > 3))
        std::abort();
    if (auto* wall = dynamic_cast<ZTK3MovementScaleWall*>(p.GetMovement(ZTesker3::kMoveScaleWall));
        wall && wall->m_eStatus != 0 && wall->m_eStatus != 1)
        std::abort();
    for (unsigned id : {unsigned(ZTesker3::kMoveLadder), unsigned(ZTesker3::kMoveDrainPipe)})
        if (auto* line = dynamic_cast<ZTK3MovementClimbVerticalLine*>(p.GetMovement(id));
            line && (line->m_eStatus < 0 || line->m_eStatus > 9 || line->m_eStatus == 3 ||
                     !std::isfinite(line->m_fClimbPrc)))
            std::abort();
    if (auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(p.GetMovement(ZTesker3::kMoveLadder));
        ladder && ladder->m_iRungStep != 0 && ladder->m_iRungStep != 1)
        std::abort();
    // The table's level check is a known one and its progress a fraction.
    if (auto* table = dynamic_cast<ZTK3MovementOnTable*>(p.GetMovement(ZTesker3::kMoveOnTable));
        table && ((table->m_iLevelCheck != ZTK3MovementOnTable::kLevelUntested &&
                   table->m_iLevelCheck != ZTK3MovementOnTable::kLevelOther &&
                   table->m_iLevelCheck != ZTK3MovementOnTable::kLevelTable) ||
                  !(table->m_fAnimPrc >= 0.0f && table->m_fAnimPrc <= 1.0f)))
        std::abort();
    // The shield reads back a known sub-state, an ambient progress within its animation and no
    // camera push it did not make itself.
    if (ZTK3MovementHumanShield* shield = p.GetMovementHumanShield()) {
        const int32_t s = shield->m_eStatus;
        if ((s != 0 && (s < 7 || s > 9)) || !(shield->m_fVictimAmbientPrc >= 0.0f && shield->m_fVictimAmbientPrc < 1.0f) ||
            !std::isfinite(shield->m_fSecondPrc) || shield->m_bReloadCameraPushed)
            std::abort();
    }
    // A guide-to-position animation read back is one a layer plays, or none.
    if (auto* to = dynamic_cast<ZTK3MovementGuideToMatPos*>(p.GetMovement(ZTesker3::kMoveGuideToMatPos));
        to && to->m_pGuideAnim && to->GuideAnimLayer() < 0)
        std::abort();
    // The kill line-up reads back a known kind and a progress within its animation.
    if (ZTK3MovementKillTargetAnimLineup* lineup = p.KillLineup();
        lineup && (lineup->m_eKillType < ZTK3MovementKillTargetAnimLineup::kStandard ||
                   lineup->m_eKillType > ZTK3MovementKillTargetAnimLineup::kSeated ||
                   !(lineup->m_fProgress >= 0.0f && lineup->m_fProgress <= 1.0f)))
        std::abort();
    ZLnkActionQueue* queue = p.ActionQueue();
    if (queue && unsigned(queue->Count()) > ZLnkActionQueue::kMaxSavedActions)
        std::abort();
    if (queue && queue->m_pCurrent && queue->Entry(0) != queue->m_pCurrent)
        std::abort();
}

void Run(ZTesker3& p)
{
    // The player's own group stands in for the table, so a loaded table state holds him.
    ZTK3MovementOnTable* table = dynamic_cast<ZTK3MovementOnTable*>(p.GetMovement(ZTesker3::kMoveOnTable));
    if (g_pEngineData && p.ParentGroup())
        g_pEngineData->GetSceneCom()->SetVal("M13Table", int(p.ParentGroup()->GetRef()), eCOMTypeGRef);
    for (int frame = 0; frame < 3; ++frame) {
        // The level lets him get up after his first frame.
        if (table && frame == 1)
            table->StartGetUp();
        p.UpdateCurrentLnkAction();
        p.UpdateObjectVisibleFlags();
        p.m_pTimeMultEffect->Update();
        p.UpdateDeathSequence();
        p.UpdateAdrenaline();
        p.ControlWeaponUse();
        // The loaded movement state runs one frame of the body control and the ground movement.
        p.ControlBody();
        if (ZTK3MovementPrimaryMove* primary = p.PrimaryMove()) {
            primary->WantControl(nullptr, nullptr, nullptr);
            Animation::Header* header = nullptr;
            int variant = 0;
            const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {};
            primary->GetActiveAnim(&header, m, pos, m, pos, variant);
        }
        // The loaded guided states answer and move once.
        for (unsigned id : {unsigned(ZTesker3::kMoveFall), unsigned(ZTesker3::kMoveGuideToMatPos),
                            unsigned(ZTesker3::kMoveClimbWall), unsigned(ZTesker3::kMoveHugWall),
                            unsigned(ZTesker3::kMoveClimbBox), unsigned(ZTesker3::kMovePassObstacle),
                            unsigned(ZTesker3::kMoveClimbWindow), unsigned(ZTesker3::kMoveScaleWall),
                            unsigned(ZTesker3::kMoveLadder), unsigned(ZTesker3::kMoveDrainPipe),
                            unsigned(ZTesker3::kMoveDead), unsigned(ZTesker3::kMoveKillLineup),
                            unsigned(ZTesker3::kMoveCutsequence),
                            unsigned(ZTesker3::kMoveDialog), unsigned(ZTesker3::kMoveJumpBalcony),
                            unsigned(ZTesker3::kMoveOnTable)})
            if (ZMovementBase* mode = p.GetMovement(id)) {
                const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {0, 10, 0};
                float newMat[9], newPos[3], speed[3] = {1, -1, 0};
                Animation::Header* header = nullptr;
                int variant = 0;
                if (mode->WantControl(m, pos, speed)) {
                    mode->Move(m, pos, newMat, newPos, speed);
                    mode->GetActiveAnim(&header, m, pos, newMat, newPos, variant);
                }
            }
        Check(p);
    }
    if (ZTK3MovementKillTargetAnimLineup* lineup = p.KillLineup())
        lineup->RemoveControl();
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("M13Table", 0, eCOMTypeGRef);
    p.RemoveAllActions();
    p.AbortDeathSequence();
    if (g_pSysInterface) {
        g_pSysInterface->Reset_TimeMultiplier_Lock();
        g_pSysInterface->Set_TimeMultiplier(1.0f);
    }
}

// The context control over the loaded action objects: the player's near list names them (by
// ref: a loaded game may have put anything there), each action is checked and kinded, the
// nearest is scored and offered, and the pick-up input's look-up answers.
void RunContext(ZTesker3& p, STeskerScene& s)
{
    auto* near = new REFTAB(8, 0);
    for (unsigned long ref : s.m_arActionObjects)
        if (ref && ZGEOM::RefToPtr(ref))
            near->Add(ref);
    delete p.m_pNearItems;
    p.m_pNearItems = near;
    for (int i = 0; i < near->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr((*near)[i]);
        SActionList* list = nullptr;
        if (geom)
            geom->SendCommand(geom, ZAction::s_msgGetActionList.Id(), &list);
        const int count = list ? (list->m_iCount < SActionList::kCapacity ? list->m_iCount : SActionList::kCapacity) : 0;
        for (int k = 0; k < count; ++k)
            if (ZAction* a = list->m_apActions[k]) {
                p.CanOperateObject(a);
                p.GetActionEnumType(a->m_eType, a, false);
            }
    }
    p.GetNearestActionObject();
    p.GetNearestPickupAction();
    p.UpdateActionControl();
    p.UpdateActionControl();
    p.m_pNearItems = nullptr;
    delete near;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietTeskerLog, nullptr), true);
    (void)quiet;
    static auto* s_pSys = new kvntest::TestSysInterface();
    s_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    if (size < 1)
        return 0;
    const int road = data[0] % 5;
    ++data, --size;
    const uint32_t before = ZLnkAction::s_LinkActionPool.m_lUsed;
    if (road == 1) {
        STeskerScene scene;
        ZTesker3* player = scene.Player();
        if (!player || !player->ActionQueue())
            return 0;
        {
            kvnfuzz::SBytesIn source(data, size);
            ZInputStream in(source);
            ZPackedInput stream(in, nullptr);
            player->ActionQueue()->LoadSave(stream, false);
        }
        Check(*player);
        Run(*player);
    } else {
        std::string saved;
        const bool carrying = road == 3, context = road == 4;
        {
            STeskerScene scene(carrying, context);
            ZTesker3* player = scene.Player();
            if (!player)
                return 0;
            Mark(*player);
            if (road == 2)
                MarkArmedDying(*player);
            if (carrying)
                MarkCarrying(*player, scene);
            saved = scene.SaveGame();
            player->RemoveAllActions();
        }
        for (size_t i = 0; i + 2 < size && !saved.empty(); i += 3) {
            const size_t at = (size_t(data[i]) << 8 | size_t(data[i + 1])) % saved.size();
            saved[at] = char(data[i + 2]);
        }
        STeskerScene scene(carrying, context);
        scene.LoadGame(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
        if (ZTesker3* player = scene.Player()) {
            Check(*player);
            if (carrying)
                RunCarrying(*player, scene);
            if (context)
                RunContext(*player, scene);
            Run(*player);
        }
    }
    if (ZLnkAction::s_LinkActionPool.m_lUsed != before)
        std::abort();
    return 0;
}
