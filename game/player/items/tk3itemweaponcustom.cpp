// ZTK3ItemWeaponCustom: properties, upgrades through the template and the visible bones.
#include "game/player/items/tk3itemweaponcustom.h"

#include "engine/actors/lnkobj.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponupgrade.h"
#include "game/player/tesker3.h"
#include "engine/scene/gamedata.h"

#include <SDL3/SDL_log.h>

#include <algorithm>

// Forwards a customisable weapon's values to its custom template or to that weapon's first
// ammunition template; without one, setters leave it alone and the float getters give 0. The item
// itself keeps the visible bone list, the reload counter and the animations it has looked up. A
// rebuild of its look runs in a fixed order: the list is emptied and refilled with the defaults,
// the template's upgrades are applied, and only then is the list pushed to the model. The item
// also holds an operation of its own beside the one in the custom data, so several methods bring
// the two together after a base class call.
KVN_GEOM_CLASS_DEFINE(ZTK3ItemWeaponCustom, ZTK3ItemWeaponCustom::kClass, "ZTK3ItemWeapon")

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using T = ZTK3ItemWeaponCustom;

const RTP::ZPropertyBase s_Reloads = {nullptr, nullptr, kSaveStream, kMember<&T::m_lReloadCounter>};
// The properties form a chain: Info starts at this entry, which leads to s_Reloads, and then goes
// on to the base class's Info. A new property has to be linked in or it is not reached.
const RTP::ZPropertyBase s_Bones = {&s_Reloads, nullptr, kSaveStream, kMember<&T::m_VisibleBones>};

const bool s_bRegistered = ZRegisterGeomClass<ZTK3ItemWeaponCustom>();

const char* NameOf(const ZGEOM& geom)
{
    // A null name must not reach the %s of the log call, so a nameless object gets a fixed text.
    return geom.GetName() ? geom.GetName() : "<NONAME>";
}

}  // namespace

const RTP::ZPropertyInfo ZTK3ItemWeaponCustom::Info = {&s_Bones, &ZTK3ItemWeapon::Info, "ZTK3ItemWeaponCustom"};

ZTK3ItemWeaponCustomTemplate* ZTK3ItemWeaponCustom::GetCustomTemplate() const
{
    // The class is checked before the cast, so a weapon with an ordinary template gives null here.
    // The callers rely on that null to fall back or do nothing.
    ZItemTemplateWeapon* weapon = GetWeaponTemplate();
    return weapon && weapon->IsA<ZTK3ItemWeaponCustomTemplate>() ? static_cast<ZTK3ItemWeaponCustomTemplate*>(weapon)
                                                                  : nullptr;
}

void ZTK3ItemWeaponCustom::AddUpgrade(EUpgradeType type)
{
    // The upgrade is stored on the template and not on this item, so another item that uses the
    // same template has it too.
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate())
        t->AddUpgrade(type);
}

bool ZTK3ItemWeaponCustom::IsUpgradeInList(EUpgradeType type) const
{
    const ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate();
    return t && t->IsUpgradeInList(type);
}

int ZTK3ItemWeaponCustom::GetNumOfBulletsPerReloadCycle()
{
    // The condition takes in both tests before the choice is made: a shotgun with UT_ReloadBoost
    // gives 2, an assault rifle with the same upgrade gives 1.
    return GetTK3ItemType() == Custom_ShotGun && IsUpgradeInList(UT_ReloadBoost) ? 2 : 1;
}

bool ZTK3ItemWeaponCustom::IsIdInVisibleBoneList(uint32_t id) const
{
    // The second bound keeps the scan inside the 20 slots even if the count is larger.
    for (int i = 0; i < m_VisibleBones.Count() && i < kMaxVisibleBones; ++i)
        if (m_VisibleBones[i] == id)
            return true;
    return false;
}

bool ZTK3ItemWeaponCustom::AddVisibleBone(uint32_t id)
{
    // The duplicate test comes before the capacity test, so adding an id that is already there
    // succeeds even when the list is full.
    if (IsIdInVisibleBoneList(id))
        return true;
    if (m_VisibleBones.Count() >= kMaxVisibleBones) {
        SDL_Log("items: %s: visible bone %u refused, the list holds %d", NameOf(*this), unsigned(id), kMaxVisibleBones);
        return false;
    }
    // The old count is the index and then grows: with 19 entries the id goes to slot 19 and the
    // count becomes 20, after which a new id is refused.
    m_VisibleBones[m_VisibleBones.m_iCount++] = id;
    return true;
}

void ZTK3ItemWeaponCustom::RemoveVisibleBone(uint32_t id)
{
    ZStackArray<kMaxVisibleBones, uint32_t>& bones = m_VisibleBones;
    for (int i = 0; i < bones.Count(); ++i)
        if (bones[i] == id) {
            // The count drops first and so names the last entry: removing 5 from {5, 7, 9} gives
            // {9, 7} and zeroes slot 2. Order is therefore not kept. Stopping at the first match
            // is enough because AddVisibleBone keeps the ids unique.
            bones[i] = bones[--bones.m_iCount];
            bones[bones.m_iCount] = 0;
            return;
        }
}

ZItemTemplateAmmo* ZTK3ItemWeaponCustom::GetAmmo() const
{
    ZItemTemplateWeapon* weapon = GetWeaponTemplate();
    return weapon ? weapon->GetAmmoTemplate(0) : nullptr;
}

void ZTK3ItemWeaponCustom::SetRecoilStrengthX(float strength)
{
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate())
        t->m_fRecoilStrengthX = strength;
}

void ZTK3ItemWeaponCustom::SetRecoilStrengthY(float strength)
{
    // The strength is stored with the sign it is given. The sign change in the template's
    // ClassInit applies to the value held at that time, not to later calls.
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate())
        t->m_fRecoilStrengthY = strength;
}

void ZTK3ItemWeaponCustom::SetPrecisionDegrees(float degrees)
{
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate())
        t->SetPrecisionDegrees(degrees);
}

void ZTK3ItemWeaponCustom::SetSilencerType(int kind)
{
    // This goes to the custom record, which is apart from the template's own m_eSilencerType.
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate())
        t->m_CustomData.m_eSilencerType = kind;
}

void ZTK3ItemWeaponCustom::SetScopeType(int scope)
{
    // A value other than 0 makes the template's HasSniperMode true. Loading a savegame accepts
    // only 0 to 3.
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate())
        t->m_CustomData.m_lScopeType = scope;
}

void ZTK3ItemWeaponCustom::SetHasBiPod(bool on)
{
    SetFlag(ZTK3ItemWeaponCustomTemplate::kBiPod, on);
}

void ZTK3ItemWeaponCustom::SetHasLightWeightFrame(bool on)
{
    SetFlag(ZTK3ItemWeaponCustomTemplate::kLightweight, on);
}

void ZTK3ItemWeaponCustom::SetFlag(uint16_t flag, bool on)
{
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate()) {
        uint16_t& flags = t->m_CustomData.m_nFlags;
        // The operators work on int, so the result is cast back to 16 bits. Clearing 0x0004 in
        // 0x0005 leaves 0x0001; the other bits stay as they were.
        flags = static_cast<uint16_t>(on ? (flags | flag) : (flags & ~flag));
    }
}

void ZTK3ItemWeaponCustom::SetMuzzleVelocity(float velocity)
{
    // The template takes hundredths of the unit given here: 900 m/s is passed on as 90000.
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate())
        t->SetMuzzleVelocity(velocity * 100.0f);
}

void ZTK3ItemWeaponCustom::SetWeaponOperation(WEAPONOPERATION operation)
{
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate())
        t->SetWeaponOperation(operation);
    // The item's own operation is set even when there is no custom template.
    ZTK3ItemWeapon::SetWeaponOperation(operation);
}

void ZTK3ItemWeaponCustom::SetProjectilesPerMagazine(int count)
{
    // This changes the capacity on the ammunition template, not the rounds now loaded in the item.
    if (ZItemTemplateAmmo* ammo = GetAmmo())
        ammo->m_lProjectilesPerMagazine = count;
}

void ZTK3ItemWeaponCustom::SetNearDamage(float damage)
{
    if (ZItemTemplateAmmo* ammo = GetAmmo())
        ammo->m_fNearDamage = damage;
}

void ZTK3ItemWeaponCustom::SetFarDamage(float damage)
{
    if (ZItemTemplateAmmo* ammo = GetAmmo())
        ammo->m_fFarDamage = damage;
}

void ZTK3ItemWeaponCustom::SetCanPenetrate(bool on)
{
    ZItemTemplateAmmo* ammo = GetAmmo();
    // Only the custom ammunition class has this setting; with another class the call has no
    // effect.
    if (ammo && ammo->IsA<ZTK3ItemTemplateAmmoCustom>())
        static_cast<ZTK3ItemTemplateAmmoCustom*>(ammo)->SetCanPenetrate(on);
}

float ZTK3ItemWeaponCustom::GetRecoilStrengthX() const
{
    const ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate();
    return t ? t->GetRecoilStrengthX() : 0.0f;
}

float ZTK3ItemWeaponCustom::GetRecoilStrengthY() const
{
    const ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate();
    return t ? t->GetRecoilStrengthY() : 0.0f;
}

float ZTK3ItemWeaponCustom::GetPrecisionDegrees() const
{
    const ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate();
    return t ? t->GetPrecisionDegrees() : 0.0f;
}

float ZTK3ItemWeaponCustom::GetNearDamage() const
{
    ZItemTemplateAmmo* ammo = GetAmmo();
    return ammo ? ammo->GetNearDamage() : 0.0f;
}

float ZTK3ItemWeaponCustom::GetFarDamage() const
{
    ZItemTemplateAmmo* ammo = GetAmmo();
    return ammo ? ammo->GetFarDamage() : 0.0f;
}

void ZTK3ItemWeaponCustom::ClassInit2()
{
    ZTK3ItemWeapon::ClassInit2();
    GetAnims();
    // The qualified call skips this class's override, so the operation in the custom data is
    // copied to the item and the template is not written.
    ZTK3ItemWeapon::SetWeaponOperation(GetWeaponOperation());
    // The list must be filled before the draw status is derived from it, or the model would show
    // the earlier list.
    EmptyToDefaultBones();
    UpdateWeaponPartDrawStatus();
}

void ZTK3ItemWeaponCustom::PostClassInit()
{
    ZTK3ItemWeapon::PostClassInit();
    // The base call has just put the template's first operation on the item, so the one from the
    // custom data is set again.
    ZTK3ItemWeapon::SetWeaponOperation(GetWeaponOperation());
}

void ZTK3ItemWeaponCustom::CreateFromTemplate()
{
    ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate();
    const int32_t operation = t ? t->m_CustomData.m_eWeaponOperation : WO_SEMIAUTO;
    // The reference is taken before the base call so that the item can be recognised afterwards,
    // even if the call has destroyed it.
    const unsigned long self = GetRef();
    ZTK3ItemWeapon::CreateFromTemplate();
    // The order of the tests matters. The reference lookup comes first because it reads no member
    // of this object; only then is the template fetched again, and the old pointer is written
    // through only if it is still the item's template. The WO_SEMIAUTO stand-by value is never
    // written, as a null template fails the test.
    if (ZGEOM::RefToPtr(self) == this && t && GetCustomTemplate() == t)
        t->m_CustomData.m_eWeaponOperation = operation;
}

WEAPONOPERATION ZTK3ItemWeaponCustom::GetWeaponOperation() const
{
    const ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate();
    return t ? WEAPONOPERATION(t->m_CustomData.m_eWeaponOperation) : ZTK3ItemWeapon::GetWeaponOperation();
}

uint32_t ZTK3ItemWeaponCustom::GetBoneIdFromBoneName(const char* name)
{
    ZLNKOBJ* ground = GetGround();
    const int bone = ground && name ? ground->GetBoneNrFromName(name) : 0;
    // Index 0 is the root and a failed lookup is not above 0, so both give id 0. Without a ground
    // object the index is 0 as well, and the pointer is not used.
    return bone > 0 ? ground->GetBoneId(bone) : 0;
}

ZLNKOBJ* ZTK3ItemWeaponCustom::SecondBody()
{
    if (GetTK3ItemType() != Custom_Pistol_PICKUP)
        return nullptr;
    ZLNKOBJ* ground = GetGround();
    ZGEOM* second = FindGeom("Ground02");
    // Ground01 is tried only when Ground02 is missing or is the ground object itself. A Ground02
    // of another class gives null in the last test.
    if (!second || second == ground)
        second = FindGeom("Ground01");
    return second && second != ground && second->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(second) : nullptr;
}

void ZTK3ItemWeaponCustom::HideBone(uint32_t id, bool hide)
{
    // This acts on the model alone and leaves the visible list as it is, so the next
    // UpdateWeaponPartDrawStatus decides the bone's state anew.
    if (ZLNKOBJ* ground = GetGround())
        ground->HideBone(id, hide);
    if (ZLNKOBJ* second = SecondBody())
        second->HideBone(id, hide);
}

void ZTK3ItemWeaponCustom::UpdateWeaponPartDrawStatus()
{
    ZLNKOBJ* const bodies[2] = {GetGround(), SecondBody()};
    for (ZLNKOBJ* body : bodies) {
        if (!body)
            continue;
        const int bones = body->NumActiveBones();
        // Counting starts at 1 to leave the root alone. With {7, 9} in the list, a body with ids
        // 7, 8 and 9 gets only 8 hidden. Matching by id lets the two bodies have different bone
        // counts.
        for (int bone = 1; bone < bones; ++bone) {
            const uint32_t id = body->GetBoneId(bone);
            body->HideBone(id, !IsIdInVisibleBoneList(id));
        }
    }
}

void ZTK3ItemWeaponCustom::EmptyToDefaultBones()
{
    // The list is emptied even when there is no upgrade control or custom template; a draw update
    // then hides every bone but the root.
    m_VisibleBones = {};
    ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate();
    if (ZTK3WeaponUpgradeControl* control = ZTK3WeaponUpgradeControl::Get(); control && t)
        control->ApplyDefaultUpgrades(ZTK3WeaponUpgradeControl::GetWeaponType(t->GetName()), this);
}

void ZTK3ItemWeaponCustom::ApplyUpgrades(bool properties)
{
    // Starting from the defaults keeps bones of earlier upgrades from piling up when this is
    // called again.
    EmptyToDefaultBones();
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate())
        t->ApplyUpgrades(this, properties);
    UpdateWeaponPartDrawStatus();
}

void ZTK3ItemWeaponCustom::ClearUpgrades()
{
    EmptyToDefaultBones();
    if (ZTK3ItemWeaponCustomTemplate* t = GetCustomTemplate()) {
        // The template is cleared first, so its operation set and ammunition defaults are back
        // before an operation is chosen and the magazine filled.
        t->ClearUpgrades();
        // The item's own operation; the custom data keeps its default.
        ZTK3ItemWeapon::SetWeaponOperation(t->SelectNextWeaponOperation(WO_MANUAL));
    }
    SetProjectilesInMagazine(GetProjectilesPerMagazine());
    UpdateWeaponPartDrawStatus();
}

void ZTK3ItemWeaponCustom::GetAnims()
{
    ZLNKOBJ* ground = GetGround();
    // Each pointer is assigned on every call, so none keeps an animation from an earlier ground
    // object.
    m_pReloadBolt = ground ? ground->GetAnimHeaderFromHandleName("Reload_Bolt") : nullptr;
    m_pReloadDoubleClip = ground ? ground->GetAnimHeaderFromHandleName("Reload_DoubleClip") : nullptr;
    m_pReload100Shot = ground ? ground->GetAnimHeaderFromHandleName("Reload_100shot") : nullptr;
}

void ZTK3ItemWeaponCustom::ReloadStartActivateAnimation()
{
    ZLNKOBJ* ground = GetGround();
    auto replace = [&](const char* bone, const char* animation) {
        // A null bone name keeps the present clip bone; a name that is not found gives 0 instead
        // of a negative number. The animation is replaced in either case, with null when there is
        // no ground object.
        if (bone)
            m_lClipBoneNr = ground ? std::max(0, ground->GetBoneNrFromName(bone)) : 0;
        m_pReloadAnim = ground ? ground->GetAnimHeaderFromHandleName(animation) : nullptr;
    };
    // Held in the player's left hand while the player uses dual weapons: the left reload.
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    ZTesker3* tesker = player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
    const bool leftDual = tesker && tesker->GetLHandItem() == this && tesker->m_pDualWeaponsMaster;
    // An even count, such as 0 or 2, picks the plain reload of a double magazine, an odd one the
    // double-clip reload.
    const bool odd = (m_lReloadCounter & 1) != 0;
    switch (GetTK3ItemType()) {
    case Custom_Pistol:
        // A pistol with the normal magazine in the right hand matches neither branch and keeps the
        // animation and clip bone it had.
        if (IsUpgradeInList(UT_DoubleCapMag))
            replace("W_Bone_Clip_Large", leftDual ? "/Movement/Reload_LargeClip_Left" : "/Movement/Reload_Large_Clip");
        else if (leftDual)
            replace(nullptr, "/Movement/Reload_Left");
        break;
    case Custom_SniperRifle:
        if (IsUpgradeInList(UT_BoltAction))
            replace("W_Bone_Shell", "/Movement/Reload_Bolt");
        else
            replace(IsUpgradeInList(UT_DoubleCapMag) ? "W_Bone_Clip_02" : "W_Bone_Clip_01", "/Movement/Reload");
        break;
    case Custom_SubMachineGun:
        if (IsUpgradeInList(UT_ReloadBoost))
            replace("W_Bone_Clip_Dobble", odd ? "/Movement/Reload_DoubleCLip" : "/Movement/Reload");
        break;
    case Custom_AssaultRifle:
        if (IsUpgradeInList(UT_ReloadBoost))
            replace("W_Bone_Clip_Double", odd ? "/Movement/Reload_DoubleClip" : "/Movement/Reload");
        else if (IsUpgradeInList(UT_BeltFeeding))
            replace("W_Bone_Clip_100Rounds", "/Movement/Reload_100Shot");
        break;
    case Custom_ShotGun:
        if (IsUpgradeInList(UT_Magazine))
            replace("w_bone_clip_large", "/Movement/Reload_Clip");
        break;
    default:
        break;
    }
    // The base start runs last, after the animation and the clip bone have been chosen.
    ZTK3ItemWeapon::ReloadStartActivateAnimation();
}
