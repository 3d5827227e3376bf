// ZTK3CameraColi: the follow camera's collision probe. Five rays, the main one from the start to
// the end lengthened by the probe radius and four at the corners of a square of that radius
// about it, are tested against one box query of the static and dynamic collision around them
// (at most 64 strips, in a fixed buffer on the stack). The shortest hit gives the distance the
// camera may keep; a timed length follows it down at once and up only after 5 s.
#pragma once

#include "engine/foundation/rtp.h"
#include "engine/foundation/timetype.h"

#include <cstdint>

struct ZTK3CameraColiRay {
    float m_vStart[3] = {};
    float m_vVector[3] = {};
    float m_vHit[3] = {};
    float m_fFraction = 1.0f;
    void* m_pHitData = nullptr;
    float m_fDistance = 1e38f;
    bool m_bHit = false;
};

struct ZTK3CameraColi : ZSerializableBase {
    static constexpr int kRays = 5;
    static constexpr float kNone = 1e38f;
    // The box query's working memory and its strip limit.
    static constexpr unsigned kBufferBytes = 102400;
    static constexpr int kMaxStrips = 64;

    // The rays' starts and vectors for a probe from start to end.
    void CalcCollisionParameters(const float* start, const float* end);
    // Whether any ray hit; the results stay in the members.
    bool CheckColi(const float* start, const float* end);
    // The timed length's rule on its own (on the current shortest distance).
    void UpdateColiLengthTimed();

    ZTK3CameraColiRay m_aRays[kRays];
    float m_fShortest = kNone;
    bool m_bAnyHit = false;
    float m_fRadius = 15.0f;
    int m_iShortestRay = -1;
    float m_fTimedLength = kNone;
    TIMETYPE m_tTimedLengthChanged;

    static const RTP::ZPropertyInfo Info;
};
