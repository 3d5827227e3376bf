// ZTK3OverlayCameraClass: the camera that draws the scope, binocular, keyhole, closet and
// event-camera groups in front of the picture. Each overlay is a group of the level; activating
// one makes it the camera's root, finds its shutter, highlight, number displays and border
// groups, and puts the camera into the game's view. Every frame the camera stands 495 units in
// front of the group: the scope's eases in from 0 to 25 units (unless the scene centres it,
// "USECENTER"), firing kicks it back, after which it returns at 1600 units a second; the keyhole
// and closet overlays turn with the observation view. The zoom shutter runs while its animation
// is past its fifth frame, the highlight turns with the view and the displays show the distance
// under the crosshair and the binoculars' zoom.
#pragma once

#include "engine/objects/zcamera.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"
#include "game/player/cameras/cameraclassids.h"

#include <cstdint>

class ISerializerStream;
class ZRenderViewBase;
class ZTK3ScopeNumberDisplay;

// The highlight group's turn for the overlay: c is the camera's matrix taken into world space
// through the controller's camera geom and the highlight's parent group (the engine's rows z,
// y, x). With x
// and y its axes, out := createmat((-x.x * y.y, x.z / y.y, 0), (0, 0, 1)). A camera looking
// straight up or down has y.y = 0: false, and out keeps the last matrix.
bool OverlayRotateMatrix(const float* c, float* out);

class ZTK3OverlayCameraClass : public ZCAMERA {
public:
    static constexpr unsigned kClass = CameraClassIds::kOverlayCamera;

    enum EOverlayType : int32_t {
        eNone = 0,
        eSniper = 1,
        eBinoculars = 2,
        eKeyhole = 3,
        eCloset = 4,
        eEventCameraOverlay = 5,
    };
    enum EBorderType : int32_t { eTop = 0, eLeft = 1 };
    static constexpr float kEaseInEnd = 25.0f;
    static constexpr float kEaseInRate = 100.0f;
    static constexpr float kKickBackRate = 1600.0f;
    static constexpr float kActivationDistance = -495.0f;
    // The overlay camera's place among the game view's cameras: after the main camera and the
    // event camera's inset.
    static constexpr float kViewPriority = 1200.0f;

    ZTK3OverlayCameraClass(const char* name, ZBaseGeom* record);
    ~ZTK3OverlayCameraClass() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    // Frame updates on; camera flags 0x290000.
    void ClassInit() override;
    void ClassFrameUpdate() override;
    void CopyData(const ZGEOM* source) override;
    // The whole picture, the overlay's viewport kind.
    bool PostLoad(ISerializerStream& stream) override;
    // The camera's data, then the overlay's state by name (bounded on load).
    void LoadSave(ISerializerStream& stream, bool save) override;
    // The game's own save hooks: nothing to add.
    virtual void Save(void*) {}
    virtual void Load(void*) {}
    int Command(unsigned short id, void* data);

    // Shows the overlay group of that type in the view (null: the game's view, or the scope's
    // layer-50 view for a centred scope), or takes it out of it.
    void ActivateOverlay(int type, ZRenderViewBase* view);
    void DeactivateOverlay(ZRenderViewBase* view);
    // The distances of an overlay of that type; a centred scope starts at its full offset.
    void StartDistances(int type, bool useCenter);
    // Kick-back on firing: x, or 200 for none.
    void BumpDistanceToOverlay(float x);
    // One frame of `step` game seconds.
    void StepOffsets(float step);
    // The camera's distance in front of the overlay this frame.
    float CameraDistance() const { return m_fDistance + m_fKickBack + m_fEaseIn; }

    // The zoom shutter: its group's animation is started; it runs until the group answers a
    // negative frame.
    void StartZoomShutter();
    void EndZoomShutter() { m_bShutterRunning = false; }
    void UpdateShutter();
    void UpdateRotateGroup();
    void UpdateDigits();

    // The event camera's inset: the rectangle in pixels, the borders following it.
    void SetViewSize(float x0, float y0, float x1, float y1);
    void SetBorderSide(int side) { m_eBorderType = side == eLeft ? eLeft : eTop; }
    void HideTopLeftBorder(bool hide);
    void SetupTopLeftBorder(float, float) {}
    void UpdateBorder();

    // The current sniper overlay (the scope's choice); 0 for none.
    void SetCurrentSniperOverlay(unsigned long group) { m_rCurrentSniper = group; }
    unsigned long GetCurrentSniperOverlay() const { return m_rCurrentSniper.m_rRef; }

    // The scene's overlay camera (the newest made), null when it has none.
    static ZTK3OverlayCameraClass* Instance();
    static ZGEOMREF m_rInstance;

    ZGEOM* CurrentGroup() const { return ZGEOM::RefToPtr(m_rCurrentGroup); }
    ZTK3ScopeNumberDisplay* DistanceDisplay() const;
    ZTK3ScopeNumberDisplay* ZoomDisplay() const;

    // Members, in order; the groups are held by ref, so a group deleted under the overlay is
    // no longer drawn or told anything.
    ZGEOMREF m_rCurrentGroup;
    bool m_bEaseInRunning = false;
    float m_fDistance = 0.0f;
    float m_fEaseIn = 0.0f;
    float m_fKickBack = 0.0f;
    ZGEOMREF m_rSniper, m_rKeyhole, m_rBinoculars, m_rCloset, m_rEventCameraOverlay;  // level data
    ZGEOMREF m_rSeparator, m_rTopLeft, m_rBottomRight;
    uint32_t m_alViewRect[4] = {};
    int32_t m_eCurrentType = eNone;
    int32_t m_eBorderType = eTop;
    ZGEOMREF m_rShutter;
    ZGEOMREF m_rHighlight;
    ZGEOMREF m_rDistanceDisplay, m_rZoomDisplay;
    float m_mCamera[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vCamera[3] = {};
    bool m_bShutterRunning = false;
    int32_t m_iShutterCounter = 0;
    ZGEOMREF m_rCurrentSniper;
    bool m_bTopLeftHidden = false;

    static ZMessageResolver m_msgActivate;
    static ZMessageResolver m_msgGetMatPosFrameNr;
};
