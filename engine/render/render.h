// ZRender: a render object (render target) of the system object's render list (newest first,
// each linked to the next). So far only the list link, the per-frame update and the notices
// scene object records send it; views and drawing are not here yet.
#pragma once

#include <cstdint>

class ZBaseGeom;

class ZRender {
public:
    virtual ~ZRender() = default;
    // Updates and draws the object's views.
    virtual void Update() {}
    // A drawn record's prim was replaced (the old handle is given).
    virtual void ChangePrim(ZBaseGeom* /*record*/, uint32_t /*oldPrim*/) {}
    // A record is being destroyed.
    virtual void RemoveBaseGeom(ZBaseGeom* /*record*/) {}
    // A room record's draw lists changed.
    virtual void UpdateBaseGeom(ZBaseGeom* /*record*/) {}

    ZRender* m_pNext = nullptr;
};
