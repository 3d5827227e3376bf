// ZRender: a render object (render target) of the system object's render list (newest first,
// each linked to the next). So far only the list link, the per-frame update, the notices scene
// object records send it and the scene load's calls; views, cameras and drawing are not here
// yet, so a render object holds no camera.
#pragma once

#include <cstdint>

class ZBaseGeom;
class ZCAMERA;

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
    virtual void AllocateDrawBuffers() {}
    virtual void FreeDrawBuffers() {}
    virtual void InvalidateDraw() {}
    virtual void Flip() {}
    virtual ZCAMERA* GetCamera(int /*n*/) { return nullptr; }
    virtual void AddCamera(ZCAMERA* /*camera*/, unsigned /*index*/, float /*priority*/) {}
    virtual void RemoveCameras() {}
    // Fades the screen to a colour over a time (the desktop render object shows it).
    virtual void FadeScreen(float /*time*/, unsigned /*colour*/) {}
    // Stores the longest frame interval counted; answers the previous one.
    unsigned SetMaxFrameInterval(unsigned frames)
    {
        const unsigned previous = m_lMaxFrameInterval;
        m_lMaxFrameInterval = frames;
        return previous;
    }

    ZRender* m_pNext = nullptr;
    unsigned m_lMaxFrameInterval = 1;
};
