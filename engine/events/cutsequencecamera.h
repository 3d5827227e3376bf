// ZCutSequenceCamera ("CutSequenceCamera"): the camera of an in-engine cut sequence. It reads the
// recorded cuts of its camera object's "CUTS" chunk; started, it switches the other cameras
// off, becomes the render object's camera and the sound's camera listener, plays the keys of
// each cut on the 25-frames-a-second cut-sequence clock with the cut's camera settings and
// full-screen fade, and at the end (last cut, skip or "Deactivate") hands everything back and
// tells its requester "CutEnd".
#pragma once

#include "engine/events/cutsequencecuts.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"

class ZCAMERA;
class ZFadeFullScreen;
class ZGEOM;

class ZCutSequenceCamera : public ZBaseConRout {
public:
    ZCutSequenceCamera();
    ~ZCutSequenceCamera() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // The cut-sequence clock: game time in frames of 1/25 s.
    static float NowFrames();

    void Start(ZGEOM* requester);
    void Stop();
    // Applies cut k's camera settings.
    void ApplyCut(uint32_t k);
    // Places the camera at cut-sequence frame t counted from m_fCutStart.
    void Place(float t);

    bool m_bNoSkip = false;

    uint32_t m_nCuts = 0;
    uint32_t m_iCut = 0;
    uint32_t m_iKey = 0;
    uint32_t m_iNextKey = 0;
    bool m_bRunning = false;
    bool m_bPushedCameraMode = false;
    SCut* m_pCuts = nullptr;
    float m_fCutStart = 0.0f;
    float m_BaseMat[9];
    REF m_rRequester = 0;   // the requester by ref: it may go while the camera runs
    REFTAB32 m_Suspended;
    int32_t m_iSkipState = 0;
    REF m_rSavedPlayerListener = 0;   // by ref: the listener may go while the camera runs
    ZFadeFullScreen* m_pFade = nullptr;

    static ZMessageResolver s_msgActivate;
    static ZMessageResolver s_msgDeactivate;
    static ZMessageResolver s_msgStartScene;
    static ZMessageResolver s_msgCutEnd;
    static const RTP::ZPropertyInfo Info;

private:
    ZCAMERA* Camera() const;
    void StartFade(uint32_t k);
    void SendMatPosAnims(unsigned short id);
};
