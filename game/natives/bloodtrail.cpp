/*
 * Resolves a REF to a blood-trail point by a type check, then puts the question to the trail
 * control. The control is fetched only once the point is known, so a REF of another kind never
 * reaches it.
 */
#include "game/natives/bloodtrail.h"

#include "engine/script/scriptrefs.h"
#include "game/objects/triggerline.h"
#include "game/objects/zbloodtrail.h"

namespace {

ZBloodTrail* PointOf(REF ref)
{
    ZGEOM* geom = GetGeom(ref);
    return geom && geom->IsA<ZBloodTrail>() ? static_cast<ZBloodTrail*>(geom) : nullptr;
}

}  // namespace

int Bloodtrail__Isbloodtrail(REF geom)
{
    return PointOf(geom) ? 1 : 0;
}

REF Bloodtrail__Getnexttrailpoint(REF geom)
{
    ZBloodTrail* point = PointOf(geom);
    ZTrailControl* control = point ? ZBloodTrail::TrailControl() : nullptr;
    // GetNextElementInTrail takes no point, so this lookup by pointer has to come first; a
    // negative index means the control does not hold the point.
    if (!control || control->GetElementByPointer(point) < 0)
        return 0;
    ZBloodTrail* next = control->GetNextElementInTrail();
    return next ? REF(next->GetRef()) : 0;
}

int Bloodtrail__Gettrailnumber(REF geom)
{
    ZBloodTrail* point = PointOf(geom);
    ZTrailControl* control = point ? ZBloodTrail::TrailControl() : nullptr;
    return control ? control->GetTrailByPointer(point) : -1;
}

void Bloodtrail__Deactivatetrail(REF geom)
{
    ZBloodTrail* point = PointOf(geom);
    if (ZTrailControl* control = point ? ZBloodTrail::TrailControl() : nullptr)
        control->DeactivateTrail(point);
}
