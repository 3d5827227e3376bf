// ZCTRLIKLNKOBJ: the body a controller drives (bodies with hands, actors, the player). For now
// only the perception queries of an undrawn body: where it looks from and where it looks; the
// controller, contact geom, light and the drawn body's head bone are not here yet.
#pragma once

#include "engine/actors/iklnkobj.h"

class ZAction;

class ZCTRLIKLNKOBJ : public ZIKLNKOBJ {
public:
    using ZIKLNKOBJ::ZIKLNKOBJ;

    KVN_GEOM_CLASS_IDENTITY()

    // The eye: the object's world origin raised by 170; the view: its (0, 0, -1) in world space.
    virtual void GetSeerPosDir(float* pos, float* dir);
    // The point the body sees from: its bound centre in world space.
    virtual void GetVisionPos(float* pos);
    // Performs an action handed to the body; the generic body does nothing with it.
    virtual void OperateObject(ZAction*) {}

    static constexpr unsigned kClass = 0x200074;
};
