/*
 * Resolves a controller and a geom from their REFs, then lets the controller add, remove or place
 * that geom. ControllerOf is the shared first step; the geom is resolved only if it succeeds.
 */
#include "game/natives/poscontroller.h"

#include "engine/scene/eventbuffer.h"
#include "engine/script/scriptrefs.h"
#include "game/objects/m13poscontroller.h"

namespace {

ZM13PosController* ControllerOf(REF ref)
{
    ZEventBase* event = ref && ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
    // An event of another class, or a null one, becomes null in this cast.
    return dynamic_cast<ZM13PosController*>(event);
}

}  // namespace

void Poscontroller__Addactor(REF controller, REF geom)
{
    ZM13PosController* c = ControllerOf(controller);
    if (ZGEOM* g = c ? GetGeom(geom) : nullptr)
        c->AddActor(g);
}

void Poscontroller__Removeactor(REF controller, REF geom)
{
    ZM13PosController* c = ControllerOf(controller);
    if (ZGEOM* g = c ? GetGeom(geom) : nullptr)
        c->RemoveActor(g);
}

ZVector3<float> Poscontroller__Getposition(REF controller, REF geom)
{
    // Zeroed first because it is returned even when GetPosition is never called.
    ZVector3<float> position{0.0f, 0.0f, 0.0f};
    ZM13PosController* c = ControllerOf(controller);
    if (ZGEOM* g = c ? GetGeom(geom) : nullptr)
        c->GetPosition(g, &position.x);
    return position;
}
