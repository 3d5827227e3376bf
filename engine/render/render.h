// ZRender: a render target. It links itself into the system object's render list (newest
// first) when made and out when destroyed, owns its draw database (made by the subclass) with
// the views, keeps the scene cameras that feed view 0 by priority, the level-of-detail tables,
// the output size and display flags, and runs one frame in Update: begin the scene, let the draw
// database update and draw its views, end the scene, flip.
//
// Most drawing operations are empty hooks here; the desktop subclass draws and flips.
#pragma once

#include <cstdint>

class ZBaseGeom;
class ZCAMERA;
class ZGEOM;
class LINKSORTREFTAB;
class ZRenderDrawBase;
class ZRenderViewBase;

class ZRender {
public:
    // The LOD range tables: one row of eight ranges per table row.
    static const float fLODRangeTables[5][8];

    ZRender();
    // Unlinks the render from the system's list and ends its draw database.
    virtual ~ZRender();
    ZRender(const ZRender&) = delete;
    ZRender& operator=(const ZRender&) = delete;

    // Removes this render's views; the render is closed.
    virtual void Close();
    virtual void CrashClose() { Close(); }
    virtual void SetWideScreen(bool wide) { m_bWideScreen = wide; }
    virtual void SetLetterBox(bool on) { m_bLetterBox = on; }
    virtual void SetSurroundGaming(bool on) { m_bSurroundGaming = on; }
    virtual uint8_t ShadowMode() { return m_nShadowMode; }
    virtual ZRenderDrawBase* GetDrawBase() { return m_pDrawBase; }
    // Raises the frame number and flushes the draw database when it asks; true when a scene
    // frame began.
    virtual bool BeginScene();
    virtual bool EndScene() { return true; }
    virtual void ForceAllLeave();
    // Fills a 256-entry LOD table from a row of the range tables, levels capped at maxLevel.
    virtual void SetLOD(uint8_t* table, int row, int maxLevel);
    // Ends and re-initialises the draw database and makes view 0 from the camera list.
    virtual void AllocateDrawBuffers();
    virtual void FreeDrawBuffers();
    virtual void InvalidateDraw();
    // Fades the screen to a colour over a time (the desktop render shows it).
    virtual void FadeScreen(float /*time*/, unsigned /*colour*/) {}
    // Flushes the draw database and takes its largest free block less 204,800 bytes (nothing, 0,
    // when the largest block is not larger).
    virtual uint32_t LockDrawBaseGeomsBuffer(void** out);
    virtual void UnlockDrawBaseGeomsBuffer();
    virtual void Flip() = 0;
    virtual void ToggleMode(int /*mode*/) {}
    virtual LINKSORTREFTAB* GetCameraList() { return m_pCameraList; }
    virtual ZRenderViewBase* CreateView(uint32_t id, uint32_t target);
    virtual ZRenderViewBase* FindView(uint32_t id);
    virtual ZRenderViewBase* GetViewByIndex(int i);
    virtual bool RemoveView(ZRenderViewBase* view);
    // Lists the camera by priority (once) and gives it to the view of viewId (view 0 is made
    // when missing). A camera named "mousecamera" is never added.
    virtual void AddCamera(ZCAMERA* camera, unsigned viewId, float priority);
    void AddCameraToView(ZCAMERA* camera, unsigned viewId);
    // Attaches the camera to this render.
    virtual void InitCamera(ZCAMERA* camera);
    // Drops the stale refs of the list first; null past the end.
    virtual ZCAMERA* GetCamera(int i);
    virtual void RemoveCamera(ZCAMERA* camera, unsigned viewId);
    // Clears the camera list (views keep their cameras).
    virtual void RemoveCameras();
    virtual bool ChkCamera(ZCAMERA* camera);
    virtual void SetCameraPrio(ZCAMERA* camera, float priority);
    // One frame (once per frame for each render of the system's list).
    virtual void Update();
    virtual void UpdateCameras();
    virtual void HandleShadows() {}
    virtual unsigned GetSizeX() { return m_lSizeX; }
    virtual unsigned GetSizeY() { return m_lSizeY; }
    virtual void SetSize(unsigned x, unsigned y)
    {
        m_lSizeX = x;
        m_lSizeY = y;
    }
    virtual float ScreenAspectXY() { return m_lSizeY ? float(m_lSizeX) / float(m_lSizeY) : 0.0f; }
    // The pixel aspect of the logical screen.
    virtual void PixelAspectXY(float* x, float* y);
    virtual void SetFontSize(const float* size)
    {
        if (size[0] > 0.0f && size[1] > 0.0f) {
            m_afFontSize[0] = size[0];
            m_afFontSize[1] = size[1];
        }
    }
    virtual void GetFontSize(float* size)
    {
        size[0] = m_afFontSize[0];
        size[1] = m_afFontSize[1];
    }
    virtual void DrawMouse(int mode) = 0;
    // Shows the loading progress (0..1) in a colour; the third argument is not read.
    virtual void ProgressBar(float /*progress*/, unsigned /*colour*/, int /*third*/) {}
    // A record is being destroyed.
    virtual void RemoveBaseGeom(ZBaseGeom* record);
    // A drawn record's object changed which prims it hides: its views ask it again.
    virtual void ReevaluatePrimHiding(ZBaseGeom* record);
    // A room record's draw lists changed.
    virtual void UpdateBaseGeom(ZBaseGeom* record);
    // A drawn record's prim was replaced (the old handle is given).
    virtual void ChangePrim(ZBaseGeom* record, uint32_t oldPrim);
    virtual void SetEditCursor(int on) { m_fEditCursor = on ? 1.0f : 0.0f; }
    virtual bool GetEditCursor() { return m_fEditCursor != 0.0f; }
    // Stores the longest frame interval counted; answers the previous one.
    virtual unsigned SetMaxFrameInterval(unsigned frames)
    {
        const unsigned previous = m_lMaxFrameInterval;
        m_lMaxFrameInterval = frames;
        return previous;
    }
    virtual void UpdateShortCuts() {}
    virtual void SetCopyToFrontAlpha(unsigned /*alpha*/) {}
    virtual void CopyFrontToBack() {}
    virtual void SetKeepInside(bool /*on*/) {}
    virtual bool GetKeepInside() { return false; }
    virtual float GetLetterSizeX() { return 1.0f; }
    virtual float GetLetterSizeY() { return 1.0f; }
    // The output size in letters, truncated.
    virtual int GetTextSizeX() { return int(float(GetSizeX()) / GetLetterSizeX()); }
    virtual int GetTextSizeY() { return int(float(GetSizeY()) / GetLetterSizeY()); }
    virtual void GetMouse(float* xy)
    {
        xy[0] = float(m_aiMouse[0]);
        xy[1] = float(m_aiMouse[1]);
    }
    virtual void GetMouse3D(float* xyz)
    {
        for (int i = 0; i < 3; ++i)
            xyz[i] = float(m_aiMouse[i]);
    }
    virtual void GetMouseButtons(bool& left, bool& middle, bool& right)
    {
        left = m_abMouseButtons[0] != 0;
        middle = m_abMouseButtons[1] != 0;
        right = m_abMouseButtons[2] != 0;
    }
    // A text at a position and line (the desktop render shows none).
    virtual void UPlotF(float /*x*/, unsigned /*line*/, const char* /*text*/) {}
    // The text on the next line.
    virtual void UPlotFNxt(const char* text) { UPlotF(0.0f, m_lTextLine++, text); }
    virtual const char* GetRenderName() { return nullptr; }

    // The values of a new render, its place in the system's list and its LOD tables.
    void Initialize();
    bool IsOpen() const { return m_bOpen == 1; }

    ZRender* m_pNext = nullptr;
    ZRender* m_pPrev = nullptr;
    uint8_t m_anGeomLOD[256] = {};
    uint8_t m_anCharacterLOD[256] = {};
    uint8_t m_bFlipSuppressed = 0;
    uint8_t m_bInGameMap = 0;
    float m_fFrameRate = 60.0f;             // the frame rate the flip paces to
    uint8_t m_nShadowMode = 0;
    void* m_pLockedGeoms = nullptr;
    uint32_t m_lLockedGeomsSize = 0;
    uint8_t m_bOpen = 0;
    unsigned m_lMaxFrameInterval = 1;
    int32_t m_aiMouse[3] = {};
    uint8_t m_abMouseButtons[3] = {};
    float m_fEditCursor = 0.0f;
    uint32_t m_lTextLine = 10;
    uint32_t m_lPrevTextLine = 10;
    bool m_bWideScreen = false;
    bool m_bLetterBox = false;
    bool m_bSurroundGaming = false;
    unsigned m_lSizeX = 512;
    unsigned m_lSizeY = 448;
    LINKSORTREFTAB* m_pCameraList = nullptr;
    float m_afFontSize[2] = {1.0f, 1.0f};
    ZRenderDrawBase* m_pDrawBase = nullptr;  // made by the subclass
    uint32_t m_lCutSequenceCount = 0;
    uint8_t m_bVideo = 0;                   // a movie player exists
    uint32_t m_lMoviesPlaying = 0;          // movies between their begin and end of play
    bool m_bProgressBarEnabled = false;
    uint32_t m_lFramesRendered = 0;         // frames whose views were updated and drawn

private:
    // View 0 (target 1, post filter on, the system render's full size), made when missing.
    ZRenderViewBase* MakeView0();
};
