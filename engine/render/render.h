// ZRender: a render object (render target) of the system object's render list (newest first,
// each linked to the next): the per-frame update (scene begin and end, then the flip), the logical
// screen size, the progress bar, fades, the notices scene object records send it and the scene
// load's calls. Views, cameras and drawing are not here yet, so a render object holds no camera
// and a frame draws no view.
#pragma once

#include <cstdint>

class ZBaseGeom;
class ZCAMERA;

class ZOldDrawBase;

class ZRender {
public:
    ZRender() = default;
    virtual ~ZRender() = default;
    ZRender(const ZRender&) = delete;
    ZRender& operator=(const ZRender&) = delete;
    // One frame: the scene is begun and ended (no view is drawn yet), then the frame is flipped.
    virtual void Update();
    // Begins a scene frame; true when one was begun.
    virtual bool BeginScene() { return true; }
    // Ends it; true when a scene was open.
    virtual bool EndScene() { return true; }
    virtual void ToggleMode(int /*mode*/) {}
    // The pixel aspect of the logical screen.
    virtual void PixelAspectXY(float* x, float* y);
    virtual void DrawMouse(int /*mode*/) {}
    // Shows the loading progress (0..1) in a colour; the third argument is not read.
    virtual void ProgressBar(float /*progress*/, unsigned /*colour*/, int /*third*/) {}
    virtual unsigned GetSizeX() { return m_lSizeX; }
    virtual unsigned GetSizeY() { return m_lSizeY; }
    virtual void SetSize(unsigned x, unsigned y)
    {
        m_lSizeX = x;
        m_lSizeY = y;
    }
    virtual void SetWideScreen(bool wide) { m_bWideScreen = wide; }
    virtual void SetFontSize(const float* size)
    {
        m_afFontSize[0] = size[0];
        m_afFontSize[1] = size[1];
    }
    // Releases what the object holds before it goes.
    void Close() {}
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
    unsigned m_lSizeX = 512;
    unsigned m_lSizeY = 448;
    bool m_bWideScreen = false;
    float m_afFontSize[2] = {1.0f, 1.0f};
    bool m_bProgressBarEnabled = false;
    float m_fFrameRate = 30.0f;             // the frame rate the flip paces to
    ZOldDrawBase* m_pDrawBase = nullptr;    // the object's draw database (none yet)
};
