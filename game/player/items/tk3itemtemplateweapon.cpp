// ZTK3ItemTemplateWeapon and the bomb template: kinds, enumerations,
// properties, set-up and the weapon's strength.
#include "game/player/items/tk3itemtemplateweapon.h"

#include "engine/objects/itemammo.h"
#include "engine/scene/animvariation.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/player/items/tk3clipparticlecontrol.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtool.h"

#include <SDL3/SDL_log.h>

#include <algorithm>

// Describes the weapon and bomb templates to the engine and prepares a weapon's values for use.
// Loaded enumeration values are checked in PostLoad, ClassInit turns the vertical recoil round,
// and ClassInit2 turns animation names into handles. The remaining methods answer from these
// prepared members, or from the ammunition template and the particle references.
KVN_GEOM_CLASS_DEFINE(ZTK3ItemTemplateWeapon, ZTK3ItemTemplateWeapon::kClass, "ZItemTemplateWeapon")
KVN_GEOM_CLASS_DEFINE(ZTK3ItemTemplateBomb, ZTK3ItemTemplateBomb::kClass, "ZTK3ItemTemplateWeapon")

namespace {

// Each item points at the one before it, so the list is walked from the last item back to the
// first. The numbers must stay equal to the enumerators in the header.
const ZEnumItem kRecoil[] = {{nullptr, 0, "eNoRandom"},
                             {&kRecoil[0], 1, "eXRandom"},
                             {&kRecoil[1], 2, "eYRandom"},
                             {&kRecoil[2], 3, "eXYRandom"}};
const ZEnumItem kScope[] = {{nullptr, 0, "eNoScope"}, {&kScope[0], 1, "eNormal"}, {&kScope[1], 2, "eHiTech"}};
const ZEnumItem kSilencer[] = {{nullptr, 0, "eNotSilent"},
                               {&kSilencer[0], 1, "eSilentLowVelocityAmmo"},
                               {&kSilencer[1], 2, "eSilentUpTo20"},
                               {&kSilencer[2], 3, "eSilentOver20"},
                               {&kSilencer[3], 4, "eSilentWithNoEvent"}};

}  // namespace

// Each info points at the last item of its array, the head of the chain. An item appended to an
// array stays out of reach until this index moves with it. The header's extern declarations give
// these constants external linkage, which const objects at namespace scope would otherwise lack.
const ZEnumInfo g_TK3RecoilRandomInfo = {&kRecoil[3], "ETK3RecoilRandom", 4};
const ZEnumInfo g_TK3WeaponScopeInfo = {&kScope[2], "ETK3WeaponScope", 4};
const ZEnumInfo g_TK3SilencerTypeInfo = {&kSilencer[4], "ESilencerType", 4};

namespace {

using RTP::kAccessor;
using RTP::kEnum;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZTK3ItemTemplateWeapon;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

// Tail of the chain whose head is s_Random. Entries marked kBoth travel in the scene and in saved
// games, the others in the scene alone. The two particle references go through accessor functions
// instead of directly to the member.
const RTP::ZPropertyBase s_Silencer = {nullptr, nullptr, kBoth, kEnum<&T::m_eSilencerType, g_TK3SilencerTypeInfo>};
const RTP::ZPropertyBase s_Shell = {&s_Silencer, nullptr, kSceneStream,
                                    kAccessor<&T::GetFireShellParticle, &T::SetFireShellParticle>};
const RTP::ZPropertyBase s_Clip = {&s_Shell, nullptr, kSceneStream, kAccessor<&T::GetClipParticle, &T::SetClipParticle>};
const RTP::ZPropertyBase s_Value3 = {&s_Clip, nullptr, kSceneStream, kMember<&T::m_fValue3>};
const RTP::ZPropertyBase s_Value2 = {&s_Value3, nullptr, kSceneStream, kMember<&T::m_fValue2>};
const RTP::ZPropertyBase s_Value1 = {&s_Value2, nullptr, kSceneStream, kMember<&T::m_fValue1>};
const RTP::ZPropertyBase s_Value0 = {&s_Value1, nullptr, kBoth, kMember<&T::m_fValue0>};
const RTP::ZPropertyBase s_RecoilAnim = {&s_Value0, nullptr, kSceneStream, kMember<&T::m_s1stPersonRecoilAnim>};
const RTP::ZPropertyBase s_AimAnim = {&s_RecoilAnim, nullptr, kSceneStream, kMember<&T::m_s1stPersonAimAnim>};
const RTP::ZPropertyBase s_Chamber = {&s_AimAnim, nullptr, kSceneStream, kMember<&T::m_sActorChamberAnim>};
const RTP::ZPropertyBase s_Reload = {&s_Chamber, nullptr, kSceneStream, kMember<&T::m_sActorReloadAnim>};
const RTP::ZPropertyBase s_Scope = {&s_Reload, nullptr, kBoth, kEnum<&T::m_eScope, g_TK3WeaponScopeInfo>};
const RTP::ZPropertyBase s_RecoilY = {&s_Scope, nullptr, kBoth, kMember<&T::m_fRecoilStrengthY>};
const RTP::ZPropertyBase s_RecoilX = {&s_RecoilY, nullptr, kBoth, kMember<&T::m_fRecoilStrengthX>};
const RTP::ZPropertyBase s_Random = {&s_RecoilX, nullptr, kBoth, kEnum<&T::m_eRecoilRandom, g_TK3RecoilRandomInfo>};

const bool s_bRegistered = ZRegisterGeomClass<ZTK3ItemTemplateWeapon>() &&
                           ZRegisterGeomClass<ZTK3ItemTemplateBomb>();

// Gives the log a printable text, since passing null for %s is undefined.
const char* NameOf(const ZGEOM& geom)
{
    return geom.GetName() ? geom.GetName() : "<NONAME>";
}

}  // namespace

const RTP::ZPropertyInfo ZTK3ItemTemplateWeapon::Info = {&s_Random, &ZItemTemplateWeapon::Info,
                                                         "ZTK3ItemTemplateWeapon"};

ZTK3ItemTemplateWeapon::ZTK3ItemTemplateWeapon(const char* name, ZBaseGeom* record)
    : ZItemTemplateWeapon(name, record), m_eTK3ItemType(ZTK3ItemTool::GetTK3Type(name))
{
}

bool ZTK3ItemTemplateWeapon::PostLoad(ISerializerStream&)
{
    // The enumerations have a fixed 32-bit base, so a loaded member can hold a number that no
    // enumerator has. The message comes before the resets so that it shows the values as loaded.
    if (!IsKnownRecoilRandom(m_eRecoilRandom) || !IsKnownScope(m_eScope) || !IsKnownSilencer(m_eSilencerType)) {
        SDL_Log("items: %s: saved recoil %d, scope %d or silencer %d unknown, the defaults are kept", NameOf(*this),
                int(m_eRecoilRandom), int(m_eScope), int(m_eSilencerType));
        // Each value is judged alone: with recoil 7 and scope 2, the recoil falls back to
        // eNoRandom and the scope stays eHiTech.
        if (!IsKnownRecoilRandom(m_eRecoilRandom))
            m_eRecoilRandom = eNoRandom;
        if (!IsKnownScope(m_eScope))
            m_eScope = eNoScope;
        if (!IsKnownSilencer(m_eSilencerType))
            m_eSilencerType = eNotSilent;
    }
    return true;
}

void ZTK3ItemTemplateWeapon::ClassInit()
{
    ZItemTemplateWeapon::ClassInit();
    // The sign changes in place, so a second run would undo the first: 0.5 becomes -0.5, then 0.5
    // again.
    m_fRecoilStrengthY = -m_fRecoilStrengthY;
}

// A name that is not found leaves its id at -1. The ids are not refreshed if the names change
// afterwards.
void ZTK3ItemTemplateWeapon::ClassInit2()
{
    ZItemTemplateWeapon::ClassInit2();
    m_n1stPersonAimId = FindAnimId(m_s1stPersonAimAnim.GetText());
    m_n1stPersonRecoilId = FindAnimId(m_s1stPersonRecoilAnim.GetText());
}

int16_t ZTK3ItemTemplateWeapon::FindAnimId(const char* name)
{
    ZAnimTemplatesNames names;
    ZAnimVariationHandle handle;
    // The order matters: the name is checked before any table is set up, the lookup needs a
    // successful Init, and the handle is read only after a hit. The table of names is local, so
    // each call sets it up anew.
    if (!name || !*name || !names.Init() || !names.FindAnimVariationHandle(handle, name))
        return -1;
    return handle.m_iHandle;
}

void ZTK3ItemTemplateWeapon::CopyData(const ZGEOM* source)
{
    ZItemTemplateWeapon::CopyData(source);
    // A source of another class contributes only what the engine's copy takes. From a weapon
    // template come the kind and the recoil values, the vertical strength with its current sign;
    // scope, silencer, animation names and particle references are not copied here.
    if (!source || !source->IsA<ZTK3ItemTemplateWeapon>())
        return;
    const auto* other = static_cast<const ZTK3ItemTemplateWeapon*>(source);
    m_eTK3ItemType = other->m_eTK3ItemType;
    m_eRecoilRandom = other->m_eRecoilRandom;
    m_fRecoilStrengthX = other->m_fRecoilStrengthX;
    m_fRecoilStrengthY = other->m_fRecoilStrengthY;
}

unsigned ZTK3ItemTemplateWeapon::GetItemClassId() const
{
    return ZTK3ItemWeapon::kClass;
}

bool ZTK3ItemTemplateWeapon::CanPackIntoSuitcase() const
{
    // The range relies on the order of the enumerators: a kind inserted between Sniper and
    // SniperRifle_SakoTRG_01 would count as packable too.
    return m_eTK3ItemType == Custom_SniperRifle || (m_eTK3ItemType >= Sniper && m_eTK3ItemType <= SniperRifle_SakoTRG_01);
}

float ZTK3ItemTemplateWeapon::GetWeaponStrength()
{
    ZItemTemplateAmmo* ammo = GetAmmoTemplate(0);
    if (!ammo)
        return 1.0f;
    // Near damage 2 with 3 projectiles makes 6 per shot. At 1.5 seconds between shots the strength
    // is 4; at 0.5 seconds it would be 12 and is cut to 10.
    const float damage = ammo->GetNearDamage() * static_cast<float>(ammo->GetProjectilesPerShot());
    const float time = GetTimeBetweenShots();
    // Written as a negation so that a NaN time is caught along with zero and negative ones, which
    // keeps the division below to positive times.
    if (!(time > 0.0f))
        return damage > 0.0f ? 10.0f : 0.0f;
    return std::min(damage / time, 10.0f);
}

// True picks the magazine's control, false the shell's. The reference is resolved on each call,
// and one that leads nowhere or to another class gives null.
ZTK3ClipParticleControl* ZTK3ItemTemplateWeapon::GetClipParticleControl(bool clip) const
{
    ZGEOM* geom = ZGEOM::RefToPtr(clip ? m_rClipParticle : m_rShellParticle);
    return geom && geom->IsA<ZTK3ClipParticleControl>() ? static_cast<ZTK3ClipParticleControl*>(geom) : nullptr;
}

unsigned ZTK3ItemTemplateBomb::GetItemClassId() const
{
    return ZTK3ItemBomb::kClass;
}
