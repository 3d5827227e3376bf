/*
 * Answers script queries about a camera by turning the ref into its geom, finding the routine
 * attached there and reading one value from it. The lookup runs anew on each call, so no pointer
 * is kept between calls.
 */
#include "game/natives/ztk3securitycamera.h"

#include "engine/scene/geom.h"
#include "engine/script/scriptrefs.h"
#include "game/objects/securitycamera.h"

namespace {

// Null both when the ref gives no geom and when the event found under that name is of another
// class, so callers test one pointer.
ZSecurityCamera* Camera(REF ref)
{
    ZGEOM* geom = GetGeom(ref);
    return geom ? dynamic_cast<ZSecurityCamera*>(geom->FindEvent("SecurityCamera")) : nullptr;
}

}  // namespace

REF Ztk3Securitycamera__Getfusebox(REF camera)
{
    ZSecurityCamera* routine = Camera(camera);
    return routine ? REF(routine->GetFuseBox()) : 0;
}

int Ztk3Securitycamera__Getradiochannel(REF camera)
{
    ZSecurityCamera* routine = Camera(camera);
    return routine ? routine->m_iRadioChannel : 0;
}

ZVector3<float> Ztk3Securitycamera__Getfootpoint(REF camera)
{
    ZVector3<float> point{0.0f, 0.0f, 0.0f};
    if (ZSecurityCamera* routine = Camera(camera))
        routine->GetFootPoint(&point.x);
    return point;
}
