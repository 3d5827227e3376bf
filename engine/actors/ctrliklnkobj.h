// ZCTRLIKLNKOBJ: the body a controller drives (bodies with hands, actors, the player): the kind
// of its controller, the geom it touches, the light it receives, and the questions perception
// asks of a body (where it looks from and where it looks, running, sneaking, dead).
#pragma once

#include "engine/actors/iklnkobj.h"

class ZAction;

class ZCTRLIKLNKOBJ : public ZIKLNKOBJ {
public:
    enum CONTROLLER : int32_t { kControllerDefault = 1 };

    using ZIKLNKOBJ::ZIKLNKOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    void LoadSave(ISerializerStream& stream, bool save) override;

    virtual void SetController(CONTROLLER kind) { m_eController = kind; }
    virtual CONTROLLER GetController() const { return m_eController; }
    virtual void SetContactGeom(unsigned long geom) { m_rContactGeom = geom; }
    virtual unsigned long GetContactGeom() const { return m_rContactGeom; }
    virtual bool CanOperateObject(ZAction*, const float*, const float*, bool) { return false; }
    // Performs an action handed to the body; the generic body does nothing with it.
    virtual void OperateObject(ZAction*) {}
    virtual bool IsRunning() { return false; }
    virtual bool IsSneaking() { return false; }
    virtual bool IsDead() { return false; }
    virtual void SetLightReceived(float value) { m_fLightReceived = value; }
    virtual float LightReceived() const { return m_fLightReceived; }
    virtual bool ReducedSight(unsigned long) { return false; }
    // Drawn: the head's IK bone raised by 10 (else the focus, raised by 30), looking along the
    // bone's x row; off screen: the origin raised by 170, looking along the body's -z.
    virtual void GetSeerPosDir(float* pos, float* dir);
    // Off screen: the bound centre; drawn: the head's IK bone (the pelvis, 10 higher, for a dead
    // body of controller kind 1), else the focus. World space.
    virtual void GetVisionPos(float* pos);

    CONTROLLER m_eController = kControllerDefault;
    unsigned long m_rContactGeom = 0;
    float m_fLightReceived = 1.0f;

    static constexpr unsigned kClass = 0x200074;
};
