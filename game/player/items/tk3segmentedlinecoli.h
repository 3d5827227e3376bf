// ZTK3SegmentedLineColi: a line test spread over several updates. Each update tests one quarter
// of the line (at most 4000 units long), so a free line reports its end after four updates while
// a hit is reported at once and stays reported while the next updates find it again. A plain
// record owned by its user (the player's weapons control). Main thread only.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/timetype.h"

#include <cstdint>

struct COLI;

class ZTK3SegmentedLineColi {
public:
    static constexpr float kMaxLength = 4000.0f;
    static constexpr float kNoHit = 1e38f;

    // One segment's line test and the hit or miss it gives.
    void Update();
    const float* GetColiPos() const { return m_vHit; }
    const float* GetColiNormal() const { return m_vNormal; }
    REF GetLastHitGeom() const { return m_rLastHit; }

    TIMETYPE m_UpdateTime;
    float m_fMaxLength = kMaxLength;
    uint8_t m_bFlagA = 0;  // the line test's two flags
    uint8_t m_bFlagB = 1;
    uint8_t m_bAlternate = 1;  // on a miss both flags toggle; a hit sets them back to 0 and 1
    int32_t m_lSegment = 0;
    float m_vStart[3] = {};
    float m_vEnd[3] = {};
    float m_fHitDistance = kNoHit;
    float m_vHit[3] = {};
    float m_vNormal[3] = {};
    REF m_rLastHit = 0;
    REF m_rHit = 0;

private:
    void TakeHit(const COLI& coli);
    void AtDistance();
};
