// The player's upper-body rules: one ordered table, the first rule that applies decides which
// animation the upper body plays over the movement (and a second one beside it): binoculars, the
// movement's and the level's own, dragging, cases, left-hand weapons, close-combat items, weapon
// holds by type, the item-assigned holds; the hide-weapon check stands among them.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/actors/movementbase.h"
#include "engine/animphys/animmanager.h"
#include "engine/actors/ztarget.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemweaponcustom.h"

#include <SDL3/SDL_stdinc.h>

#include <initializer_list>

namespace {

using SUBQuery = ZTesker3::SUBQuery;

// Chooses the upper-body animations laid over the player's movement by asking a list of rules in
// turn until one claims the frame. GetCurrentUBAnim gathers hands, movement, camera and stance
// into one SUBQuery; the rules in s_aUBRules read it and write their result back into it. A rule
// that returns true ends the search even when it wrote no animation, which is how the upper body
// comes to play none. A rule that returns false may still leave something behind: RuleHideCheck
// sets m_bHiding and a second animation that later rules build on.
constexpr unsigned kHoldsPose = 256;
constexpr unsigned kCrouchSneakBlendFlags = 16640;
constexpr uint32_t kActionPickLock = 0x10000005;
constexpr uint32_t kActionKnifeCharge = 0x10000010;
constexpr uint32_t kActionKeyCard = 0x1000000F;
constexpr uint32_t kActionSwapItems = 11;

bool NameIn(ZItem* item, std::initializer_list<const char*> names)
{
    // An empty hand, an item without a template and a template without a name all match nothing,
    // so rules can pass a hand unchecked. Whole names are compared, ignoring case: cc_hammer_01
    // matches CC_Hammer_01, but CC_Hammer_Used_01 needs its own entry.
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    const char* name = t && t->GetName() ? t->GetName() : nullptr;
    if (!name)
        return false;
    for (const char* n : names)
        if (SDL_strcasecmp(name, n) == 0)
            return true;
    return false;
}

bool TwoHanded(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemHands() == IH_TWOHANDED;
}

bool IsWeapon(ZItem* item)
{
    return dynamic_cast<ZItemWeapon*>(item) != nullptr;
}

// The third-person hold, or its first-person variant in first person.
Animation::Header* Hold(ZTesker3& hero, const SUBQuery& q, const char* thirdPerson, const char* firstPerson)
{
    return hero.Anim(q.m_bFirstPerson ? firstPerson : thirdPerson);
}

// A hold that keeps its pose; while crouch-sneaking it is blended in at once instead and the
// upper body plays none.
void PoseOrBlend(ZTesker3& hero, SUBQuery& q, const char* name)
{
    // The query is left untouched here, so the calling rule's true ends the search with a null
    // first animation. SetBoneFrameBlend acts on the player directly, which makes asking for the
    // current animation more than a plain read in this stance.
    if (q.m_bCrouchSneak) {
        if (Animation::Header* header = hero.Anim(name))
            hero.SetBoneFrameBlend(header, 0.5f, 0.12f, false, kCrouchSneakBlendFlags);
        return;
    }
    q.m_apOut[0] = hero.Anim(name);
    q.m_uFlags = kHoldsPose;
}

bool OnFootForWeapons(ZTesker3& hero, const SUBQuery& q)
{
    // Both the hide check and the weapon holds of rule 15 depend on this. Aiming or a link action
    // turns both off, so an aimed weapon that rule 7 did not claim gets no hold by type.
    return q.m_bRightWeapon && !hero.IsOnLadder() && !hero.IsOnDrainPipe() && !q.m_bBlocking &&
           q.m_uMovement != 19 && q.m_uMovement != 20 && !hero.m_bForcedActionFlag && !q.m_bLinkAction &&
           !q.m_bAiming;
}

// 1. Binoculars in the left hand.
bool RuleBinoculars(ZTesker3& hero, SUBQuery& q)
{
    if (!NameIn(q.m_pLeft, {"Equip_Binoculars_01"}))
        return false;
    q.m_apOut[0] = hero.Anim("/FirstPerson/UB_1P_Hold_Binoculars");
    return true;
}

// 2. The active movement's own upper body (an animation's index).
bool RuleMovement(ZTesker3& hero, SUBQuery& q)
{
    ZMovementBase* mode = hero.GetActiveMovement();
    unsigned flags = 0;
    const unsigned index = mode ? mode->GetCurrentUBAnim(&flags) : 0;
    if (!index)
        return false;
    q.m_apOut[0] = Animation::FromIndex(int(index));
    q.m_uFlags = flags;
    return true;
}

// 3. A human shield, or a fall: none. (Without a falling movement of its own there is no fall
// start to wait a tenth of a second from.)
bool RuleShieldOrFall(ZTesker3&, SUBQuery& q)
{
    return q.m_uMovement == ZTesker3::kMoveHumanShield || q.m_uMovement == ZTesker3::kMoveFall;
}

// 4. The level's own.
bool RuleLevel(ZTesker3&, SUBQuery& q)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
    uint32_t flags = 0;
    Animation::Header* header = level ? level->TeskerGetCurrentUBAnim(&flags) : nullptr;
    if (!header)
        return false;
    q.m_apOut[0] = header;
    q.m_uFlags = flags;
    return true;
}

// 5. Dragging a body: the left-hand drag beside a right-hand weapon.
bool RuleDragging(ZTesker3& hero, SUBQuery& q)
{
    if (!hero.m_rDraggedBody)
        return false;
    // Dragging claims the frame either way; without a right-hand weapon nothing is written, and no
    // later hold can play over the drag.
    if (q.m_bRightWeapon) {
        q.m_apOut[0] = hero.Anim("UB_drag_body_left_hand");
        q.m_uFlags = kHoldsPose;
    }
    return true;
}

// 6. In first person a left-hand item other than a case beside a two-handed weapon.
bool RuleLeftBesideTwoHanded(ZTesker3& hero, SUBQuery& q)
{
    if (!q.m_bFirstPerson || !q.m_pLeft || ZTesker3::IsSuitcaseKind(q.m_pLeft) || !TwoHanded(q.m_pRight))
        return false;
    q.m_apOut[0] = hero.Anim("/UB/UB_Hold_Suitcase");
    q.m_uFlags = kHoldsPose;
    return true;
}

// 7. Aiming one-handed with an empty left hand: the left arm's shoot pose.
bool RuleShootPose(ZTesker3& hero, SUBQuery& q)
{
    if (!q.m_bAiming || !q.m_bRightWeapon || TwoHanded(q.m_pRight) || q.m_pLeft || q.m_bFirstPerson)
        return false;
    PoseOrBlend(hero, q, "/UB/UB_ShootPose_LeftArm");
    return true;
}

// 8. Whether the weapon is hidden from onlookers (never decides).
bool RuleHideCheck(ZTesker3& hero, SUBQuery& q)
{
    // Only a small weapon is considered, and a left-hand weapon beside it rules the check out when
    // m_pDualWeaponsMaster is set. The second animation written here stays in the result unless a
    // later rule replaces it. The syringe, knife, stun gun and weapon types 0 and 1 withhold their
    // own hold while m_bHiding is set.
    if (OnFootForWeapons(hero, q) && !q.m_bFirstPerson && q.m_pWeapon && q.m_pWeapon->GetItemSize() == ITEMSIZE_SMALL &&
        !(q.m_pLeft && IsWeapon(q.m_pLeft) && hero.m_pDualWeaponsMaster))
        q.m_bHiding = hero.GetUBAnimHideWeaponFromActors(q.m_pRight, &q.m_apOut[1]);
    return false;
}

// 9. A case in the left hand.
bool RuleCase(ZTesker3& hero, SUBQuery& q)
{
    if (!ZTesker3::IsSuitcaseKind(q.m_pLeft))
        return false;
    // With a case in the left hand a reload clears the upper body at once; RuleReloading, which
    // waits for the start time, is not reached.
    if (hero.IsReloading())
        return true;
    if (q.m_bFirstPerson && q.m_bRightWeapon) {
        q.m_apOut[0] = hero.Anim("/UB/UB_Hold_Suitcase");
        q.m_uFlags = kHoldsPose;
        if (ZTesker3::IsSyringeKind(q.m_pRight) && !q.m_bLinkAction && !q.m_bBlocking)
            q.m_apOut[1] = Hold(hero, q, "/CloseCombat/UB_HoldSyringe", "/FirstPerson/UB_1P_Hold_Syringe");
        return true;
    }
    if (q.m_bAiming && q.m_bRightWeapon && !TwoHanded(q.m_pRight) && !q.m_bFirstPerson) {
        PoseOrBlend(hero, q, "/UB/UB_Hold_Suitcase");
        return true;
    }
    // These ids are fewer than those behind m_bBlocking: movement 12 sets that flag but is not
    // listed here, so the case can still get its hold below, while movement 10 ends with none.
    const unsigned m = q.m_uMovement;
    if (m == 10 || m == 11 || m == 17 || m == 18 || m == 23)
        return true;
    if (hero.CurrentLnkActionId() == ZTesker3::kActionThrowItem)
        return true;
    if (!hero.CheckActionQueueForId(kActionPickLock) && !q.m_bCrouchSneak) {
        // The stance test further down may replace the first of the pair but leaves the second.
        // Running upright gives UB_Hold_Suitcase with Pipe_Up_UB_Suitcase beside it; crouching,
        // when neither running nor on a pipe, gives UB_Crouch_HoldSuitcase first, keeps
        // UB_Hold_Suitcase second and inherits kHoldsPose from here.
        const char* pair[2] = {"/UB/UB_Hold_Suitcase", "/UB/UB_Hold_Suitcase"};
        if (hero.IsOnDrainPipe()) {
            pair[0] = "/Climb/Pipe_Up_UB_Suitcase";
            pair[1] = "/Crouch/UB_Crouch_HoldSuitcase";
        } else if (hero.IsRunning()) {
            pair[1] = "/Climb/Pipe_Up_UB_Suitcase";
        }
        q.m_apOut[0] = hero.Anim(pair[0]);
        q.m_apOut[1] = hero.Anim(pair[1]);
        q.m_uFlags = kHoldsPose;
    }
    // Crouching is tested before sneaking and wins when both bits are set. If the block above was
    // skipped, the crouch hold goes out with flags still 0, whereas the sneak hold sets kHoldsPose
    // itself.
    if (hero.m_iStatus & (ZTesker3::kStatusCrouching | ZTesker3::kStatusCrouchForced)) {
        q.m_apOut[0] = hero.Anim("/Crouch/UB_Crouch_HoldSuitcase");
    } else if ((hero.m_iStatus & ZTesker3::kStatusSneakForced) || (hero.m_lStatus & ZPlayer::kStatusSneaking)) {
        q.m_apOut[0] = hero.Anim("/Sneak/UB_Sneak_Forward_Suitcase");
        q.m_uFlags = kHoldsPose;
    }
    return true;
}

// 10. A weapon in the left hand.
bool RuleLeftWeapon(ZTesker3& hero, SUBQuery& q)
{
    if (!IsWeapon(q.m_pLeft))
        return false;
    const bool twoHanded = TwoHanded(q.m_pLeft);
    if (twoHanded && q.m_bCrouchSneak)
        return true;
    if (twoHanded && !hero.CheckActionQueueForId(kActionSwapItems) &&
        !hero.CheckActionQueueForId(ZTesker3::kActionThrowItem) && !q.m_bBlocking) {
        q.m_apOut[0] = hero.Anim("/Weapon/UB_Hold_Rifle_Left");
        q.m_uFlags = kHoldsPose;
        return true;
    }
    // Reached with a one-handed left weapon, or a two-handed one whose pose was refused above.
    // Only a queued lock pick claims the frame now, with the rifle hold but without kHoldsPose.
    if (hero.CheckActionQueueForId(kActionPickLock)) {
        q.m_apOut[0] = hero.Anim("/Weapon/UB_Hold_Rifle_Left");
        return true;
    }
    return false;
}

// 11. A two-handed right-hand weapon while crouch-sneaking: none.
bool RuleTwoHandedCrouchSneak(ZTesker3&, SUBQuery& q)
{
    return q.m_bRightWeapon && TwoHanded(q.m_pRight) && q.m_bCrouchSneak;
}

// 12. The close-combat items' holds.
bool RuleCloseCombat(ZTesker3& hero, SUBQuery& q)
{
    if (!q.m_pRight || q.m_bLinkAction || q.m_bBlocking)
        return false;
    ZItem* r = q.m_pRight;
    struct SHold {
        std::initializer_list<const char*> m_Kinds;
        const char* m_pThird;
        const char* m_pFirst;
    };
    // A kind whose used form has a template name of its own must list both names. An item found in
    // no row goes on to the syringe test and then to the later rules.
    static const SHold kHolds[] = {
        {{"CC_Pitchfork_01"}, "/CloseCombat/UB_Hold_Pitchfork", "/FirstPerson/UB_1P_Hold_PitchF"},
        {{"CC_Screwdriver_01", "CC_Screwdriver_Used_01"}, "/CloseCombat/UB_Hold_Screwdriver",
         "/FirstPerson/UB_1P_Hold_ScrewDriver"},
        {{"CC_HedgeCutter_01", "CC_HedgeCutter_Used_01"}, "/CloseCombat/UB_HoldHedgeCutter",
         "/FirstPerson/UB_1P_Hold_Hedge"},
        {{"CC_Hammer_01", "CC_Hammer_Used_01", "Equip_BombRemote_01"}, "/CloseCombat/UB_Hold_Hammer",
         "/FirstPerson/UB_1P_Hold_Hammer"},
        {{"CC_BaseballBat_01", "CC_BaseballBat_Used_01", "CC_PickAxe_01", "CC_PickAxe_Used_01"},
         "/CloseCombat/UB_Hold_Baseballbat", "/FirstPerson/UB_1P_Hold_BBat"},
        {{"CC_Shovel_01", "CC_Shovel_Used_01"}, "/CloseCombat/UB_Hold_Shovel", "/FirstPerson/UB_1P_Hold_Shovel"},
    };
    for (const SHold& h : kHolds)
        if (NameIn(r, h.m_Kinds)) {
            q.m_apOut[0] = Hold(hero, q, h.m_pThird, h.m_pFirst);
            return true;
        }
    if (ZTesker3::IsSyringeKind(r) && !q.m_bHiding) {
        q.m_apOut[0] = Hold(hero, q, "/CloseCombat/UB_HoldSyringe", "/FirstPerson/UB_1P_Hold_Syringe");
        return true;
    }
    return false;
}

// 13. The sword cane.
bool RuleSwordCane(ZTesker3& hero, SUBQuery& q)
{
    if (!NameIn(q.m_pRight, {"CC_Sword_Cane_01", "CC_Sword_Cane_02", "CC_Sword_Cane_03"}) || q.m_bLinkAction ||
        q.m_bBlocking)
        return false;
    q.m_apOut[0] = hero.Anim("/CloseCombat/UB_Hold_Sword");
    return true;
}

// 14. A reload under way: none.
bool RuleReloading(ZTesker3& hero, SUBQuery&)
{
    if (!hero.IsReloading())
        return false;
    // Until the reload reaches its start time the later rules still decide; from then on the upper
    // body plays none. A current action that is not a ZActionReloadItem falls through as well.
    auto* reload = dynamic_cast<ZActionReloadItem*>(hero.GetCurrentLnkAction());
    return reload && ZTARGET::Now() >= reload->GetStartTime();
}

// 15. Right-hand weapons by kind and type.
bool RuleWeaponHold(ZTesker3& hero, SUBQuery& q)
{
    if (!OnFootForWeapons(hero, q) || q.m_pLeft)
        return false;
    if (hero.IsHoldingKnife() && !q.m_bHiding && hero.CurrentLnkActionId() != kActionKnifeCharge &&
        q.m_uMovement != ZTesker3::kMoveKillLineup) {
        q.m_apOut[0] = Hold(hero, q, "/CloseCombat/UB_Hold_Knife", "/FirstPerson/UB_1P_Hold_Knife");
        return true;
    }
    if (hero.IsHoldingStunGun() && !q.m_bHiding) {
        q.m_apOut[0] = Hold(hero, q, "/CloseCombat/UB_Hold_Stungun", "/FirstPerson/UB_1P_Hold_Stun");
        return true;
    }
    // A fitted part outranks the weapon type: a Custom_AssaultRifle with UT_PistolGrip takes the
    // horizontal-handle hold in both cameras, and without the part it goes on to the camera and
    // type tests below.
    if (auto* custom = dynamic_cast<ZTK3ItemWeaponCustom*>(q.m_pRight)) {
        if ((NameIn(custom, {"Custom_SubMachineGun"}) && custom->IsUpgradeInList(UT_ShortBarrel)) ||
            (NameIn(custom, {"Custom_AssaultRifle"}) && custom->IsUpgradeInList(UT_PistolGrip))) {
            q.m_apOut[0] = hero.Anim("/Weapon/UB_Hold_SMG_HorizontalHandle");
            return true;
        }
    }
    if (q.m_bFirstPerson)
        return true;
    // A weapon without a template gets -1, which matches none of the types below, so in third
    // person the last two rules still get their turn.
    const int type = q.m_pWeapon ? q.m_pWeapon->GetWeaponType() : -1;
    if (type >= 3 && type <= 6) {
        q.m_apOut[0] = hero.Anim(NameIn(q.m_pRight, {"Rifle_FN2000_01"}) ? "/Weapon/UB_Hold_FN2000"
                                                                        : "/Weapon/UB_HoldRifle");
        return true;
    }
    if (type == 2) {
        q.m_apOut[0] = hero.Anim("/Weapon/UB_HoldSMG");
        return true;
    }
    if (type == 0 || type == 1) {
        // While hiding, the frame is claimed all the same: the first animation stays null and the
        // second is whatever RuleHideCheck left.
        if (!q.m_bHiding && !IsWeapon(q.m_pLeft))
            q.m_apOut[0] = hero.Anim("/Weapon/UB_HoldGun");
        return true;
    }
    return false;
}

// 16. The fire extinguisher's hold; a drink held while crouching still keeps the upper body.
bool RuleExtinguisherOrDrink(ZTesker3& hero, SUBQuery& q)
{
    if (q.m_bLinkAction || q.m_uMovement == ZTesker3::kMoveKillLineup || q.m_bBlocking)
        return false;
    if (NameIn(q.m_pRight, {"CC_FireExtinguisher_01", "CC_FireExtinguisher_Used_01"})) {
        q.m_apOut[0] =
            Hold(hero, q, "/CloseCombat/UB_Hold_Fireextinguisher", "/FirstPerson/UB_1P_Hold_FireExtinguisher");
        return true;
    }
    // The drink claims the frame without a first animation, so RuleAssignedHolds is not asked.
    // Once he walks or runs while crouching this returns false, and the drink's assigned hold can
    // apply.
    const bool still = !(hero.m_lStatus & (ZPlayer::kStatusWalking | ZPlayer::kStatusRunning));
    return ZTesker3::IsDrinkKind(q.m_pLeft) && hero.IsCrouchingMode(true) && still;
}

// 17. The holds the hands' items are assigned.
bool RuleAssignedHolds(ZTesker3& hero, SUBQuery& q)
{
    if (!hero.m_bItemHoldAnims)
        return false;
    const uint32_t action = hero.CurrentLnkActionId();
    // These three actions skip the link-action, line-up and blocking tests, but then the right
    // hand's item is not asked, even when the left one gives nothing.
    const bool leftOnly = action == kActionKeyCard || action == 6 || action == 8;
    if (!leftOnly && (q.m_bLinkAction || q.m_uMovement == ZTesker3::kMoveKillLineup || q.m_bBlocking))
        return false;
    Animation::Header* assigned[2] = {nullptr, nullptr};
    if (q.m_pLeft)
        hero.GetItemAssignedUBAnim(q.m_pLeft, assigned, &q.m_uFlags, q.m_pBlend);
    // The left hand goes first: the right item is asked only when the left gave neither animation,
    // so the holds of two items are not mixed.
    if (!leftOnly && !assigned[0] && !assigned[1] && q.m_pRight)
        hero.GetItemAssignedUBAnim(q.m_pRight, assigned, &q.m_uFlags, q.m_pBlend);
    if (!assigned[0] && !assigned[1])
        return false;
    q.m_apOut[0] = assigned[0];
    // Replaced only when there is an assigned second animation, so a null does not wipe out the
    // one from RuleHideCheck.
    if (assigned[1])
        q.m_apOut[1] = assigned[1];
    return true;
}

}  // namespace

// RuleHideCheck has to stand before RuleCloseCombat and RuleWeaponHold, which read m_bHiding. A
// new rule needs kUBRules raised with it; a kUBRules larger than the list would leave null
// pointers at the end, and GetCurrentUBAnim would call one as soon as no rule claimed the frame.
const ZTesker3::UBRule ZTesker3::s_aUBRules[ZTesker3::kUBRules] = {
    RuleBinoculars, RuleMovement,    RuleShieldOrFall, RuleLevel,       RuleDragging,   RuleLeftBesideTwoHanded,
    RuleShootPose,  RuleHideCheck,   RuleCase,         RuleLeftWeapon,  RuleTwoHandedCrouchSneak,
    RuleCloseCombat, RuleSwordCane,  RuleReloading,    RuleWeaponHold,  RuleExtinguisherOrDrink, RuleAssignedHolds,
};

Animation::Header* ZTesker3::GetCurrentUBAnim(Animation::Header** second, unsigned* flags, float* blend)
{
    SUBQuery q{};
    q.m_pLeft = GetLHandItem();
    q.m_pRight = GetRHandItem();
    q.m_bRightWeapon = IsWeapon(q.m_pRight);
    auto* weapon = dynamic_cast<ZItemWeapon*>(q.m_pRight);
    q.m_pWeapon = weapon ? weapon->GetWeaponTemplate() : nullptr;
    q.m_uMovement = MovementId();
    const unsigned m = q.m_uMovement;
    q.m_bBlocking = (m >= 10 && m <= 15) || m == 17 || m == 18 || m == 23;
    q.m_bFirstPerson = IsFirstPersonCamera();
    q.m_bLinkAction = IsDoingLinkActions();
    q.m_bCrouchSneak = IsCrouchSneakingMode(false);
    q.m_bAiming = IsAiming();
    q.m_pBlend = blend;
    for (UBRule rule : s_aUBRules)
        if (rule(*this, q))
            break;
    // Callers may pass null for second and flags. There is no such step for blend: its pointer
    // goes straight to RuleAssignedHolds, and when another rule decides, nothing here writes it,
    // so the caller must set a starting value.
    if (second)
        *second = q.m_apOut[1];
    if (flags)
        *flags = q.m_uFlags;
    return q.m_apOut[0];
}
