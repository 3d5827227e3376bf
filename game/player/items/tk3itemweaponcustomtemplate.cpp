// ZTK3ItemWeaponCustomTemplate: construction, the snapshot and its restoring, the upgrade list,
// what the upgrades decide (reload animations, particle controls, recoil animation) and the
// saved records.
#include "game/player/items/tk3itemweaponcustomtemplate.h"

#include "game/player/items/tk3weaponupgrade.h"

#include "engine/foundation/proptemplate.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/player/items/tk3clipparticlecontrol.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3rawblock.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

// Holds what the upgrades of a custom weapon act on: the list of fitted kinds, a custom record of
// silencer, scope, operation and flags, and a snapshot of the bare weapon's values. The snapshot
// is taken in the constructor and again at the end of the default setup in ClassInit, and clearing
// the upgrades writes it back over the live values. The list is also asked directly when a reload
// animation, recoil animation or particle control is picked. Savegames carry the record, the
// snapshot and the live values in one fixed order, while the list travels as a property and is
// rebuilt in PostLoad.
KVN_GEOM_CLASS_DEFINE(ZTK3ItemWeaponCustomTemplate, ZTK3ItemWeaponCustomTemplate::kClass, "ZTK3ItemTemplateWeapon")

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZTK3ItemWeaponCustomTemplate;

const RTP::ZPropertyBase s_Shell = {nullptr, nullptr, kSceneStream, kAccessor<&T::GetShellParticle, &T::SetShellParticle>};
const RTP::ZPropertyBase s_LargeClip = {&s_Shell, nullptr, kSceneStream,
                                        kAccessor<&T::GetLargeClipParticle, &T::SetLargeClipParticle>};
// Only this entry belongs to the save stream; the two particle references belong to the scene
// stream. Info starts its chain here.
const RTP::ZPropertyBase s_Upgrades = {&s_LargeClip, nullptr, kSaveStream, kMember<&T::m_pUpgrades>};

const bool s_bRegistered = ZRegisterGeomClass<ZTK3ItemWeaponCustomTemplate>();

const char* NameOf(const ZGEOM& geom)
{
    return geom.GetName() ? geom.GetName() : "<NONAME>";
}

}  // namespace

const RTP::ZPropertyInfo ZTK3ItemWeaponCustomTemplate::Info = {&s_Upgrades, &ZTK3ItemTemplateWeapon::Info,
                                                               "ZTK3ItemWeaponCustomTemplate"};

EWeaponTypes TK3CustomWeaponType(const char* name)
{
    // Names are compared without regard to case. Null and every unmatched name give the sniper
    // rifle, so "Custom_SniperRifle" needs no test of its own, and a new kind of weapon without a
    // test here would count as one.
    if (!name)
        return eSniperRifle;
    if (SDL_strcasecmp(name, "Custom_AssaultRifle") == 0)
        return eAssaultRifle;
    if (SDL_strcasecmp(name, "Custom_Pistol") == 0 || SDL_strcasecmp(name, "Custom_Pistol_PICKUP") == 0)
        return ePistol;
    if (SDL_strcasecmp(name, "Custom_ShotGun") == 0)
        return eShotgun;
    if (SDL_strcasecmp(name, "Custom_SubMachineGun") == 0)
        return eSMG;
    return eSniperRifle;
}

ZTK3ItemWeaponCustomTemplate::ZTK3ItemWeaponCustomTemplate(const char* name, ZBaseGeom* record)
    : ZTK3ItemTemplateWeapon(name, record), m_pUpgrades(new REFTAB(4, 0))
{
    ResetCustomData();
    // This first snapshot gives ApplyDefaultValues defined values to restore before ClassInit has
    // run; ClassInit then replaces it.
    SnapshotValues();
}

ZTK3ItemWeaponCustomTemplate::~ZTK3ItemWeaponCustomTemplate()
{
    // The template owns the list. PostLoad may have put another one in place of the constructor's.
    delete m_pUpgrades;
    m_pUpgrades = nullptr;
}

void ZTK3ItemWeaponCustomTemplate::ResetCustomData()
{
    m_CustomData.m_eSilencerType = eNotSilent;
    // A sniper rifle keeps a scope even with no upgrades, so HasSniperMode is true for the bare
    // weapon; the other kinds start with 0.
    m_CustomData.m_lScopeType = m_eTK3ItemType == Custom_SniperRifle ? 3 : 0;
    m_CustomData.m_eWeaponOperation = WO_SEMIAUTO;
    // Flags outside kKeptOnReset are dropped and the magazine flag is then set, whatever it was
    // before.
    m_CustomData.m_nFlags = static_cast<uint16_t>((m_CustomData.m_nFlags & kKeptOnReset) | kCanHaveMagazines);
}

unsigned ZTK3ItemWeaponCustomTemplate::GetItemClassId() const
{
    return ZTK3ItemWeaponCustom::kClass;
}

void ZTK3ItemWeaponCustomTemplate::ClassInit()
{
    ZItemTemplateWeapon::ClassInit();
    // The sign must change before the snapshot is taken: 2.5 becomes -2.5 in both the live value
    // and the default, so ApplyDefaultValues can copy it back as it is. A second run of ClassInit
    // on the same value would turn the sign round again.
    m_fRecoilStrengthY = -m_fRecoilStrengthY;
    SetupDefaultValues();
    // Only the pistol has this separate recoil; Get1stPersonRecoilId checks for -1 before using
    // the id.
    if (m_eTK3ItemType == Custom_Pistol)
        m_nFullAutoRecoilId = FindAnimId("/FirstPerson/UB_1P_Recoil_CusHardB_Auto");
}

void ZTK3ItemWeaponCustomTemplate::SetupDefaultValues()
{
    // Set before the snapshot, so that clearing the upgrades brings sniper mode back as true.
    if (m_eTK3ItemType == Custom_SniperRifle)
        m_bSniperMode = true;
    SnapshotValues();
}

void ZTK3ItemWeaponCustomTemplate::SnapshotValues()
{
    // The fields here and in ApplyDefaultValues have to match one for one: a value missing here
    // would be restored from stale data, and one missing there would keep its upgraded state. The
    // structure is also saved as a raw block, so a change to its layout changes the saved data.
    SDefaultValues& d = m_DefaultValues;
    d.m_lWeaponOperations = m_WeaponOperations.m_lBits;
    d.m_fMuzzleVelocity = m_fMuzzleVelocity;
    d.m_fPrecisionDeg = m_fPrecisionDeg;
    d.m_fNearRange = m_fNearRange;
    d.m_fFarRange = m_fFarRange;
    d.m_fDamageMultiplier = m_fDamageMultiplier;
    d.m_fImpact = m_fImpact;
    d.m_fTimeBetweenShot = m_fTimeBetweenShot;
    d.m_bCanFireProjectiles = m_bCanFireProjectiles;
    d.m_bCanHaveMagazines = m_bCanHaveMagazines;
    d.m_bSniperMode = m_bSniperMode;
    d.m_eRecoilRandom = m_eRecoilRandom;
    d.m_fRecoilStrengthX = m_fRecoilStrengthX;
    d.m_fRecoilStrengthY = m_fRecoilStrengthY;
    d.m_eScope = m_eScope;
    d.m_eSilencerType = m_eSilencerType;
}

void ZTK3ItemWeaponCustomTemplate::ApplyDefaultValues()
{
    // The custom record is not part of the snapshot, so it gets its defaults from its own reset.
    ResetCustomData();
    const SDefaultValues& d = m_DefaultValues;
    m_WeaponOperations.m_lBits = d.m_lWeaponOperations;
    m_fMuzzleVelocity = d.m_fMuzzleVelocity;
    m_fPrecisionDeg = d.m_fPrecisionDeg;
    m_fNearRange = d.m_fNearRange;
    m_fFarRange = d.m_fFarRange;
    m_fDamageMultiplier = d.m_fDamageMultiplier;
    m_fImpact = d.m_fImpact;
    m_fTimeBetweenShot = d.m_fTimeBetweenShot;
    // The snapshot's flags are compared with 0 to turn them back into bool.
    m_bCanFireProjectiles = d.m_bCanFireProjectiles != 0;
    m_bCanHaveMagazines = d.m_bCanHaveMagazines != 0;
    m_bSniperMode = d.m_bSniperMode != 0;
    // The stored kinds are cast without a check here, which is why ExchangeRecord replaces unknown
    // ones after reading a savegame.
    m_eRecoilRandom = ETK3RecoilRandom(d.m_eRecoilRandom);
    m_fRecoilStrengthX = d.m_fRecoilStrengthX;
    m_fRecoilStrengthY = d.m_fRecoilStrengthY;
    m_eScope = ETK3WeaponScope(d.m_eScope);
    m_eSilencerType = ESilencerType(d.m_eSilencerType);
}

void ZTK3ItemWeaponCustomTemplate::AddUpgrade(EUpgradeType type)
{
    // The table holds upgrade kinds cast to REF, not references to objects. Adding a kind twice
    // leaves one entry.
    if (m_pUpgrades && !m_pUpgrades->Exists(static_cast<REF>(type)))
        m_pUpgrades->Add(static_cast<REF>(type));
}

bool ZTK3ItemWeaponCustomTemplate::IsUpgradeInList(EUpgradeType type) const
{
    return m_pUpgrades && m_pUpgrades->Exists(static_cast<REF>(type));
}

void ZTK3ItemWeaponCustomTemplate::ApplyUpgrades(ZTK3ItemWeaponCustom* weapon, bool properties)
{
    // The weapon type comes from this template's name, so the name decides which upgrades the
    // control looks up. Without a control nothing is applied.
    if (ZTK3WeaponUpgradeControl* control = ZTK3WeaponUpgradeControl::Get())
        control->ApplyUpgrades(ZTK3WeaponUpgradeControl::GetWeaponType(GetName()), weapon, m_pUpgrades, properties);
}

void ZTK3ItemWeaponCustomTemplate::ClearUpgrades()
{
    if (m_pUpgrades)
        m_pUpgrades->Clear();
    // Emptying the list does not undo what the upgrades changed, so the template's values are
    // restored here and those of custom ammunition below. Ammunition of another class is left
    // alone.
    ApplyDefaultValues();
    ZItemTemplateAmmo* ammo = GetAmmoTemplate(0);
    if (ammo && ammo->IsA<ZTK3ItemTemplateAmmoCustom>())
        static_cast<ZTK3ItemTemplateAmmoCustom*>(ammo)->ApplyDefaultValues();
}

bool ZTK3ItemWeaponCustomTemplate::HasSniperMode() const
{
    // The answer comes from the custom record and not from m_bSniperMode; a red dot counts even
    // with scope 0.
    return m_CustomData.m_lScopeType != 0 || (m_CustomData.m_nFlags & kRedDot) != 0;
}

int ZTK3ItemWeaponCustomTemplate::GetDefaultProjectilesPerMagazine()
{
    // A weapon without the magazine flag holds a single round.
    return (m_CustomData.m_nFlags & kCanHaveMagazines) ? ZItemTemplateWeapon::GetDefaultProjectilesPerMagazine() : 1;
}

int16_t ZTK3ItemWeaponCustomTemplate::Get1stPersonRecoilId() const
{
    // All three conditions are needed for the automatic recoil; an id of -1 falls back to the
    // ordinary one.
    if (m_eTK3ItemType == Custom_Pistol && IsUpgradeInList(UT_FullAuto) && m_nFullAutoRecoilId != -1)
        return m_nFullAutoRecoilId;
    return m_n1stPersonRecoilId;
}

const char* ZTK3ItemWeaponCustomTemplate::GetAnimNameActorReload(int n) const
{
    // For a double magazine the parity of n picks the half: n = 3 gives the double-clip animation,
    // n = 4 the plain one.
    const bool odd = (n & 1) != 0;
    switch (m_eTK3ItemType) {
    case Custom_Pistol:
        if (IsUpgradeInList(UT_DoubleCapMag))
            return "/Reload/Custom_Pistol_LargeClip";
        break;
    case Custom_SniperRifle:
        // The sniper rifle returns in both cases; the other kinds fall through to the base class's
        // name when no fitting upgrade is in the list.
        return IsUpgradeInList(UT_BoltAction) ? "/Reload/Custom_SniperRifle_Bolt" : "/Reload/Custom_SniperRifle";
    case Custom_SubMachineGun:
        if (IsUpgradeInList(UT_ReloadBoost))
            return odd ? "/Reload/Custom_SMG_Doubleclip" : "/Reload/Custom_SMG";
        break;
    case Custom_AssaultRifle:
        // Belt feeding is tested first and ignores the parity, so it wins if both upgrades are in
        // the list.
        if (IsUpgradeInList(UT_BeltFeeding))
            return "/Reload/Custom_AssultRifle_100_Shot";
        if (IsUpgradeInList(UT_ReloadBoost))
            return odd ? "/Reload/Custom_AssaultRifle_Doubleclip" : "/Reload/Custom_AssaultRifle";
        break;
    case Custom_ShotGun:
        if (IsUpgradeInList(UT_Magazine))
            return "/Reload/Custom_Shotgun_Clip";
        break;
    default:
        break;
    }
    return ZTK3ItemTemplateWeapon::GetAnimNameActorReload(n);
}

ZTK3ClipParticleControl* ZTK3ItemWeaponCustomTemplate::GetClipParticleControl(bool clip) const
{
    // Reference 0, a reference that no longer resolves and an object of another class all give
    // null, which lets the callers below fall back.
    auto control = [](unsigned long ref) -> ZTK3ClipParticleControl* {
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        return geom && geom->IsA<ZTK3ClipParticleControl>() ? static_cast<ZTK3ClipParticleControl*>(geom) : nullptr;
    };
    ZTK3ClipParticleControl* plain = control(m_rClipParticle);
    const ETK3ItemType kind = m_eTK3ItemType;
    // The clip argument matters only for the shotgun: with UT_Magazine fitted, true picks the
    // large clip's control and false the plain one. The other kinds depend on their upgrades
    // alone.
    const bool large = (kind == Custom_ShotGun && IsUpgradeInList(UT_Magazine) && clip) ||
                       (kind == Custom_SniperRifle && IsUpgradeInList(UT_DoubleCapMag)) ||
                       (kind == Custom_SubMachineGun && IsUpgradeInList(UT_ReloadBoost)) ||
                       (kind == Custom_AssaultRifle && IsUpgradeInList(UT_ReloadBoost));
    if (large) {
        ZTK3ClipParticleControl* found = control(m_rLargeClipParticle);
        // If the large clip's control is missing, the plain one stands in, and that may itself be
        // null.
        return found ? found : plain;
    }
    // This is reached only when the large test failed, so a sniper rifle with both UT_DoubleCapMag
    // and UT_BoltAction uses the large clip's control and not the shell's.
    const bool shell = (kind == Custom_SniperRifle && IsUpgradeInList(UT_BoltAction)) ||
                       (kind == Custom_AssaultRifle && IsUpgradeInList(UT_BeltFeeding));
    if (shell) {
        ZTK3ClipParticleControl* found = control(m_rCustomShellParticle);
        return found ? found : plain;
    }
    return plain;
}

void ZTK3ItemWeaponCustomTemplate::CopyData(const ZGEOM* source)
{
    ZTK3ItemTemplateWeapon::CopyData(source);
    // Of this class's own data only the custom record is copied; the upgrade list and the snapshot
    // stay this template's own.
    if (source && source->IsA<ZTK3ItemWeaponCustomTemplate>())
        m_CustomData = static_cast<const ZTK3ItemWeaponCustomTemplate*>(source)->m_CustomData;
}

bool ZTK3ItemWeaponCustomTemplate::PostLoad(ISerializerStream& stream)
{
    ZTK3ItemTemplateWeapon::PostLoad(stream);
    const uint16_t flags = m_CustomData.m_nFlags;
    // The flag is worked out again from CanHaveMagazines and set or cleared to match, so the
    // loaded bit does not decide it. The other bits are kept.
    m_CustomData.m_nFlags = static_cast<uint16_t>(CanHaveMagazines() ? (flags | kCanHaveMagazines)
                                                                     : (flags & ~kCanHaveMagazines));
    // The saved list is taken again into a list of this template's own shape: known kinds, each
    // once, in their order (an empty saved list reads back as none).
    auto* list = new REFTAB(4, 0);
    bool refused = false;
    // A null list skips the loop and leaves the new table empty. A saved 1, 1, UT_NumUpgradeTypes
    // becomes a single 1: the repeat is dropped silently, and the value past the last kind sets
    // the flag for one log line.
    for (int i = 0; m_pUpgrades && i < m_pUpgrades->Count(); ++i) {
        const REF type = m_pUpgrades->GetRefNr(i);
        if (type < REF(UT_NumUpgradeTypes))
            list->AddUnique(type);
        else
            refused = true;
    }
    if (refused)
        SDL_Log("items: %s: saved upgrades of unknown kinds were left out", NameOf(*this));
    // The old list can go only now, after its entries have been read; the template then owns the
    // new one.
    delete m_pUpgrades;
    m_pUpgrades = list;
    return true;
}

void ZTK3ItemWeaponCustomTemplate::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3ItemTemplateWeapon::SaveObject(stream);
    // The record belongs to savegames only and follows the base class's data. LoadObject has to
    // keep the same condition and order, or the reads would no longer line up with what was
    // written.
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        ExchangeRecord(stream, true);
}

void ZTK3ItemWeaponCustomTemplate::LoadObject(IInputSerializerStream& stream)
{
    ZTK3ItemTemplateWeapon::LoadObject(stream);
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        ExchangeRecord(stream, false);
}

void ZTK3ItemWeaponCustomTemplate::ExchangeRecord(ISerializerStream& stream, bool save)
{
    const char* name = NameOf(*this);
    // The record as it was before reading is kept so that it can be put back if the saved one is
    // refused.
    const SCustomData custom = m_CustomData;
    TK3ExchangeRawBlock(stream, save, "m_CustomData", &m_CustomData, sizeof m_CustomData, name);
    TK3ExchangeRawBlock(stream, save, "m_DefaultValues", &m_DefaultValues, sizeof m_DefaultValues, name);
    TK3ExchangeValue(stream, save, "m_WeaponOperations", m_WeaponOperations.m_lBits);
    // The weapon type passes through a 32-bit local, which gives it a fixed width in the stream.
    // When saving, the assignment afterwards writes the same value back.
    int32_t type = m_eWeaponType;
    TK3ExchangeValue(stream, save, "m_eWeaponType", type);
    m_eWeaponType = type;
    TK3ExchangeValue(stream, save, "m_fTimeBetweenShot", m_fTimeBetweenShot);
    TK3ExchangeValue(stream, save, "m_fImpact", m_fImpact);
    TK3ExchangeValue(stream, save, "m_fFarRange", m_fFarRange);
    TK3ExchangeValue(stream, save, "m_fNearRange", m_fNearRange);
    TK3ExchangeValue(stream, save, "m_fMuzzleVelocity", m_fMuzzleVelocity);
    TK3ExchangeValue(stream, save, "m_fPrecisionDeg", m_fPrecisionDeg);
    TK3ExchangeValue(stream, save, "m_fDamageMultiplier", m_fDamageMultiplier);
    TK3ExchangeValue(stream, save, "m_bCanFireProjectiles", m_bCanFireProjectiles);
    TK3ExchangeValue(stream, save, "m_bCanHaveMagazines", m_bCanHaveMagazines);
    TK3ExchangeValue(stream, save, "m_bSniperMode", m_bSniperMode);
    TK3ExchangeValue(stream, save, "m_fCartridgeSpeed", m_fCartridgeSpeed);
    // The checks below are for values that were just read; saving changes nothing.
    if (save)
        return;
    // One unknown kind rejects the record as a whole, flags and operation included: a saved scope
    // of 4 brings back the entire earlier record even if the silencer is known.
    const bool scopeKnown = m_CustomData.m_lScopeType >= 0 && m_CustomData.m_lScopeType <= 3;
    if (!IsKnownSilencer(m_CustomData.m_eSilencerType) || !scopeKnown) {
        SDL_Log("items: %s: saved silencer %d or scope %d unknown, the upgrade record is kept", name,
                int(m_CustomData.m_eSilencerType), int(m_CustomData.m_lScopeType));
        m_CustomData = custom;
    }
    // The snapshot's kinds become the current ones at the next clear: unknown ones as none, as
    // the weapon template's own saved kinds are taken.
    SDefaultValues& d = m_DefaultValues;
    if (!IsKnownRecoilRandom(d.m_eRecoilRandom) || !IsKnownScope(d.m_eScope) || !IsKnownSilencer(d.m_eSilencerType)) {
        SDL_Log("items: %s: saved default recoil %d, scope %d or silencer %d unknown, taken as none", name,
                int(d.m_eRecoilRandom), int(d.m_eScope), int(d.m_eSilencerType));
        // Unlike the custom record, the snapshot is mended field by field: an unknown scope
        // becomes eNoScope, while a known recoil kind and silencer beside it are kept.
        if (!IsKnownRecoilRandom(d.m_eRecoilRandom))
            d.m_eRecoilRandom = eNoRandom;
        if (!IsKnownScope(d.m_eScope))
            d.m_eScope = eNoScope;
        if (!IsKnownSilencer(d.m_eSilencerType))
            d.m_eSilencerType = eNotSilent;
    }
}
