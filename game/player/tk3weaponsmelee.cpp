// The weapons control's close work: pushing the nearest enemy with bare hands (and from which
// side, and whether he would fall), the tripwire bomb, the remote trigger, the fibre wire, the
// close-combat items and the syringes, each turned into the player's start of its action.
#include "game/player/tk3weaponscontrol.h"

#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3segmentedlinecoli.h"
#include "game/player/tesker3.h"
#include "game/player/tk3inventory.h"

#include <cmath>

namespace {

// Lengths of the push probe in the actor's own frame: kPushAhead is used for a push from the front
// or from behind, kPushAside for one from either side.
constexpr float kPushAhead = 190.0f;
constexpr float kPushAside = 160.0f;
constexpr float kPushRaise = 110.0f;
// Measured down from the raised landing point, not from the ground. With kPushRaise at 110, an
// upright actor's landing point finds a floor down to 90 below his root height, and a deeper one
// makes the push a fall.
constexpr float kFallDepth = 200.0f;
constexpr float kBombReach = 100.0f;
constexpr float kSyringeReach = 1000.0f;
constexpr uint32_t kActorLineBits = 0x22;
constexpr uint32_t kHiddenControl = 0x40000;

// The 512 and 1024 waits in ControlItemByKind are counted in this field's unit. Without a system
// interface the time is 0.
int32_t MeleeNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// Null when the global game data is not a ZTK3GameData, so callers test the result before using
// it.
ZTK3LevelControl* MeleeLevelControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// The segment is a displacement from the start, not an end point. The out line is written only on
// a hit, and without a scene root the answer is no hit, which callers take as empty space.
bool SceneLineHits(const float* from, const float* segment, COLI* out = nullptr)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return false;
    COLI line;
    for (int k = 0; k < 3; ++k) {
        line.m_vStart[k] = from[k];
        line.m_vSegment[k] = segment[k];
    }
    const bool hit = root->ChkLineColi(&line, 0, 255, -1, true, true);
    if (hit && out)
        *out = line;
    return hit;
}

// Clears control bits of a geom for the length of a test.
struct ControlBitsOff {
    ControlBitsOff(ZGEOM* geom, uint32_t bits) : m_pBase(geom ? geom->m_pBaseGeom : nullptr)
    {
        // Keeps only the asked bits that were set. For bits 0x22 on a geom holding just 0x02 this
        // is 0x02, so the destructor does not switch on 0x20, which was off before.
        m_lWas = m_pBase ? (m_pBase->GetControl() & bits) : 0;
        if (m_lWas)
            m_pBase->SetControl(0, m_lWas);
    }
    ~ControlBitsOff()
    {
        // A nonzero value implies that the base geom was found, so the pointer needs no test here.
        if (m_lWas)
            m_pBase->SetControl(m_lWas, 0);
    }
    // A copy would restore the bits a second time, perhaps while the first object still needs them
    // off.
    ControlBitsOff(const ControlBitsOff&) = delete;
    ControlBitsOff& operator=(const ControlBitsOff&) = delete;
    ZBaseGeom* m_pBase;
    uint32_t m_lWas;
};

// Picks out the kinds that go through the camera line at the end of ControlItemByKind.
// Food_Aphrodiciac_01 belongs here too, while the laxative and antidote kinds are refused by
// CanUsePoisonOnItem and so work on actors only.
bool IsCloseCombatSyringe(int kind)
{
    return kind == CC_Syringe_Anastetic_01 || kind == CC_Syringe_HeartAttack_01 || kind == CC_Syringe_Laxative_01 ||
           kind == CC_Syringe_Poison_01 || kind == CC_Syringe_Antidote_01 || kind == Food_Aphrodiciac_01;
}

using FCloseCombatStart = bool (ZTesker3::*)();

// Pairs an item kind with the player method that starts its action, called through a member
// pointer on the current player.
struct SCloseCombatItem {
    int m_iKind;
    FCloseCombatStart m_pStart;
};

// ControlItemByKind takes the first row that matches. Fresh and used variants need a row each even
// where they share a start, and a kind without a row falls through to the syringe test.
const SCloseCombatItem s_aCloseCombatItems[] = {
    {CC_BaseballBat_01, &ZTesker3::StartActionCloseCombatBaseballBat},
    {CC_BaseballBat_Used_01, &ZTesker3::StartActionCloseCombatBaseballBat},
    {CC_FireExtinguisher_01, &ZTesker3::StartActionCloseCombatFireExtinguisher},
    {CC_FireExtinguisher_Used_01, &ZTesker3::StartActionCloseCombatFireExtinguisher},
    {CC_Knife_Bowie_01, &ZTesker3::StartActionCloseCombatKnife},
    {CC_Knife_Butterfly_01, &ZTesker3::StartActionCloseCombatKnife},
    {CC_Knife_Kitchen_01, &ZTesker3::StartActionCloseCombatKnife},
    {CloseCombatKitchenKnife, &ZTesker3::StartActionCloseCombatKnife},
    {CC_Knife_Stiletto_01, &ZTesker3::StartActionCloseCombatKnife},
    {CC_Knife_MeatCleaver_01, &ZTesker3::StartActionCloseCombatKnife},
    {CC_PickAxe_01, &ZTesker3::StartActionCloseCombatPickAxe},
    {CC_PickAxe_Used_01, &ZTesker3::StartActionCloseCombatPickAxe},
    {CC_StunGun_01, &ZTesker3::StartActionCloseCombatStungun},
    {CC_Sword_Cane_01, &ZTesker3::StartActionCloseCombatCaneSword},
    {CC_HedgeCutter_01, &ZTesker3::StartActionCloseCombatHedgeCutter},
    {CC_HedgeCutter_Used_01, &ZTesker3::StartActionCloseCombatHedgeCutter},
    {CC_Pitchfork_01, &ZTesker3::StartActionCloseCombatPitchfork},
    {CloseCombatSword, &ZTesker3::StartActionCloseCombatSword},
    {CloseCombatGolfclub, &ZTesker3::StartActionCloseCombatSword},
    {CC_Hammer_01, &ZTesker3::StartActionCloseCombatHammer},
    {CC_Hammer_Used_01, &ZTesker3::StartActionCloseCombatHammer},
    {CC_Shovel_01, &ZTesker3::StartActionCloseCombatShovel},
    {CC_Shovel_Used_01, &ZTesker3::StartActionCloseCombatShovel},
    {CC_Screwdriver_01, &ZTesker3::StartActionCloseCombatScrewdriver},
    {CC_Screwdriver_Used_01, &ZTesker3::StartActionCloseCombatScrewdriver},
};

// A geom or the group above it is hidden from the bomb's placing.
bool HiddenForBomb(ZGEOM* geom)
{
    // Looks at the geom and its direct parent group only, not further up the tree. A null geom
    // yields two null entries, which the loop skips.
    for (ZGEOM* g : {geom, geom ? geom->ParentGroup() : nullptr})
        if (g && g->m_pBaseGeom && (g->m_pBaseGeom->GetControl() & kHiddenControl))
            return true;
    return false;
}

// Needs a geom that is not null, which the caller has tested. The first three events are looked
// for on the geom itself, MultiDoor only on the group above it.
bool RefusesBomb(ZGEOM* geom)
{
    ZGEOM* parent = geom->ParentGroup();
    return geom->FindEvent("MatPosAnim") || geom->FindEvent("SingleDoor") || geom->FindEvent("WindowNormal") ||
           (parent && parent->FindEvent("MultiDoor"));
}

}  // namespace

// Needs m_pPlayer set, which ControlUnarmedCombat tests first. The side is 2 with the player in
// front, 3 behind, 1 on the actor's positive x and 0 on his negative x; from and to are the ends
// of the line that FallCheck probes.
void ZTK3WeaponsControl::GetPushCheckPoints(ZTK3Actor* actor, float* from, float* to, int* side)
{
    float mat[9], pos[3], playerPos[3], playerMat[9];
    actor->GetRootTM(mat, pos);
    m_pPlayer->GetRootTM(playerMat, playerPos);
    // Where the player stands in the actor's frame; the actor faces along his negative z.
    const float toPlayer[3] = {playerPos[0] - pos[0], 0.0f, playerPos[2] - pos[2]};
    float local[3];
    // The transposed product takes the world vector into the actor's frame; vmmul below takes the
    // push vector back out to the world.
    vmtmul(local, toPlayer, mat);
    const float len = std::sqrt(local[0] * local[0] + local[2] * local[2]);
    // A player exactly on the actor's spot has no direction; he counts as in front, which also
    // avoids dividing by zero.
    const float cosine = len > 0.0f ? -local[2] / len : 1.0f;
    float away[3] = {0.0f, 0.0f, 0.0f};
    // 0.7071 is the cosine of 45 degrees, so front, back and both sides each cover a quarter
    // circle. A local offset of (80, 0, -60) has length 100 and cosine 0.6, which is neither front
    // nor back: the side is 1 and the push goes 160 along negative x.
    if (cosine >= 0.70710677f) {
        *side = 2;
        away[2] = kPushAhead;  // pushed backwards, away from the player in front
    } else if (cosine <= -0.70710677f) {
        *side = 3;
        away[2] = -kPushAhead;
    } else {
        *side = local[0] > 0.0f ? 1 : 0;
        away[0] = local[0] > 0.0f ? -kPushAside : kPushAside;
    }
    float world[3];
    vmmul(world, away, mat);
    for (int k = 0; k < 3; ++k) {
        from[k] = pos[k];
        to[k] = pos[k] + world[k];
    }
    // Both ends rise by the same amount, so the raise does not tilt the line.
    from[1] += kPushRaise;
    to[1] += kPushRaise;
}

// Two probes decide it: something in the way stops the actor before the drop, so he does not fall;
// with a clear way he falls only if nothing is hit below the landing point.
bool ZTK3WeaponsControl::FallCheck(ZTK3Actor* actor, const float* from, const float* to)
{
    // The line starts within the actor himself, so his bits stay off through both probes and come
    // back on either return.
    ControlBitsOff off(actor, kActorLineBits);
    const float way[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    if (SceneLineHits(from, way))
        return false;
    const float down[3] = {0.0f, -kFallDepth, 0.0f};
    return !SceneLineHits(to, down);
}

bool ZTK3WeaponsControl::ControlUnarmedCombat(int type)
{
    ZTesker3* player = m_pPlayer;
    if (!player)
        return false;
    // A push needs the console or first-person camera, no human shield, fire held without the
    // lock, and no linked action running. Since held fire is enough, the running action is what
    // keeps a second push from starting on the next frame.
    const int mode = player->CameraMode();
    if ((mode != ZTesker3::kCameraModeConsole && mode != ZTesker3::kCameraModeFirstPerson) ||
        player->m_pHumanShieldVictim || !(m_lFlags & kFireHeld) || (m_lFlags & kFireLock) ||
        player->CurrentLnkActionId() != 0)
        return false;
    ZGEOM* nearest = ZGEOM::RefToPtr(player->m_rNearestEnemy);
    if (!nearest || !nearest->IsA<ZTK3Actor>())
        return false;
    auto* actor = static_cast<ZTK3Actor*>(nearest);
    if (actor->m_eActorSpecies != 0 || actor->GetActorState() != 1 || actor->IsBeingPushed())
        return false;
    float from[3], to[3];
    int side = 0;
    GetPushCheckPoints(actor, from, to, &side);
    const bool falls = FallCheck(actor, from, to);
    // With this kind there is no push from any side; ControlItemByKind gives its fire input
    // another use.
    if (type == CC_FiberWire_01)
        return false;
    if (type == CC_Syringe_Anastetic_01 || type == CC_Syringe_Poison_01) {
        // GetSyringeUsed answers the uses left: while some are, the syringe is for stabbing and
        // pushes only from the front; with none left it pushes from any side.
        ZTK3LevelControl* level = MeleeLevelControl();
        // Without a level control the uses left are unknown and count as some left, so only side 2
        // passes. With a count of 0, sides 0, 1 and 3 pass as well.
        if (side != 2 && !(level && level->GetSyringeUsed(type) == 0))
            return false;
    }
    player->StartActionPushActor(actor, falls, side, false);
    return true;
}

// The order of the tests matters: the heart attack kind is accepted before the item's type or
// state is looked at. Of the others, poison is refused only by earlier poison, the anaesthetic by
// sedation or poison, and the aphrodisiac by all three states. A sedated item therefore still
// takes poison, but not the other way round.
bool ZTK3WeaponsControl::CanUsePoisonOnItem(ZItem* item, int type)
{
    auto* target = dynamic_cast<ZTK3Item*>(item);
    if (type == CC_Syringe_HeartAttack_01)
        return true;
    if (!target)
        return false;
    if (type == CC_Syringe_Poison_01)
        return !target->IsPoisoned();
    if (type == Food_Aphrodiciac_01)
        return !target->IsAphrodisiac() && !target->IsSedated() && !target->IsPoisoned();
    if (type == CC_Syringe_Anastetic_01)
        return !target->IsSedated() && !target->IsPoisoned();
    return false;
}

// True means the kind has been dealt with for this frame, even if no action started; false leaves
// the weapon to the caller's further handling. The weapon must not be null.
bool ZTK3WeaponsControl::ControlItemByKind(ZItemWeapon* weapon, int kind)
{
    ZTesker3* player = m_pPlayer;
    // Fire stays true for as long as the input is held, press for the single frame in which it
    // goes down. The lock suppresses both.
    const bool fire = (m_lFlags & kFireHeld) && !(m_lFlags & kFireLock);
    const bool press = (m_lFlags & kFirePressed) && !(m_lFlags & kFireLock);
    const int32_t since = MeleeNow() - m_ttLastAttackTime.secs;
    auto* game = weapon->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(weapon) : nullptr;
    if (kind == Equip_Bomb_01) {
        ZGEOM* hit = m_pAimLine ? ZGEOM::RefToPtr(m_pAimLine->m_rHit) : nullptr;
        if (!hit || HiddenForBomb(hit) || RefusesBomb(hit))
            return false;
        float hand[3] = {0.0f, 0.0f, 0.0f};
        player->GetIKBonePos(player->RHandBoneIndex(), hand);
        // GetRootPoint changes the point in place, from the player's frame to the world, so the
        // hand can be compared with the hit. Given a zero vector, as below, it yields the player's
        // own position.
        player->GetRootPoint(hand);
        const float* at = m_pAimLine->m_vHit;
        const float* normal = m_pAimLine->m_vNormal;
        const float toHand[3] = {hand[0] - at[0], hand[1] - at[1], hand[2] - at[2]};
        // The surface must face the hand. With normal (0, 0, 1) and the hand 20 in front the
        // product is 20 and passes; a hand behind or exactly in the plane gives 0 or less.
        if (normal[0] * toHand[0] + normal[1] * toHand[1] + normal[2] * toHand[2] <= 0.0f)
            return false;
        float playerPos[3] = {0.0f, 0.0f, 0.0f};
        player->GetRootPoint(playerPos);
        float towards[3] = {at[0] - playerPos[0], at[1] - playerPos[1], at[2] - playerPos[2]};
        const float distance = vlen(towards);
        int crosshair = 1;
        // The lower bound guards the division that makes the vector a unit vector.
        if (distance <= kBombReach && distance > 0.0f) {
            float mat[9], pos[3], local[3];
            player->GetRootTM(mat, pos);
            for (float& c : towards)
                c /= distance;
            vmtmul(local, towards, mat);
            // The player looks along his negative z, so the first test keeps the spot within about
            // 45 degrees of straight ahead and the second less than 30 degrees above level. A
            // direction of (0, 0.6, -0.8) is ahead but too high; the crosshair stays 1 and a press
            // does nothing.
            if (local[2] < -0.707f && local[1] < 0.5f) {
                crosshair = 3;
                if (press)
                    player->StartActionPlaceTripwireBomb(weapon);
            }
        }
        ShowCrosshair(crosshair);
        return true;
    }
    if (kind == Equip_BombRemote_01) {
        // The press bit lasts one frame, so a press during the wait is lost and has to be made
        // again.
        if (press && since > 1024)
            player->StartActionActivateRemoteBomb();
        return true;
    }
    if (kind == CC_FiberWire_01) {
        // No actor is passed here, unlike the syringe's call of the same method further down.
        if (fire && since > 512 && game)
            player->StartActionFiberwireSyringe(game, nullptr);
        return true;
    }
    for (const SCloseCombatItem& row : s_aCloseCombatItems)
        if (row.m_iKind == kind) {
            // Called again on every frame while fire is held, with the result unused, so the start
            // method itself has to cope with an action already under way.
            if (fire)
                (player->*row.m_pStart)();
            return true;
        }
    if (!IsCloseCombatSyringe(kind))
        return false;
    ZTK3LevelControl* level = MeleeLevelControl();
    // Busy or forbidden: the syringe does nothing this frame (were it not special, the rest of
    // the frame would raise and aim it as a gun while fire is held).
    if (player->CurrentLnkActionId() != 0 || (level && !level->CanTeskerUseSyringe(kind)))
        return true;
    ShowCrosshair(1);
    ZCAMERA* camera = player->m_pCameraController ? player->m_pCameraController->Camera() : nullptr;
    if (!camera)
        return true;
    float m[9], p[3], view[3];
    // The camera looks along its positive z, opposite to the actors and the player.
    const float forward[3] = {0.0f, 0.0f, kSyringeReach};
    camera->GetRootTM(m, p);
    vmmul(view, forward, m);
    COLI line;
    bool hit;
    {
        // The inner block ends the guard right after the line test, so the player has his bit back
        // before CanSyringe and the start methods run.
        ControlBitsOff off(player, 2u);
        hit = SceneLineHits(p, view, &line);
    }
    if (!hit)
        return true;
    // Climbs from the geom that was hit to its groups, since the item or actor may be a group
    // above it. A refused item does not end the climb, but the first actor does, whether or not he
    // can be stabbed.
    for (ZGEOM* g = ZGEOM::RefToPtr(static_cast<unsigned long>(line.m_rGeom)); g; g = g->ParentGroup()) {
        float height = 0.0f;
        if (g->IsA<ZTK3Item>() && CanUsePoisonOnItem(static_cast<ZItem*>(g), kind) &&
            player->CanSyringe(static_cast<ZTK3Item*>(g), height)) {
            ShowCrosshair(3);
            if (fire && game)
                player->StartActionSyringeOnItem(game, static_cast<ZItem*>(g), height);
            return true;
        }
        if (g->IsA<ZTK3Actor>()) {
            // Only the player's current nearest enemy can be stabbed, and only after the wait;
            // items above have no such wait. The crosshair turns to 3 as soon as the stab is
            // possible, before fire is held.
            if (g->GetRef() == player->m_rNearestEnemy && !(m_lFlags & kFireLock) && since > 1024 && game &&
                player->CanSyringe(static_cast<ZTK3Actor*>(g), game)) {
                ShowCrosshair(3);
                if (fire && game)
                    player->StartActionFiberwireSyringe(game, static_cast<ZTK3Actor*>(g));
            }
            return true;
        }
    }
    return true;
}
