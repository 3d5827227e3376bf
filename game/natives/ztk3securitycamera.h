// Natives of the script class Ztk3Securitycamera: the "SecurityCamera" routine on a geom; a geom
// without one gives 0 or a zero vector.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

// Its fuse box, its radio channel, its foot point.
REF Ztk3Securitycamera__Getfusebox(REF camera);
int Ztk3Securitycamera__Getradiochannel(REF camera);
ZVector3<float> Ztk3Securitycamera__Getfootpoint(REF camera);
