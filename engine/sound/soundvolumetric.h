// Volumetric sound sources: ZSoundVolumetricSource makes an emitter's sound fill a box around
// it (a set level inside, attenuation by the distance to the box outside, a timed ramp when the
// listener crosses the surface); ZSoundVolumetricRandom moves the emitter to a random place in
// a box each time its sound is not playing.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZSoundVolumetricSource : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostInit() override;
    void FrameUpdate() override;
    void VolumeUpdate();
    void SetSourceVolume(float volume, float pan);
    float StereoHeadModel(float angle);

    void GetscaleX(float& v) { v = m_vScale[0]; }
    void SetscaleX(const float& v) { m_vScale[0] = v; }
    void GetscaleY(float& v) { v = m_vScale[1]; }
    void SetscaleY(const float& v) { m_vScale[1] = v; }
    void GetscaleZ(float& v) { v = m_vScale[2]; }
    void SetscaleZ(const float& v) { m_vScale[2] = v; }

    float m_vScale[3] = {};
    bool m_bAudibleInside = false;
    float m_fInsideAttenuation = 0.0f;
    float m_fTransition = 0.0f;
    float m_fReferenceDistance = 0.0f;
    float m_fAttenuation = 0.0f;
    float m_fStereoWidth = 0.0f;
    float m_fRange = 0.0f;
    // Read, copied and saved; it has no effect.
    bool m_bLastFlag = false;

    int32_t m_iKind = 2;
    int32_t m_iOutside = 1;
    int32_t m_iPrevOutside = 1;
    bool m_bDirect = false;
    float m_fUpdateStep = 0.04f;
    float m_fLastUpdate = 0.0f;
    float m_fRampStart = 0.0f;
    float m_fRampChange = 0.0f;
    int32_t m_iRampCounter = 0;
    float m_fMiddle = 0.0f;
    float m_fLargest = 0.0f;
    float m_fB0 = 0.0f;
    float m_fB4 = 0.0f;
    bool m_bOwnsVolume = true;
    float m_fTargetVolume = 0.0f;
    float m_fTargetPan = 0.0f;
    float m_mSaved[9] = {};
    float m_vSaved[3] = {};
    static const RTP::ZPropertyInfo Info;
};

class ZSoundVolumetricRandom : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;

    void GetscaleX(float& v) { v = m_vScale[0]; }
    void SetscaleX(const float& v) { m_vScale[0] = v; }
    void GetscaleY(float& v) { v = m_vScale[1]; }
    void SetscaleY(const float& v) { m_vScale[1] = v; }
    void GetscaleZ(float& v) { v = m_vScale[2]; }
    void SetscaleZ(const float& v) { m_vScale[2] = v; }

    float m_vScale[3] = {};
    float m_mSaved[9] = {};
    float m_vSaved[3] = {};
    bool m_bReplace = false;
    static const RTP::ZPropertyInfo Info;
};
