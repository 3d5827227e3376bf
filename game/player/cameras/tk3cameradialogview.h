// ZTK3CameraDialog (mode 8): the dialogue camera. Two poses are worked out for a pair of
// speakers, one over each speaker's side of the line between them, both on the same side of
// it; the camera shows the first speaker's side, and a switch brings the other side into view.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/player/cameras/tk3camerabase.h"

class ZTK3CameraDialog : public ZTK3CameraBase {
public:
    static constexpr float kDialogFov = 81.0f;
    // The player's point when it looks through its own eyes or sneaks crouched (its own space).
    static constexpr float kPlayerPoint[3] = {-1.0f, 154.0f, -1.0f};

    using ZTK3CameraBase::ZTK3CameraBase;

    void Activate() override;
    void Deactivate() override;
    void UpdateCameraPosition(float* mat, float* pos) override;
    void SanitiseLoaded() override;

    // The speakers; the poses are worked out for them.
    void Setup(unsigned long a, unsigned long b);
    // One fixed pose: at pos looking at look.
    void Setup(const float* pos, const float* look);
    // The speakers change places; the poses are worked out again on request, otherwise the
    // other side's pose shows.
    void Switch(bool recompute);
    // Nothing changes unless both speakers exist.
    void CalcCameraPoses();
    // The world point of a speaker the framing uses: its neck (the player's fixed point when it
    // looks through its own eyes or sneaks crouched), raised by 10 along its own y axis.
    static bool SpeakerPoint(ZGEOM* speaker, float* out);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // Members, in order.
    bool m_bActive = false;
    ZGEOMREF m_rSpeakerA;
    ZGEOMREF m_rSpeakerB;
    float m_avWork[4][3] = {};
    float m_amPose[2][9] = {{0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 0, 1, 0, 0}};
    float m_avPose[2][3] = {};
    float m_afSpare[4] = {};
    // Which side's pose shows (0: speaker A's).
    int m_iShown = 0;
    // Which pair the last framing took (1 or 2; 0 before any).
    int m_iPair = 0;
};
