// ZPostMissionPF: on the post-mission camera, tints the picture after the rating of the last
// completed mission. After a 2 s lead-in a good rating (6000 to 10,000) fades in post filter 0 up
// to (score - 6000) / 4000 and a poor one (below 4000) post filter 1 up to 1 - score / 4000; the
// middle band shows post filter 2 at full strength from the start. Without a completed mission
// the score is 9000.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZPostFilterCollectionEvent;
class ZPostFilterEvent;
class ZPostFilterSetEvent;

class ZPostMissionPF : public ZBaseConRout {
public:
    enum EPhase : int32_t { kDone = 0, kLeadIn = 1, kFade = 2 };

    void PostInit() override;
    void FrameUpdate() override;
    // The post filter and the strength the second phase fades to for a score; the middle band
    // (4000 to 5999) keeps what PostInit chose: filter -1, target `kept`.
    static void FadeFor(uint32_t score, float kept, int* filter, float* target);
    // The set shows the collection's post filter `filter`.
    void SetShows(int filter);

    ZPostFilterCollectionEvent* m_pCollection = nullptr;
    ZPostFilterEvent* m_pCameraFilter = nullptr;
    ZPostFilterSetEvent* m_pSet = nullptr;
    float m_fBlend = 0.0f;
    float m_fTarget = 0.0f;
    int32_t m_ePhase = kDone;
    uint32_t m_lScore = 0;
};
