// Sound splines: ZSoundSpline spreads an emitter's sound along editor splines (a stream, a
// road), sampled once into point sources whose levels are summed by power for two ears every
// frame; ZSoundSplineFollow moves the emitter along a spline, continuously or to a random place
// on it each time its sound has stopped.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/objects/zspline.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

class ZSoundSpline : public ZBaseConRout {
public:
    ~ZSoundSpline() override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostInit() override;
    void PostInit2() override;
    void FrameUpdate() override;
    void CreateSourceList();
    void SetSplineVolume(float volume, float pan);
    float StereoHeadModel(float angle);

    REFTAB m_Splines{1, 0};
    float m_fSpacing = 0.0f;
    float m_fAttenuation = 0.0f;
    float m_fStereoWidth = 0.0f;
    float m_fRange = 0.0f;

    float m_fNear = 0.0f;
    float m_fK = 0.0f;
    bool m_bOwnsVolume = true;
    float m_fLastVolume = 0.0f;
    float m_fLastPan = 0.0f;
    float (*m_pPoints)[3] = nullptr;
    int m_iPointCount = 0;
    static const RTP::ZPropertyInfo Info;
};

class ZSoundSplineFollow : public ZBaseConRout {
public:
    enum EType : int32_t { LOOPING = 0, PINGPONG = 1, RANDOM = 2, RANDOM_AND_MOVE = 3 };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostInit() override;
    void PostInit2() override;
    void FrameUpdate() override;
    void SetPos(ZEditorSpline* spline);
    void Move(ZEditorSpline* spline);
    void RandomPos(ZEditorSpline* spline);

    ZGEOMREF m_rSpline;
    int32_t m_eType = LOOPING;
    float m_fSpeed = 0.0f;
    int32_t m_iSegments = 0;
    bool m_bStartedCountsAsPlaying = false;

    SSplineMover m_Mover;
    int32_t m_iSteps = 0;
    float m_fSegmentLength = 0.0f;
    bool m_bReplace = false;
    static const RTP::ZPropertyInfo Info;

private:
    ZEditorSpline* Spline() const;
};

namespace Audio {
// The spline a ref names, or null.
ZEditorSpline* SplineOf(unsigned long ref);
// Places the emitter at the start of the spline under the spline's root matrix and moves it into
// the room that holds it.
void PlaceAtSplineStart(ZGEOM& emitter, ZEditorSpline& spline);
}  // namespace Audio
