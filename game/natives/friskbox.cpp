/*
 * Turns script REFs into ZFriskBox pointers and forwards each request to the box found. The lookup
 * in FriskPoint does the null and class checks, so the natives need only test its result. Switches
 * and their queries work on flags kept in the box, while guard and suitcase REFs are handed on
 * without being resolved here.
 */
#include "game/natives/friskbox.h"

#include "engine/scene/geom.h"
#include "engine/script/natives/scriptflag.h"
#include "engine/script/scriptrefs.h"
#include "game/objects/friskbox.h"

namespace {

ZFriskBox* FriskPoint(REF ref)
{
    // The class test has to come before the static_cast, which checks nothing itself: a REF to
    // another kind of geom would otherwise be used as a ZFriskBox.
    ZGEOM* geom = GetGeom(ref);
    return geom && geom->IsA<ZFriskBox>() ? static_cast<ZFriskBox*>(geom) : nullptr;
}

}  // namespace

void Friskbox__Addguardtofriskbox(REF friskPoint, REF guard)
{
    if (ZFriskBox* box = FriskPoint(friskPoint))
        box->AddGuardToFriskBox(guard);
}

void Friskbox__Removeguardfromfriskbox(REF friskPoint, REF guard)
{
    if (ZFriskBox* box = FriskPoint(friskPoint))
        box->RemoveGuardFromFriskBox(guard);
}

void Friskbox__Setenabled(REF friskPoint, int enabled)
{
    // ScriptFlag keeps the low byte only, so 1 switches the box on and 256, whose low byte is 0,
    // switches it off.
    if (ZFriskBox* box = FriskPoint(friskPoint))
        box->SetFlag(ZFriskBox::kEnabled, ScriptFlag(enabled));
}

int Friskbox__Isenabled(REF friskPoint)
{
    ZFriskBox* box = FriskPoint(friskPoint);
    return box && box->Flag(ZFriskBox::kEnabled) ? 1 : 0;
}

int Friskbox__Playfriskokanimmirrored(REF friskPoint, REF guard)
{
    ZFriskBox* box = FriskPoint(friskPoint);
    // A 0 can mean that there is no frisk point or that the box answered false; the script cannot
    // tell which.
    return box && box->PlayFriskOKAnimMirrored(guard) ? 1 : 0;
}

void Friskbox__Addsuitcase(REF friskPoint, REF item)
{
    if (ZFriskBox* box = FriskPoint(friskPoint))
        box->AddSuitcase(item);
}

void Friskbox__Removesuitcase(REF friskPoint, REF item)
{
    if (ZFriskBox* box = FriskPoint(friskPoint))
        box->RemoveSuitcase(item);
}

int Friskbox__Isteskercarryingconfsuitcase(REF friskPoint)
{
    ZFriskBox* box = FriskPoint(friskPoint);
    return box && box->IsTeskerCarryingConfSuitcase() ? 1 : 0;
}

void Friskbox__Setsuitcaseplaced(REF friskPoint, REF item)
{
    if (ZFriskBox* box = FriskPoint(friskPoint))
        box->SetSuitcasePlaced(item);
}

int Friskbox__Issurrendweaponenabled(REF friskPoint)
{
    ZFriskBox* box = FriskPoint(friskPoint);
    return box && box->Flag(ZFriskBox::kSurrendWeapon) ? 1 : 0;
}

int Friskbox__Canpickupweaponsitems(REF friskPoint)
{
    ZFriskBox* box = FriskPoint(friskPoint);
    return box && box->Flag(ZFriskBox::kPickupWeaponsItems) ? 1 : 0;
}

void Friskbox__Setteskerssuitcasechecked(REF friskPoint, int checked)
{
    if (ZFriskBox* box = FriskPoint(friskPoint))
        box->SetFlag(ZFriskBox::kSuitcaseChecked, ScriptFlag(checked));
}
