/*
 * Drives one post filter set from the score of the last completed mission. PostInit marks the
 * camera, reads the score and looks up the collection, the camera's own filter and the set.
 * FrameUpdate then uses m_fBlend twice, first as the lead-in's clock and then as the strength that
 * climbs to the target FadeFor gave. The set can vanish when it is given a filter, so m_pSet must
 * be tested again after SetShows.
 */
#include "game/campaign/postmissionpf.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3gamedata.h"

namespace {

const ZRoutineRegistration<ZPostMissionPF> s_PostMissionPFRegistration("ZGEOM_PostMissionPF", "PostMissionPF", "ZGEOM",
                                                                        ZEventBase::kFrameUpdate);

// The mark the game's own cameras carry.
constexpr uint32_t kPostMissionCameraMark = 0x400000;
// Goes through FadeFor like a real score: filter 0 up to (9000 - 6000) / 4000 = 0.75.
constexpr uint32_t kNoMissionScore = 9000;

template <class T>
T* PostMissionSceneEvent(const char* value, const char* event)
{
    // Null covers each way to fail: no scene value, a reference that finds no object, or an event
    // that is absent or of another type.
    const int32_t ref = PostFilterSceneValue(value);
    ZGEOM* geom = ref ? RTP::GeomFromRef(uint32_t(ref)) : nullptr;
    return geom ? dynamic_cast<T*>(geom->FindEvent(event)) : nullptr;
}

bool PostMissionMiddleBand(uint32_t score) { return score >= 4000 && score <= 5999; }

}  // namespace

void ZPostMissionPF::SetShows(int filter)
{
    m_pSet->SetiPrim(m_pCollection ? int32_t(m_pCollection->GetPostfilterIndex(filter)) : 0);
    // A set given a handle that names no post filter removes itself; it is not touched again.
    if (m_pSet->m_eStatus >= eStatusEnding)
        m_pSet = nullptr;
}

void ZPostMissionPF::FadeFor(uint32_t score, float kept, int* filter, float* target)
{
    // Score 8000 gives filter 0 at 0.5, and score 1000 gives filter 1 at 0.75. The middle band has
    // to be tested first, because the second branch would accept it too.
    if (PostMissionMiddleBand(score)) {
        // Taking 6000 off would wrap the unsigned score: the band keeps its first choice.
        *filter = -1;
        *target = kept;
    } else if (score >= 4000) {
        *filter = 0;
        // A score above 10,000 (the profile is the player's to edit) fades no further than full.
        const float t = float(score - 6000) / 4000.0f;
        *target = t > 1.0f ? 1.0f : t;
    } else {
        *filter = 1;
        *target = 1.0f - float(score) / 4000.0f;
    }
}

void ZPostMissionPF::PostInit()
{
    // Returning here leaves the phase at kDone, its initial value, so FrameUpdate does nothing on
    // an object that is not a camera.
    if (!m_pGeom || !m_pGeom->IsA<ZCAMERA>())
        return;
    static_cast<ZCAMERA*>(m_pGeom)->m_lFlags |= kPostMissionCameraMark;
    m_lScore = kNoMissionScore;
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData)) {
        const sDifficultyRecord& record = game->m_LevelLinking.Active();
        if (record.last_completed_level != -1)
            m_lScore = record.last_completed_level_stats.rating_score;
    }
    m_pCollection = PostMissionSceneEvent<ZPostFilterCollectionEvent>("PostMissionPFCollection", "PostFilterCollection");
    m_pCameraFilter = dynamic_cast<ZPostFilterEvent*>(m_pGeom->FindEvent("PostFilter"));
    m_pSet = PostMissionSceneEvent<ZPostFilterSetEvent>("PostMissionPFSet", "PostFilterSet");
    m_fBlend = 0.0f;
    m_fTarget = 0.0f;
    m_ePhase = kLeadIn;
    if (!m_pSet)
        return;
    if (m_lScore >= 4001 && m_lScore <= 5999) {
        m_fTarget = 1.0f;
        SetShows(2);
    } else {
        m_pSet->SetfBlend(0.0f);
        m_pSet->SetPriority(3);
    }
}

void ZPostMissionPF::FrameUpdate()
{
    if (!m_pCameraFilter || !m_pSet || !m_pCollection || m_ePhase == kDone)
        return;
    // Half a unit a second makes the lead-in 2 seconds long and a fade to 0.75 last 1.5 seconds.
    // Without the system interface the step is 0 and the blend stands still.
    const float step = 0.5f * (g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f);
    m_fBlend += step;
    if (m_ePhase == kLeadIn) {
        if (m_fBlend >= 1.0f) {
            // The clock restarts as the fade's strength, otherwise the fade would begin at full.
            m_fBlend = 0.0f;
            m_ePhase = kFade;
            m_pCameraFilter->SetiPrim(m_pCollection->GetPostfilterIndex(2));
            int filter = -1;
            FadeFor(m_lScore, m_fTarget, &filter, &m_fTarget);
            if (filter >= 0)
                SetShows(filter);
            if (!m_pSet)
                return;
        }
    } else if (m_fBlend >= m_fTarget) {
        // The last step may overshoot, so the strength is set to the target exactly and written
        // once more below before the updates stop.
        m_fBlend = m_fTarget;
        m_ePhase = kDone;
    }
    m_pSet->SetfBlend(m_fBlend);
}
