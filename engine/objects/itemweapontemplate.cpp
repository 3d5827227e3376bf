// ZItemTemplateWeapon: properties, class init, copying, making items and the questions items ask
// of their template (operation cycle, recoil, damage and impact over distance).
#include "engine/foundation/ccom.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"

#include <algorithm>

namespace {

using RTP::kMember;
using RTP::kSceneStream;
using W = ZItemTemplateWeapon;

uint32_t GetSoundSet(W& w, uint32_t& out)
{
    out = w.m_SoundSet.m_lSet;
    return out;
}
void GetSoundSetValue(W& w, uint32_t& out)
{
    GetSoundSet(w, out);
}
void SetSoundSetValue(W& w, const uint32_t& in)
{
    w.m_SoundSet.m_lSet = in;
}

// Each property's first field points to the one defined before it, forming a list that ends here
// and is entered at s_Sounds. A new property must be linked in, with its successor pointing to it,
// or those behind it drop out.
const RTP::ZPropertyBase s_CartridgeSpeed = {nullptr, nullptr, kSceneStream, kMember<&W::m_fCartridgeSpeed>};
const RTP::ZPropertyBase s_Spare = {&s_CartridgeSpeed, nullptr, kSceneStream, kMember<&W::m_lSpare>};
const RTP::ZPropertyBase s_MuzzleEffect = {&s_Spare, nullptr, kSceneStream, kMember<&W::m_rMuzzleEffect>};
const RTP::ZPropertyBase s_Parts = {&s_MuzzleEffect, nullptr, kSceneStream, kMember<&W::m_WeaponParts>};
const RTP::ZPropertyBase s_Sniper = {&s_Parts, nullptr, kSceneStream, kMember<&W::m_bSniperMode>};
const RTP::ZPropertyBase s_Magazines = {&s_Sniper, nullptr, kSceneStream, kMember<&W::m_bCanHaveMagazines>};
const RTP::ZPropertyBase s_Fires = {&s_Magazines, nullptr, kSceneStream, kMember<&W::m_bCanFireProjectiles>};
const RTP::ZPropertyBase s_Rate = {&s_Fires, nullptr, kSceneStream, kMember<&W::m_fTimeBetweenShot>};
const RTP::ZPropertyBase s_Impact = {&s_Rate, nullptr, kSceneStream, kMember<&W::m_fImpact>};
const RTP::ZPropertyBase s_Multiplier = {&s_Impact, nullptr, kSceneStream, kMember<&W::m_fDamageMultiplier>};
const RTP::ZPropertyBase s_Far = {&s_Multiplier, nullptr, kSceneStream, kMember<&W::m_fFarRange>};
const RTP::ZPropertyBase s_Near = {&s_Far, nullptr, kSceneStream, kMember<&W::m_fNearRange>};
const RTP::ZPropertyBase s_Precision = {&s_Near, nullptr, kSceneStream, kMember<&W::m_fPrecisionDeg>};
const RTP::ZPropertyBase s_Velocity = {&s_Precision, nullptr, kSceneStream, kMember<&W::m_fMuzzleVelocity>};
const RTP::ZPropertyBase s_Ammo = {&s_Velocity, nullptr, kSceneStream, kMember<&W::m_AmmoTemplates>};
const RTP::ZPropertyBase s_Type = {&s_Ammo, nullptr, kSceneStream, kMember<&W::m_eWeaponType>};
const RTP::ZPropertyBase s_Operations = {&s_Type, nullptr, kSceneStream, kMember<&W::m_WeaponOperations>};
const RTP::ZPropertyBase s_Sounds = {&s_Operations, nullptr, kSceneStream,
                                     RTP::kAccessor<&GetSoundSetValue, &SetSoundSetValue>};

// Gives 0 when there is no engine data yet, without registering anything.
unsigned short Msg(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// Turns a stored ref into a typed pointer. A zero ref, a ref whose geom is gone and a geom of
// another class all give null, so callers need one test.
template <class T>
T* Resolve(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<T>() ? static_cast<T*>(geom) : nullptr;
}

// A straight blend from 1 at the near range to 0 at the far range; ranges that meet (or cross)
// have no blend: everything past near is beyond far.
float Falloff(float distance, float nearRange, float farRange)
{
    // The near test comes first, so a distance within near range gives 1 even when the ranges
    // cross. The second test removes equal ranges before the division. With near 1000 and far
    // 5000, a distance of 2000 gives 1 - 1000 / 4000 = 0.75.
    if (distance <= nearRange)
        return 1.0f;
    if (distance > farRange || farRange <= nearRange)
        return 0.0f;
    return 1.0f - (distance - nearRange) / (farRange - nearRange);
}

}  // namespace

const RTP::ZPropertyInfo ZItemTemplateWeapon::Info = {&s_Sounds, &ZItemTemplate::Info, "ZItemTemplateWeapon"};

// Registers the sniper camera messages by name; the returned ids are not kept here.
ZItemTemplateWeapon::ZItemTemplateWeapon(const char* name, ZBaseGeom* record) : ZItemTemplate(name, record)
{
    for (const char* message : {"SniperMainCamera_SetQuality", "SniperMainCamera_SetOrgMatrix",
                                "SniperMainCamera_SetOrgPosition", "SniperMainCamera_SetOverlay"})
        Msg(message);
}

// Converts scene values in place, so it must run once per loaded set of values. A rate of 600
// becomes 0.1 seconds, but a second pass would turn that back into 600 and scale the ranges and
// velocity again.
void ZItemTemplateWeapon::ClassInit()
{
    // Shots per minute in the scene; 0 would mean no shot at all, so no wait is divided out.
    m_fTimeBetweenShot = m_fTimeBetweenShot > 0.0f ? 60.0f / m_fTimeBetweenShot : 0.0f;
    // Velocity and ranges grow by the same factor, so a near range of 10 becomes 1000. Distances
    // given to CalcDamage and CalcImpact must be in these scaled units.
    m_fMuzzleVelocity *= 100.0f;
    m_fNearRange *= 100.0f;
    m_fFarRange *= 100.0f;
    // With no exit box the template itself stands in, so after this step the pointer is not null.
    // The other three boxes may stay null, and FireRound tests them before use.
    m_pMuzzleExit = FindGeom("PosBox_MuzzleExit");
    if (!m_pMuzzleExit)
        m_pMuzzleExit = this;
    m_pCartridgeEject = FindGeom("PosBox_CartridgeEject");
    m_pMuzzleSmoke = FindGeom("PosBox_MuzzleSmoke");
    m_pMuzzleFlash = FindGeom("PosBox_MuzzleFlash");
}

// A source that is not a weapon template passes on only the base class data. Values are copied as
// they stand, including any conversion ClassInit has already made on the source.
void ZItemTemplateWeapon::CopyData(const ZGEOM* source)
{
    ZItemTemplate::CopyData(source);
    if (!source || !source->IsA<ZItemTemplateWeapon>())
        return;
    const auto* other = static_cast<const ZItemTemplateWeapon*>(source);
    m_bSniperMode = other->m_bSniperMode;
    m_fTimeBetweenShot = other->m_fTimeBetweenShot;
    m_WeaponOperations = other->m_WeaponOperations;
    m_eWeaponType = other->m_eWeaponType;
    m_fMuzzleVelocity = other->m_fMuzzleVelocity;
    m_fPrecisionDeg = other->m_fPrecisionDeg;
    m_fNearRange = other->m_fNearRange;
    m_fFarRange = other->m_fFarRange;
    m_fDamageMultiplier = other->m_fDamageMultiplier;
    m_fImpact = other->m_fImpact;
    m_bCanHaveMagazines = other->m_bCanHaveMagazines;
    m_bCanFireProjectiles = other->m_bCanFireProjectiles;
    // The refs are added to whatever this template's list already holds; the list is not emptied
    // first.
    RefRun run;
    other->m_AmmoTemplates.RunInitNxtRef(run);
    while (REF ref = other->m_AmmoTemplates.RunNxtRef(run))
        m_AmmoTemplates.Add(ref);
    // A box belongs to one template's own geoms, so the source's pointers are not taken over;
    // ClassInit finds them by name. While the muzzle exit is null, FireRound launches no
    // projectiles.
    m_pMuzzleExit = nullptr;
    m_pCartridgeEject = nullptr;
}

unsigned ZItemTemplateWeapon::GetItemClassId() const
{
    return ZItemWeapon::kClass;
}

// The group argument is ignored and the item goes under the scene root. A caller that needs a
// certain parent must use the function below.
ZItem* ZItemTemplateWeapon::CreateItem(ZGROUP*, unsigned id, bool setVisibility, bool visible)
{
    ZGROUP* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    return ZItemTemplate::CreateItem(root, id, setVisibility, visible);
}

// Unlike CreateItem, this one honours the given group, and it passes false for both visibility
// arguments.
ZItem* ZItemTemplateWeapon::CreateItemAndActuallyUseDestinationParameter(ZGROUP* group, unsigned id)
{
    return ZItemTemplate::CreateItem(group, id, false, false);
}

// Also reached from ZItemWeapon::DestroyItem, where the item passed is the caller itself, so
// nothing may use it afterwards.
void ZItemTemplateWeapon::DestroyItem(ZItem* item)
{
    if (item)
        item->Delete();
}

bool ZItemTemplateWeapon::ModifyState(CCom* values)
{
    if (values) {
        int state = 0;
        int item = 0;
        int ammoLeft = 0;
        values->GetVal("lState", &state);
        values->GetVal("rItem", &item);
        values->GetVal("lAmmoLeft", &ammoLeft);
    }
    return true;
}

// Maps precision in degrees to a recoil between 0.5 and 1. Precision 4 gives 0.3 and is raised to
// 0.5, precision 9 gives 0.8, and 11 or more gives 1.
float ZItemTemplateWeapon::GetRecoil() const
{
    const float spread = std::min(std::max(m_fPrecisionDeg - 1.0f, 0.0f), 10.0f) / 10.0f;
    return std::max(spread, 0.5f);
}

// An index outside the list, or an entry that is not a living ammo template, gives null. Callers
// ask for slot 0 without knowing the list's size, so they must test the result.
ZItemTemplateAmmo* ZItemTemplateWeapon::GetAmmoTemplate(int n)
{
    if (n < 0 || n >= m_AmmoTemplates.Count())
        return nullptr;
    return Resolve<ZItemTemplateAmmo>(static_cast<unsigned long>(m_AmmoTemplates.GetRefNr(n)));
}

int ZItemTemplateWeapon::GetDefaultProjectilesPerMagazine()
{
    ZItemTemplateAmmo* ammo = GetAmmoTemplate(0);
    return ammo ? ammo->GetDefaultProjectilesPerMagazine() : 0;
}

WEAPONOPERATION ZItemTemplateWeapon::SelectNextWeaponOperation(WEAPONOPERATION current)
{
    const unsigned allowed = m_WeaponOperations.m_lBits;
    // With none of the four known operations allowed there is nothing to search for, and the
    // current one is kept.
    if (!(allowed & (WO_MANUAL | WO_SEMIAUTO | WO_FULLAUTO | WO_FULLAUTO3)))
        return current;
    // Starting one step past the current operation leaves it for last. If it is the only one
    // allowed, three steps miss and the fourth returns it.
    WEAPONOPERATION next = NextWeaponOperationInCycle(current);
    // The cycle has four steps: after them every operation of it has been tried.
    for (int step = 0; step < 4; ++step) {
        if (allowed & static_cast<unsigned>(next))
            return next;
        next = NextWeaponOperationInCycle(next);
    }
    return current;
}

// Uses the weapon's current ammunition, not slot 0 of this template; without a weapon or
// ammunition the damage is 0.
float ZItemTemplateWeapon::CalcDamage(const ZItemWeapon* weapon, float distance)
{
    ZItemTemplateAmmo* ammo = weapon ? weapon->GetAmmoTemplate() : nullptr;
    if (!ammo)
        return 0.0f;
    const float nearDamage = ammo->GetNearDamage();
    const float farDamage = ammo->GetFarDamage();
    float damage;
    if (distance <= m_fNearRange)
        damage = nearDamage;
    else if (distance > m_fFarRange || m_fFarRange <= m_fNearRange)
        damage = farDamage;
    else
        damage = nearDamage - (distance - m_fNearRange) / (m_fFarRange - m_fNearRange) * (nearDamage - farDamage);
    return damage * m_fDamageMultiplier;
}

float ZItemTemplateWeapon::CalcImpact(const ZItemWeapon*, float distance)
{
    // Impact fades to nothing at the far range: with a falloff of 0.75 and an impact of 8, the
    // result is 6.
    return Falloff(distance, m_fNearRange, m_fFarRange) * m_fImpact;
}

// The ref is resolved at each call instead of keeping a pointer, so an effect that has since been
// deleted is not returned through a stale address.
ZGEOM* ZItemTemplateWeapon::GetMuzzleEffect()
{
    return m_rMuzzleEffect ? ZGEOM::RefToPtr(m_rMuzzleEffect) : nullptr;
}

namespace {

ZGEOM* EffectPart(ZGEOM* effect, const char* name)
{
    // The parts are looked up by name inside the effect, which must be a group to have any.
    // Otherwise the getters below give null.
    return effect && effect->IsA<ZGROUP>() ? static_cast<ZGROUP*>(effect)->FindGeom(name) : nullptr;
}

}  // namespace

// A null result becomes particle id 0 in CreateFromTemplate, and FireRound then leaves the flame
// out. Smoke works the same way.
ZGEOM* ZItemTemplateWeapon::GetMuzzleFire()
{
    return EffectPart(GetMuzzleEffect(), "MuzzleFire");
}

ZGEOM* ZItemTemplateWeapon::GetMuzzleSmoke()
{
    return EffectPart(GetMuzzleEffect(), "Smoke");
}

// This is the effect's own light, which serves as the source for each weapon's copy. Without it
// CreateFromTemplate makes no light and FireRound has none to place.
ZGEOM* ZItemTemplateWeapon::GetMuzzleLight()
{
    return EffectPart(GetMuzzleEffect(), "Omni01");
}

ZGEOM* ZItemTemplateWeapon::GetCartridge()
{
    return EffectPart(GetMuzzleEffect(), "Smoke");
}
