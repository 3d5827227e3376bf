// ZTK3WeaponUpgradeProperty: properties, registration and the value it changes.
#include "game/player/items/tk3weaponupgradeproperty.h"

#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>

namespace {

// Turns one target, one operation and one number, filled in from scene data through the tables
// below, into a change on a custom weapon. Command receives the message and ApplyUpgrade chains
// GetValue, ProcessValue and SetValue. GetValue and SetValue switch on the same m_eTarget, so a
// new target needs a case in both as well as a row here. The rows form a list, each pointing back
// to the one before it and the first to null.
const ZEnumItem kTarget[] = {
    {nullptr, 0, "ePTNearDamage"},      {&kTarget[0], 1, "ePTFarDamage"},     {&kTarget[1], 2, "ePTDamageMultiplier"},
    {&kTarget[2], 3, "ePTNearRange"},   {&kTarget[3], 4, "ePTFarRange"},      {&kTarget[4], 5, "ePTImpact"},
    {&kTarget[5], 6, "ePTRecoilX"},     {&kTarget[6], 7, "ePTRecoilY"},       {&kTarget[7], 8, "ePTRecoilXY"},
    {&kTarget[8], 9, "ePTPrecisionDeg"}, {&kTarget[9], 10, "ePTMuzzleVelocity"},
    {&kTarget[10], 11, "ePTProjectilesPerMagazine"}, {&kTarget[11], 12, "ePTShotsPerMinute"}};
const ZEnumItem kFunc[] = {{nullptr, 0, "ePFSetValue"},    {&kFunc[0], 1, "ePFAddValue"},
                           {&kFunc[1], 2, "ePFSubValue"},  {&kFunc[2], 3, "ePFMultValue"},
                           {&kFunc[3], 4, "ePFDivValue"},  {&kFunc[4], 5, "ePFMaxValue"},
                           {&kFunc[5], 6, "ePFMinValue"},  {&kFunc[6], 7, "ePFIncAbsValue"},
                           {&kFunc[7], 8, "ePFDecAbsValue"}};
// The list is entered at its last row, so a row appended to kTarget is reached only once this
// index moves from 12 to the new last one; the same holds for kFunc and its 8.
const ZEnumInfo s_TargetInfo = {&kTarget[12], "EPropertyType", 4};
const ZEnumInfo s_FuncInfo = {&kFunc[8], "EPropertyFunc", 4};

using T = ZTK3WeaponUpgradeProperty;
const RTP::ZPropertyBase s_Value = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&T::m_fValue>};
const RTP::ZPropertyBase s_Operation = {&s_Value, nullptr, RTP::kSceneStream, RTP::kEnum<&T::m_eOperation, s_FuncInfo>};
// Last link of the property chain (target, operation, value) and therefore the one Info starts
// from; a property added after it must become the new head there.
const RTP::ZPropertyBase s_Target = {&s_Operation, nullptr, RTP::kSceneStream, RTP::kEnum<&T::m_eTarget, s_TargetInfo>};

const ZRoutineRegistration<ZTK3WeaponUpgradeProperty> s_Registration("ZGEOM_WeaponUpgradeProperty",
                                                                      "WeaponUpgradeProperty", "ZGEOM", 0);

}  // namespace

const RTP::ZPropertyInfo ZTK3WeaponUpgradeProperty::Info = {&s_Target, &ZEventBase::Info, "ZTK3WeaponUpgradeProperty"};
ZMessageResolver ZTK3WeaponUpgradeProperty::m_msgApplyWeaponUpgrade("ApplyWeaponUpgrade");

void ZTK3WeaponUpgradeProperty::CopyData(ZEventBase* source)
{
    // The cast is unchecked: source must be a non-null ZTK3WeaponUpgradeProperty.
    const auto* other = static_cast<const ZTK3WeaponUpgradeProperty*>(source);
    m_eTarget = other->m_eTarget;
    m_eOperation = other->m_eOperation;
    m_fValue = other->m_fValue;
}

int ZTK3WeaponUpgradeProperty::Command(unsigned short id, void* data)
{
    // An id of 0 is refused first, so it cannot match even if the resolver's own id is 0. The data
    // pointer carries no type, so whoever sends this message must pass a ZTK3ItemWeaponCustom.
    if (id != 0 && id == m_msgApplyWeaponUpgrade.Id() && data)
        ApplyUpgrade(static_cast<ZTK3ItemWeaponCustom*>(data));
    return 0;
}

void ZTK3WeaponUpgradeProperty::ApplyUpgrade(ZTK3ItemWeaponCustom* weapon)
{
    if (weapon)
        SetValue(weapon, ProcessValue(weapon, GetValue(weapon)));
}

float ZTK3WeaponUpgradeProperty::GetValue(ZTK3ItemWeaponCustom* weapon)
{
    // Without a weapon or template the result is 0, which is harmless because SetValue makes the
    // same test and then writes nothing.
    ZTK3ItemWeaponCustomTemplate* t = weapon ? weapon->GetCustomTemplate() : nullptr;
    if (!t)
        return 0.0f;
    switch (m_eTarget) {
    case ePTNearDamage:
        return weapon->GetNearDamage();
    case ePTFarDamage:
        return weapon->GetFarDamage();
    case ePTDamageMultiplier:
        return t->m_fDamageMultiplier;
    case ePTNearRange:
        return t->GetNearRange() / 100.0f;
    case ePTFarRange:
        return t->GetFarRange() / 100.0f;
    case ePTImpact:
        return t->GetImpact();
    case ePTRecoilX:
        return t->GetRecoilStrengthX();
    case ePTRecoilY:
        return t->GetRecoilStrengthY();
    case ePTRecoilXY:
        // Two strengths are folded into their mean, and SetValue writes the one result to both: 2
        // and 4 with 1 added give 3 + 1, so both axes end at 4 and their difference is lost.
        return (t->GetRecoilStrengthX() + t->GetRecoilStrengthY()) * 0.5f;
    case ePTPrecisionDeg:
        return t->GetPrecisionDegrees();
    case ePTMuzzleVelocity:
        return t->GetMuzzleVelocity() * 0.01f;
    case ePTProjectilesPerMagazine:
        return static_cast<float>(weapon->GetProjectilesPerMagazine());
    case ePTShotsPerMinute:
        // No time between shots is no limit: infinitely many a minute, which SetValue turns back
        // into no time (or leaves as it is).
        return 60.0f / t->GetTimeBetweenShots();
    default:
        return 0.0f;
    }
}

// Pure arithmetic on x; the weapon serves only to name itself in the log line.
float ZTK3WeaponUpgradeProperty::ProcessValue(ZTK3ItemWeaponCustom* weapon, float x)
{
    const float v = m_fValue;
    switch (m_eOperation) {
    case ePFSetValue:
        return v;
    case ePFAddValue:
        return v + x;
    case ePFSubValue:
        return x - v;
    case ePFMultValue:
        return v * x;
    case ePFDivValue:
        return x == 0.0f ? 0.0f : v / x;
    case ePFMaxValue:
        // The routine's value is a ceiling here: 10 on 12 gives 10, 10 on 7 stays 7. ePFMinValue
        // is the floor in the same way.
        return std::min(v, x);
    case ePFMinValue:
        return std::max(v, x);
    case ePFIncAbsValue:
        // Grows the magnitude and keeps the sign, whatever the sign of v: 2 on -3 gives -5. A zero
        // x counts as positive.
        return x >= 0.0f ? x + std::fabs(v) : -(std::fabs(x) + std::fabs(v));
    case ePFDecAbsValue:
        if (x >= 0.0f)
            return std::max(x - std::fabs(v), 0.0f);
        // Shrinks toward zero without crossing it: 2 on -5 gives -3, while 7 on -5 would give 2
        // and is held at 0.
        return std::min(std::fabs(v) - std::fabs(x), 0.0f);
    default:
        SDL_Log("items: %s: upgrade operation %d unknown, the value is kept",
                weapon && weapon->GetName() ? weapon->GetName() : "<NONAME>", int(m_eOperation));
        return x;
    }
}

void ZTK3WeaponUpgradeProperty::SetValue(ZTK3ItemWeaponCustom* weapon, float r)
{
    ZTK3ItemWeaponCustomTemplate* t = weapon ? weapon->GetCustomTemplate() : nullptr;
    if (!t)
        return;
    switch (m_eTarget) {
    case ePTNearDamage:
        weapon->SetNearDamage(r);
        break;
    case ePTFarDamage:
        weapon->SetFarDamage(r);
        break;
    case ePTDamageMultiplier:
        // Written straight to the template, so applying the routine again works on the already
        // changed number: times 1.5 twice makes 1 into 2.25.
        t->m_fDamageMultiplier = r;
        break;
    case ePTNearRange:
        t->SetNearRange(r);
        break;
    case ePTFarRange:
        t->SetFarRange(r);
        break;
    case ePTImpact:
        t->SetImpact(r);
        break;
    case ePTRecoilX:
        weapon->SetRecoilStrengthX(r);
        break;
    case ePTRecoilY:
        weapon->SetRecoilStrengthY(r);
        break;
    case ePTRecoilXY:
        weapon->SetRecoilStrengthX(r);
        weapon->SetRecoilStrengthY(r);
        break;
    case ePTPrecisionDeg:
        weapon->SetPrecisionDegrees(r);
        break;
    case ePTMuzzleVelocity:
        // Undoes the 0.01 factor GetValue applied.
        t->SetMuzzleVelocity(r * 100.0f);
        break;
    case ePTProjectilesPerMagazine:
        // Truncated toward zero; a value no count can hold gives none.
        weapon->SetProjectilesPerMagazine(std::isfinite(r) && std::fabs(r) < 2147483520.0f ? static_cast<int>(r) : 0);
        // The magazine is filled to the new size, read back from the weapon after it was set, so
        // this must follow the line above.
        weapon->SetProjectilesInMagazine(weapon->GetProjectilesPerMagazine());
        break;
    case ePTShotsPerMinute:
        // Guards the division. With 0.1 between shots GetValue gives 600; doubled to 1200, it is
        // stored as 0.05. An infinite r stores 0.
        if (r != 0.0f)
            t->SetTimeBetweenShots(60.0f / r);
        break;
    default:
        break;
    }
}
