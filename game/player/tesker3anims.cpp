// The player's animations: the table of named animations (with the first-person close-combat
// holds falling back to third person), the upper-body hold list that item templates index, the
// hide-weapon machine, and the kill animations' choices.
#include "game/player/tesker3.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3item.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

// A name's position here is its slot in m_apAnims, which GetAnims fills in the same order.
// AnimSlot compares with strcmp, so case and odd spellings such as UB_Thighten_Shovel must match
// exactly wherever a name is repeated. Keep kAnims equal to the number of names: a shorter list
// would end in null pointers that the loops hand to strcmp.
const char* const ZTesker3::s_apAnimNames[ZTesker3::kAnims] = {
    "/CloseCombat/Stab_01", "/Die/Knife_01", "/Die/Knife_02", "/Die/Knife_03", "/Die/Knife_Costume",
    "/Die/Knife_Sit", "/Weapon/UB_Throw_Knife_Tighten", "/CloseCombat/Stab_02", "/CloseCombat/UB_Hold_Knife",
    "/CloseCombat/UB_TightenKnife", "/FirstPerson/UB_1P_Hold_Knife", "/FirstPerson/UB_1P_Tighten_Knife",
    "/FirstPerson/UB_1P_Slash_Knife_01", "/FirstPerson/UB_1P_Slash_Knife_02", "/CloseCombat/UB_Tighten_HedgeCutter",
    "/CloseCombat/Stab_HedgeCutter", "/CloseCombat/UB_HoldHedgeCutter", "/CloseCombat/UB_Miss_HedgeCutter",
    "/CloseCombat/UB_Tighten_HedgeCutter_Behind", "/CloseCombat/Stab_HedgeCutter_Behind",
    "/FirstPerson/UB_1P_Tighten_Hedge", "/FirstPerson/UB_1P_Stab_Hedge", "/FirstPerson/UB_1P_Hold_Hedge",
    "/CloseCombat/Swing_Pickaxe", "/CloseCombat/UB_Tighten_baseballbat", "/CloseCombat/UB_Hold_Baseballbat",
    "/CloseCombat/Swing_Pickaxe_Behind", "/FirstPerson/UB_1P_Tighten_BBat", "/FirstPerson/UB_1P_Swing_Pickaxe",
    "/FirstPerson/UB_1P_Hold_BBat", "/CloseCombat/UB_Tighten_FireExtinguisher",
    "/CloseCombat/Swing_FireExtinguisher", "/CloseCombat/UB_Hold_Fireextinguisher",
    "/CloseCombat/Swing_FireExtinguisher_Behind", "/FirstPerson/UB_1P_Tighten_FireExtinguisher",
    "/FirstPerson/UB_1P_Swing_FireExtinguisher", "/FirstPerson/UB_1P_Hold_FireExtinguisher",
    "/CloseCombat/Swing_baseballbat", "/CloseCombat/Swing_Bat_Behind", "/FirstPerson/UB_1P_Swing_BBat",
    "/CloseCombat/Stab_Pitchfork_Behind", "/CloseCombat/UB_Tighten_Pitchfork", "/CloseCombat/Stab_Pitchfork",
    "/CloseCombat/UB_Hold_Pitchfork", "/FirstPerson/UB_1P_Tighten_PitchF", "/FirstPerson/UB_1P_Stab_PitchF",
    "/FirstPerson/UB_1P_Hold_PitchF", "/CloseCombat/UB_Tighten_Stungun_Behind", "/CloseCombat/Stab_Stungun_Behind",
    "/CloseCombat/UB_Tighten_Stungun", "/CloseCombat/Stab_Stungun", "/CloseCombat/UB_Hold_Stungun",
    "/FirstPerson/UB_1P_Tighten_Stun", "/FirstPerson/UB_1P_Stab_Stun", "/FirstPerson/UB_1P_Hold_Stun",
    "/CloseCombat/UB_Tighten_Hammer", "/CloseCombat/Swing_Hammer", "/CloseCombat/UB_Hold_Hammer",
    "/CloseCombat/Swing_Hammer_Behind", "/FirstPerson/UB_1P_Tighten_Hammer", "/FirstPerson/UB_1P_Swing_Hammer",
    "/FirstPerson/UB_1P_Hold_Hammer", "/CloseCombat/UB_HoldSyringe", "/FirstPerson/UB_1P_Hold_Syringe",
    "/CloseCombat/UB_Tighten_Screwdriver_Behind", "/CloseCombat/Stab_Screwdriver_Behind",
    "/CloseCombat/UB_Tighten_Scredriver", "/CloseCombat/Stab_Screwdriver", "/CloseCombat/UB_Hold_Screwdriver",
    "/FirstPerson/UB_1P_Tighten_ScrewDriver", "/FirstPerson/UB_1P_Stab_ScrewDriver",
    "/FirstPerson/UB_1P_Hold_ScrewDriver", "/CloseCombat/Swing_Shovel_behind", "/CloseCombat/UB_Thighten_Shovel",
    "/CloseCombat/Swing_Shovel", "/CloseCombat/UB_Hold_Shovel", "/FirstPerson/UB_1P_Tighten_Shovel",
    "/FirstPerson/UB_1P_Swing_Shovel", "/FirstPerson/UB_1P_Hold_Shovel", "/CloseCombat/UB_Tighten_Sword",
    "/CloseCombat/Swing_Sword", "/CloseCombat/UB_Hold_Sword", "/CloseCombat/Stab_Sword_Behind",
    "/CloseCombat/Pacify_Front_01", "/CloseCombat/Pacify_Front_Take_Gun01", "/CloseCombat/UB_Pacify_Front_Take_Gun",
    "Stab_Axe", "UB_Miss_Axe", "Ub_Tighten_Club", "Ub_Swing_Club", "/Die/Die", "/Die/Garotte_01", "/Die/Garotte_02",
    "/Die/Garotte_03", "/Die/Garotte_Costume", "/Die/Garotte_Sit", "/CloseCombat/UB_TightenGarrot",
    "/Die/Garotte_Quick", "/Die/Garotte_Quick_High", "/CloseCombat/UB_Tighten_Garrot_Crouch", "/Die/Syringe",
    "/Die/Syringe_Costume", "/Die/Syringe_Quick", "/Die/Syringe_Sit", "/Hero_Generic/Poison_Bed",
    "/Hero_Generic/Poison_Ground", "/Hero_Generic/Poison", "/Hero_Generic/Poison_100", "/Hero_Generic/Poison_120",
    "/_Special/Disarm_Tk_2Gun", "UB_Aim_Rifle_1P", "UB_Aim_Gun_1P", "UB_Aim*Guns_1P", "/UB/UB_Hold_Suitcase",
    "/Climb/Pipe_Up_UB_Suitcase", "/Weapon/Retrieve_SniperRifle", "/Weapon/Pack_Sniper",
    "/Crouch/UB_Crouch_HoldSuitcase", "/Sneak/UB_Sneak_Forward_Suitcase", "UB_drag_body_left_hand",
    "/Drag/PickUpBody", "/CloseCombat/Push", "/Human_Shield/Grab", "/Human_Shield/KnockOut", "UB_Human_Shield",
    "/Human_Shield/UB_Shield_Aim_Hold", "/Human_Shield/UB_Shield_Recoil", "/Weapon/UB_Throw_Item_Release_Straight",
    "/Weapon/UB_Throw_Item_Release_Down", "/Weapon/UB_Throw_Item_Tighten", "/Weapon/UB_Tighten_R_Hand",
    "/Weapon/UB_Tighten_Suitcase", "/Weapon/Throw_Suitcase_Straight", "/Turn/Right_90", "/Turn/Left_90",
    "/UB/UB_Hold_Gun_Behind", "/UB/UB_Hold_Gun_Front", "/UB/UB_Hold_Gun_Side", "/UB/UB_Hide_Knife_Behind",
    "/UB/UB_Hide_Knife_Front", "/UB/UB_Hide_Knife_Side", "/UB/UB_Hide_Side_Behind", "/UB/UB_Hide_Front_Side",
    "/Weapon/PutGun_Right_Suitcase", "/Weapon/PullGun_Right_Suitcase", "/Weapon/PullGun_Right",
    "/Movement/Ambient/ChangeClothes", "/Hero_Generic/PickLockStart", "/Hero_Generic/PickLockStart_Suitcase",
    "/Hero_Generic/PickLockLoop", "/Hero_Generic/PickLockStop", "/Hero_Generic/PickLockStop_Suitcase",
    "/Hero_Generic/Swipe_KeyCard", "/Climb/Wall230_Up", "/Die/Die_Elevator", "/Hero_Generic/PushButtonLeft",
    "/Hero_Generic/Pull_Lever", "/Hero_Generic/JumpBalcony", "/_Special/TkKillAgent",
    "/Hero_Generic/PutDown_Suitcase", "/PickPut/PickUp_Suitcase_Ground", "/PickPut/PickUp_Suitcase_From_Right",
    "/_Special/CIA_WakeUp", "/_Special/Drop_Weight", "/Hero_Generic/BreakSatBox", "/Hero_Generic/Unlock_Door",
    "/PickPut/PickUp_Box", "/PickPut/PickUp_Box_75", "/PickPut/PutDown_Box", "/_Special/Burger_Plate_Up",
    "/_Special/Burger_Plade_Down", "/_Special/Crate_From_Elevator", "/_Special/Crate_To_Elevator",
    "/Reload/Hardballer", "/Reload/Mp5", "/Weapon/UB_HoldRifle", "/Weapon/UB_HoldGun", "/Weapon/UB_Hold_Rifle_Left",
    "/Weapon/UB_HoldSMG", "/Weapon/UB_Hold_SMG_HorizontalHandle", "UB_Hold_Case", "/Weapon/UB_Hold_FN2000",
    "/FirstPerson/UB_1P_Hold_MP5", "/FirstPerson/UB_1P_Recoil_Mp5", "/FirstPerson/UB_1P_Hold_Custom_SMg",
    "/FirstPerson/UB_1P_Recoil_CusSMG", "/UB/UB_Hold_Crate", "/UB/UB_Hold_Tray", "/UB/UB_Hold_Toolbox",
    "/UB/UB_Hold_Glass", "/UB/UB_Hold_Bottle", "/_Special/UB_Carry_Bible", "/UB/UB_Hold_Mobile",
    "/FirstPerson/UB_1P_Hold_Binoculars", "/UB/UB_Hold_Sausage", "UB_Hold_Pizza", "/Carry/Dispose",
    "/Carry/Dispose_02", "/Throw_Body/Throw_75cm", "/Carry/Lift", "/Throw_Body/Throw_Dumpster",
    "/Movement/Ambient/Do_Nothing", "/Weapon/UB_Trigger_Bomb", "/FirstPerson/UB_1P_Hold_Dual_HardB",
    "/FirstPerson/UB_1P_Recoil_Dual_HardB", "/Weapon/Pack_Flightcase", "/Weapon/Unpack_Flightcase", "/PickPut/Left",
    "/PickPut/Right", "/_Special/Open_Gas", "/_Special/Use_Laptop", "/_Special/Tesker_Phone_Velisse",
    "/_Special/Barbecue", "/_Special/Poison_Martini", "/Transitions/UB_Shift_L_to_R_Hand",
    "/UB/UB_ShootPose_LeftArm", "/FirstPerson/UB_1P_Recoil_CusHardB_Auto",
    "/FirstPerson/UB_1P_Recoil_DualHardB_Auto",
};

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHideWeaponRange = 600.0f;
// In seconds, the wait between two changes of the hide-weapon machine, so a pose it passes through
// is held at least this long.
constexpr float kTransTime = 0.35f;

// First-person close-combat animations and the third-person ones they fall back to.
const char* const kFirstPersonFallbacks[][2] = {
    {"/FirstPerson/UB_1P_Hold_Knife", "/CloseCombat/UB_Hold_Knife"},
    {"/FirstPerson/UB_1P_Tighten_Knife", "/CloseCombat/UB_TightenKnife"},
    {"/FirstPerson/UB_1P_Slash_Knife_01", "/CloseCombat/Stab_01"},
    {"/FirstPerson/UB_1P_Tighten_Hedge", "/CloseCombat/UB_Tighten_HedgeCutter"},
    {"/FirstPerson/UB_1P_Stab_Hedge", "/CloseCombat/Stab_HedgeCutter"},
    {"/FirstPerson/UB_1P_Hold_Hedge", "/CloseCombat/UB_HoldHedgeCutter"},
    {"/FirstPerson/UB_1P_Tighten_BBat", "/CloseCombat/UB_Tighten_baseballbat"},
    {"/FirstPerson/UB_1P_Swing_Pickaxe", "/CloseCombat/Swing_Pickaxe"},
    {"/FirstPerson/UB_1P_Hold_BBat", "/CloseCombat/UB_Hold_Baseballbat"},
    {"/FirstPerson/UB_1P_Tighten_FireExtinguisher", "/CloseCombat/UB_Tighten_FireExtinguisher"},
    {"/FirstPerson/UB_1P_Swing_FireExtinguisher", "/CloseCombat/Swing_FireExtinguisher"},
    {"/FirstPerson/UB_1P_Hold_FireExtinguisher", "/CloseCombat/UB_Hold_Fireextinguisher"},
    {"/FirstPerson/UB_1P_Swing_BBat", "/CloseCombat/Swing_baseballbat"},
    {"/FirstPerson/UB_1P_Tighten_PitchF", "/CloseCombat/UB_Tighten_Pitchfork"},
    {"/FirstPerson/UB_1P_Stab_PitchF", "/CloseCombat/Stab_Pitchfork"},
    {"/FirstPerson/UB_1P_Hold_PitchF", "/CloseCombat/UB_Hold_Pitchfork"},
    {"/FirstPerson/UB_1P_Tighten_Stun", "/CloseCombat/UB_Tighten_Stungun"},
    {"/FirstPerson/UB_1P_Stab_Stun", "/CloseCombat/Stab_Stungun"},
    {"/FirstPerson/UB_1P_Hold_Stun", "/CloseCombat/UB_Hold_Stungun"},
    {"/FirstPerson/UB_1P_Tighten_Hammer", "/CloseCombat/UB_Tighten_Hammer"},
    {"/FirstPerson/UB_1P_Swing_Hammer", "/CloseCombat/Swing_Hammer"},
    {"/FirstPerson/UB_1P_Hold_Hammer", "/CloseCombat/UB_Hold_Hammer"},
    {"/FirstPerson/UB_1P_Hold_Syringe", "/CloseCombat/UB_HoldSyringe"},
    {"/FirstPerson/UB_1P_Tighten_ScrewDriver", "/CloseCombat/UB_Tighten_Scredriver"},
    {"/FirstPerson/UB_1P_Stab_ScrewDriver", "/CloseCombat/Stab_Screwdriver"},
    {"/FirstPerson/UB_1P_Hold_ScrewDriver", "/CloseCombat/UB_Hold_Screwdriver"},
    {"/FirstPerson/UB_1P_Tighten_Shovel", "/CloseCombat/UB_Thighten_Shovel"},
    {"/FirstPerson/UB_1P_Swing_Shovel", "/CloseCombat/Swing_Shovel"},
    {"/FirstPerson/UB_1P_Hold_Shovel", "/CloseCombat/UB_Hold_Shovel"},
};

// The hold list's entries in order (an empty one at 6).
const char* const kHoldAnimNames[ZTesker3::kHoldAnims] = {
    "/Weapon/UB_HoldRifle", "/UB/UB_Hold_Suitcase", "/UB/UB_Hold_Suitcase", "/Weapon/UB_Hold_Rifle_Left",
    "/Weapon/UB_HoldRifle", "/Weapon/UB_HoldGun", nullptr, "UB_Hold_Case", "/UB/UB_Hold_Toolbox",
    "/UB/UB_Hold_Crate", "/UB/UB_Hold_Tray", "/UB/UB_Hold_Tray", "/UB/UB_Hold_Glass", "/UB/UB_Hold_Bottle",
    "/_Special/UB_Carry_Bible", "/UB/UB_Hold_Mobile", "/FirstPerson/UB_1P_Hold_Binoculars", "/UB/UB_Hold_Sausage",
};

// Gives an empty string, not null, for no item, no template or a template without a name, so
// callers can compare the result without a check.
const char* TemplateName(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetName() ? t->GetName() : "";
}

bool NameIs(ZItem* item, const char* name)
{
    return SDL_strcasecmp(TemplateName(item), name) == 0;
}

// The last entry of the list whose name is this (case ignored); -1 for none.
int LastHoldIndex(const char* const* names, int count, const char* name)
{
    // Searching on after a match makes the highest index win where the list repeats a name:
    // "/UB/UB_Hold_Tray" stands at 10 and 11 and gives 11, "/Weapon/UB_HoldRifle" stands at 0 and
    // 4 and gives 4.
    int found = -1;
    if (!name || !name[0])
        return -1;
    for (int i = 0; i < count; ++i)
        if (names[i] && SDL_strcasecmp(names[i], name) == 0)
            found = i;
    return found;
}

template <class T>
void MapTemplate(T& t, const char* const* names, int count)
{
    const char* first = t.m_sUBHoldAnim;
    const char* second = t.m_sUBHoldAnim2;
    // With both names empty the indices keep the values they already have. With just one name set,
    // the other index is written as -1.
    if ((!first || !first[0]) && (!second || !second[0]))
        return;
    t.m_iUBHoldAnimIdx = LastHoldIndex(names, count, first);
    t.m_iUBHoldAnim2Idx = LastHoldIndex(names, count, second);
}

bool LevelAllowsHiding()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
    return !level || level->TeskerHideWeapon();
}

float NowSeconds()
{
    // The secs field counts 1024 ticks to the second, so 512 gives 0.5. Without the system
    // interface the time stands at 0.
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

int ZTesker3::AnimSlot(const char* name)
{
    for (int i = 0; name && i < kAnims; ++i)
        if (std::strcmp(s_apAnimNames[i], name) == 0)
            return i;
    return -1;
}

// Null has two causes: the name is not in the table, or it is but no header was found for it. The
// slots are read as they stand, so GetAnims has to have filled them first.
Animation::Header* ZTesker3::Anim(const char* name) const
{
    const int slot = AnimSlot(name);
    return slot >= 0 ? m_apAnims[slot] : nullptr;
}

Animation::Header* ZTesker3::LookupAnim(const char* name)
{
    return GetAnimHeaderFromHandleName(name);
}

void ZTesker3::CallBackAimInPosition()
{
    m_bAimPending = false;
    // Stamping the aim time also keeps the weapon in view: GetUBAnimHideWeaponFromActors refuses
    // to hide it until more than 20 seconds after this moment.
    m_ttLastAimTime = g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE(0);
    // The shot that waited for this aim is fired now: the weapons control holds the aim a
    // second from here and lets the wait go after three.
    m_ttLastAttackTime = m_ttLastAimTime;
    ZPlayer::CallBackAimInPosition();
}

void ZTesker3::RemoveAimTarget(float time, ZIKCallBack callback)
{
    m_bAimPending = false;
    // Zero stands for no recent aim. The hide check subtracts this from the clock, so once the
    // clock is past 20 seconds a removed aim no longer delays hiding.
    m_ttLastAimTime = TIMETYPE(0);
    m_ttLastAttackTime = TIMETYPE(0);
    ZPlayer::RemoveAimTarget(time, callback);
}

void ZTesker3::CalcAnimRemapNames()
{
    ZPlayer::CalcAnimRemapNames();
    GetAnims();
}

// Fills m_apAnims in steps whose order matters: direct lookups, then fallbacks that copy from
// slots already filled, then the hold list, which copies from the finished table.
void ZTesker3::GetAnims()
{
    ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // The 75 cm body throw is looked up in level 12, and also when there is no game data or no
    // game in progress. In other levels its slot stays null.
    const bool throwBody = !game || !game->IsGameInProgress() || game->GetCurrentLevelNum() == 12;
    int missing = 0;
    for (int i = 0; i < kAnims; ++i) {
        const bool skip = !throwBody && std::strcmp(s_apAnimNames[i], "/Throw_Body/Throw_75cm") == 0;
        m_apAnims[i] = skip ? nullptr : LookupAnim(s_apAnimNames[i]);
        // Counted before the fallbacks run, so the logged number includes a skipped throw and
        // slots that a fallback fills afterwards.
        missing += m_apAnims[i] ? 0 : 1;
    }
    for (const auto& pair : kFirstPersonFallbacks) {
        const int slot = AnimSlot(pair[0]);
        // A first-person animation that was found is kept; an empty slot takes the third-person
        // header. If that one is missing too, the slot stays null.
        if (slot >= 0 && !m_apAnims[slot])
            m_apAnims[slot] = Anim(pair[1]);
    }
    // The second slash borrows from the first, so this must follow the loop above: with both
    // slashes missing, the first has by then taken the header of "/CloseCombat/Stab_01" and the
    // second gets the same one.
    const int second = AnimSlot("/FirstPerson/UB_1P_Slash_Knife_02");
    if (second >= 0 && !m_apAnims[second])
        m_apAnims[second] = Anim("/FirstPerson/UB_1P_Slash_Knife_01");
    if (missing)
        SDL_Log("player: %d of the player's %d animations are not in the animation set", missing, kAnims);
    StoreUBHoldAnims();
}

void ZTesker3::StoreUBHoldAnims()
{
    m_nHoldAnims = 0;
    for (const char* name : kHoldAnimNames) {
        m_apHoldAnimNames[m_nHoldAnims] = name;
        // The empty entry still takes up its place, so those after it keep their numbers:
        // "UB_Hold_Case" stays 7. A name here must also be in s_apAnimNames with the same case, or
        // its header is null.
        m_apHoldAnims[m_nHoldAnims] = name ? Anim(name) : nullptr;
        ++m_nHoldAnims;
    }
    MapUBHoldAnimsToIdx();
}

// Turns the hold names in the item templates into list positions, so GetItemAssignedUBAnim needs
// no string search. It must run again whenever the order of the list changes, or the stored
// indices point at other animations.
void ZTesker3::MapUBHoldAnimsToIdx()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game)
        return;
    const REFTAB& list = game->GetItemTemplates();
    for (int i = 0; i < list.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list.GetRefNr(i));
        if (geom && geom->IsA<ZTK3ItemTemplate>())
            MapTemplate(*static_cast<ZTK3ItemTemplate*>(geom), m_apHoldAnimNames, m_nHoldAnims);
        else if (geom && geom->IsA<ZTK3ItemTemplateContainer>())
            MapTemplate(*static_cast<ZTK3ItemTemplateContainer*>(geom), m_apHoldAnimNames, m_nHoldAnims);
    }
}

// out must have room for two headers, and the caller must set them beforehand: no item, another
// kind of template or an index of -1 leaves entries untouched. The two unnamed outputs are not
// written.
void ZTesker3::GetItemAssignedUBAnim(ZItem* item, Animation::Header** out, unsigned*, float*)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    int32_t first = -1, second = -1;
    if (t && t->IsA<ZTK3ItemTemplate>()) {
        first = static_cast<ZTK3ItemTemplate*>(t)->m_iUBHoldAnimIdx;
        second = static_cast<ZTK3ItemTemplate*>(t)->m_iUBHoldAnim2Idx;
    } else if (t && t->IsA<ZTK3ItemTemplateContainer>()) {
        first = static_cast<ZTK3ItemTemplateContainer*>(t)->m_iUBHoldAnimIdx;
        second = static_cast<ZTK3ItemTemplateContainer*>(t)->m_iUBHoldAnim2Idx;
    } else {
        return;
    }
    const int32_t indices[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
        const int32_t index = indices[k];
        if (index == -1)
            continue;
        // An index the list does not have (a damaged save) counts as no animation.
        if (index < 0 || index >= m_nHoldAnims) {
            SDL_Log("player: hold animation index %d out of range, none used", int(index));
            out[k] = nullptr;
            continue;
        }
        out[k] = m_apHoldAnims[index];
    }
}

bool ZTesker3::IsTransTimePassed() const
{
    return NowSeconds() - m_fHideWeaponTime > kTransTime;
}

// Moves the pose one step for an onlooker at theta, an absolute angle in radians. The numbers are
// those GetUBAnimHideWeaponFromActors turns into names: 1 front, 2 behind, 3 side, and 0 for no
// pose yet. State is the pose last settled in; next runs ahead of it while the weapon passes the
// side.
void ZTesker3::StepHideWeapon(float theta)
{
    if (!IsTransTimePassed())
        return;
    const int32_t state = m_eHideWeaponState, next = m_eHideWeaponNext;
    // Below 45 degrees the weapon goes behind the body. From the front this takes two steps: state
    // 1, next 1 becomes state 1, next 3, and after the wait both become 2. From 0 or from the side
    // it goes there at once.
    if (theta < kPi / 4.0f) {
        if (state == 0 || state == 3) {
            m_eHideWeaponState = m_eHideWeaponNext = 2;
        } else if (state == 1) {
            if (next == 3)
                m_eHideWeaponState = m_eHideWeaponNext = 2;
            else if (next == 1)
                m_eHideWeaponNext = 3;
        }
    } else if (theta < 3.0f * kPi / 4.0f) {
        // Between 45 and 135 degrees a weapon in front or not yet placed goes to the side; one in
        // state 2 is left as it is.
        if (state == 0 || state == 1)
            m_eHideWeaponState = m_eHideWeaponNext = 3;
    } else {
        // From 135 degrees up the first band is mirrored: the weapon goes to the front, and one
        // held behind passes the side first, with state and next running 2/2, 2/3, 1/1.
        if (state == 0 || state == 3) {
            m_eHideWeaponState = m_eHideWeaponNext = 1;
        } else if (state == 2) {
            if (next == 3)
                m_eHideWeaponState = m_eHideWeaponNext = 1;
            else if (next == 2)
                m_eHideWeaponNext = 3;
        }
    }
    // A step that changes nothing leaves the time alone, so a pose held for long can react at once
    // when the onlooker's angle moves into another band.
    if (m_eHideWeaponState != state || m_eHideWeaponNext != next)
        m_fHideWeaponTime = NowSeconds();
}

// Returns true whenever hiding is allowed, even if no pose has been chosen yet. out is then left
// untouched, so the return value alone does not say that a header was written.
bool ZTesker3::GetUBAnimHideWeaponFromActors(ZItem* weapon, Animation::Header** out)
{
    const int32_t now = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
    // 20480 ticks are 20 seconds at 1024 to the second, counted from the last aim that came into
    // position. The null check on weapon must stay ahead of IsHideableWeapon.
    const bool allowed = MovementId() != kMoveOnTable && !IsDoingLinkActions() && !m_pHumanShieldVictim &&
                         now - m_ttLastAimTime.secs > 20480 && weapon && IsHideableWeapon(weapon) &&
                         LevelAllowsHiding();
    // (The game keeps no alert level yet: it counts as below 90.)
    const SNearEnemy* onlooker = nullptr;
    for (int i = 0; allowed && i < m_nNearEnemies && i < kNearEnemies; ++i)
        if (m_aNearEnemies[i].m_pActor && m_aNearEnemies[i].m_fDistance <= kHideWeaponRange &&
            (!onlooker || m_aNearEnemies[i].m_fDistance < onlooker->m_fDistance))
            onlooker = &m_aNearEnemies[i];
    if (!allowed) {
        // Going back to 0 means that when hiding is allowed again the first pose is taken
        // directly, without the step through the side.
        m_eHideWeaponState = m_eHideWeaponNext = 0;
        return false;
    }
    // The bands need the size of the angle, not its sign. With nobody in range the machine is not
    // stepped and the last pose stays.
    if (onlooker)
        StepHideWeapon(std::fabs(onlooker->m_fAngle));
    const bool knife = IsKnifeKind(weapon);
    const char* name = nullptr;
    // Next, not state, chooses the animation, which is what makes the side pose show during a
    // change between front and behind.
    switch (m_eHideWeaponNext) {
    case 1:
        name = knife ? "/UB/UB_Hide_Knife_Front"
                     : IsCrouchSneakingMode(false) ? "/UB/UB_Hold_Gun_Side" : "/UB/UB_Hold_Gun_Front";
        break;
    case 2: name = knife ? "/UB/UB_Hide_Knife_Behind" : "/UB/UB_Hold_Gun_Behind"; break;
    case 3: name = knife ? "/UB/UB_Hide_Knife_Side" : "/UB/UB_Hold_Gun_Side"; break;
    default: break;
    }
    if (name && out)
        *out = Anim(name);
    return true;
}

// Returns the player's animation and, if victimAnim is given, stores the victim's there. Geometry
// in front fixes the choice; otherwise the three garotte kills take turns.
const char* ZTesker3::GetAnimStrangle(const char** victimAnim, ZTK3Actor* victim)
{
    const char* name = nullptr;
    ZGEOM* group = victim ? victim->ParentGroup() : nullptr;
    const char* groupName = group && group->GetName() ? group->GetName() : "";
    // The first 19 characters are compared, the full length of this name, so a group with a suffix
    // after it matches too.
    if (SDL_strncasecmp(groupName, "assassincostumemale", 19) == 0) {
        if (victimAnim)
            *victimAnim = "/Die/Knife_Costume";
        return "/Die/Garotte_Costume";
    }
    // Geometry in front leaves m_iStrangleCount alone, so the rotation later carries on where it
    // was.
    if (CheckGeometryInFront(false)) {
        name = "/Die/Garotte_02";
    } else if (CheckGeometryInFront(true)) {
        name = "/Die/Garotte_01";
    } else {
        if (m_iStrangleCount < 0 || m_iStrangleCount > 2)
            m_iStrangleCount = 0;
        static const char* const kRotation[3] = {"/Die/Garotte_01", "/Die/Garotte_02", "/Die/Garotte_03"};
        name = kRotation[m_iStrangleCount];
        // The sides are checked for the third kill alone: count 2 gives "/Die/Garotte_03", or
        // "/Die/Garotte_01" with something at either side. The count moves on to 0 both ways, so
        // in the second case the next turn of the rotation is "/Die/Garotte_01" again.
        if (m_iStrangleCount == 2 && (CheckGeometryOnSide(true, false) || CheckGeometryOnSide(false, false)))
            name = "/Die/Garotte_01";
        m_iStrangleCount = (m_iStrangleCount + 1) % 3;
    }
    if (victimAnim)
        *victimAnim = name;
    return name;
}

// The first case that matches decides. valueA and valueB are written for the cleaver, the side
// check and the rotation; the costume and sitting cases leave them as the caller set them.
// victimAnim may be null, the other outputs may not.
const char* ZTesker3::GetAnimKnifeKill(ZTK3Actor* victim, const char** victimAnim, float* angle, int* killType,
                                       int* valueA, int* valueB)
{
    ZGEOM* group = victim ? victim->ParentGroup() : nullptr;
    const char* groupName = group && group->GetName() ? group->GetName() : "";
    const char* name = nullptr;
    const char* victims = nullptr;
    *killType = 0;
    *angle = -60.0f;
    if (SDL_strncasecmp(groupName, "AssassinCostumeMale", 19) == 0) {
        name = "/Die/Knife_Costume";
    } else if (victim && (victim->m_iSitState == 1 || victim->m_iSitState == 2)) {
        name = "/Die/Knife_Sit";
        *killType = 4;
    } else if (NameIs(GetRHandItem(), "CC_Knife_MeatCleaver_01")) {
        // The cleaver uses the hammer swing for the player, so the victim needs a name of its own.
        // In the other cases victims stays null and both bodies get the same name.
        name = "/CloseCombat/Swing_Hammer_Behind";
        victims = "/Die/Hammer_Behind";
        *valueA = 7;
        *valueB = 3;
        *angle = -70.0f;
    } else if (CheckGeometryOnSide(true, false) || CheckGeometryOnSide(false, false)) {
        name = "/Die/Knife_03";
        *valueA = 7;
        *valueB = 2;
    } else {
        static const char* const kRotation[3] = {"/Die/Knife_01", "/Die/Knife_02", "/Die/Knife_03"};
        static const int kValues[3][2] = {{7, 2}, {3, 3}, {7, 2}};
        if (s_iKnifeKillRotation < 0 || s_iKnifeKillRotation > 2)
            s_iKnifeKillRotation = 0;
        // Kept from before the advance, since values and name must come from the same turn: r = 1
        // gives "/Die/Knife_02" with 3 and 3, and leaves 2 for the next kill.
        const int r = s_iKnifeKillRotation;
        *valueA = kValues[r][0];
        *valueB = kValues[r][1];
        s_iKnifeKillRotation = (r + 1) % 3;
        name = kRotation[r];
    }
    if (victimAnim)
        *victimAnim = victims ? victims : name;
    return name;
}

// The argument's type picks the overload: GetAnimUseSyringe(1) comes here and gives the sitting
// animation, while GetAnimUseSyringe(true) goes to the bool version and gives the quick one.
const char* ZTesker3::GetAnimUseSyringe(int kind)
{
    return kind == 3 ? "/Hero_Generic/Poison_Bed" : "/Die/Syringe_Sit";
}

const char* ZTesker3::GetAnimUseSyringe(bool quick)
{
    return quick ? "/Die/Syringe_Quick" : "/Die/Syringe";
}

const char* ZTesker3::GetAnimUseSyringeOnItem(float height)
{
    // Each limit belongs to the band above it: 50 gives "/Hero_Generic/Poison", 110 gives the _100
    // animation and 130 the _120 one. The tests must stay in rising order.
    if (height < 50.0f)
        return "/Hero_Generic/Poison_Ground";
    if (height < 110.0f)
        return "/Hero_Generic/Poison";
    if (height < 130.0f)
        return "/Hero_Generic/Poison_100";
    return "/Hero_Generic/Poison_120";
}
