// The visibility service in saved games: seers and seeable slots by name after the counts of the
// property list; a load rebuilds the grid and starts every seer seeing nothing.
#include "engine/events/checkvisible.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

bool VisibilityStreamFailed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

// A geom ref that remembers the number it read, so that a stale ref can be told from none.
class SVisibilityRef : public ISerializerStream::IREFConverter {
public:
    explicit SVisibilityRef(ZGEOM*& pointer) : m_rPointer(pointer) {}
    unsigned GetRef() const override { return m_rPointer ? static_cast<unsigned>(m_rPointer->GetRef()) : 0u; }
    void SetRef(unsigned ref) const override
    {
        m_lRead = ref;
        m_rPointer = ZGEOM::RefToPtr(ref);
    }
    bool Stale() const { return m_lRead != 0 && !m_rPointer; }

private:
    ZGEOM*& m_rPointer;
    mutable unsigned m_lRead = 0;
};

unsigned s_nStaleRefs = 0;

}  // namespace

void ZCheckVisible::SSeer::LoadSave(ISerializerStream& stream)
{
    SVisibilityRef ref(pSeer);
    stream.ExchangeREF(stream.GetToken("pSeer"), ref);
    s_nStaleRefs += ref.Stale();
    stream.Exchange("bDisabled", bDisabled);
    stream.Exchange("lVisibleTypes", lVisibleTypes);
    stream.Exchange("fVisionRange", fVisionRange);
    stream.Exchange("fVisionCone", fVisionCone);
    stream.Exchange("fVerticalVisionCone", fVerticalVisionCone);
    stream.Exchange("fLightMultiplier", fLightMultiplier);
    stream.Exchange("fSixthSenseRange", fSixthSenseRange);
    stream.ExchangeArray("vOffset", vOffset, 3);
    stream.Exchange("lFlag", lFlag);
}

void ZSeeable::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("type", type);
    if (type & ZCheckVisible::kDecalMask) {
        stream.Exchange("wTime", decal.wTime);
        stream.Exchange("wDecalType", decal.wDecalType);
    } else {
        SVisibilityRef ref(pSeeable);
        stream.ExchangeREF(stream.GetToken("pSeeable"), ref);
        s_nStaleRefs += ref.Stale();
    }
    stream.ExchangeArray("pos", pos, 3);
}

void ZCheckVisible::PostSave(ISerializerStream& stream)
{
    ZBaseConRout::PostSave(stream);
    for (unsigned i = 0; i < m_nSeers && i < kMaxSeers; ++i)
        m_aSeers[i].LoadSave(stream);
    for (unsigned id = 0; id < m_nSeeables && id < kMaxSeeables; ++id)
        m_aSeeables[id].LoadSave(stream);
}

void ZCheckVisible::ClampLoadedCounts()
{
    if (m_nSeers > kMaxSeers) {
        SDL_Log("visibility: the save holds %u seers; the first %u are read", m_nSeers, kMaxSeers);
        m_nSeers = kMaxSeers;
    }
    if (m_nSeeables > kMaxSeeables) {
        SDL_Log("visibility: the save holds %u seeables; the first %u are read", m_nSeeables, kMaxSeeables);
        m_nSeeables = kMaxSeeables;
    }
    if (m_nLastDecalIndex < -1 || m_nLastDecalIndex >= int(kMaxSeeables))
        m_nLastDecalIndex = static_cast<int16_t>(kMaxSeeables - 1);
    m_iCurrentSeer = 0;
}

bool ZCheckVisible::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The counts are bounded whatever the stream claims to be: a damaged header can name a kind
    // that is not a save yet still reads the save-only properties.
    ClampLoadedCounts();
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return ok;
    const TIMETYPE now = g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE();

    // Seers: a seer whose object is gone is dropped and the later ones close up.
    const unsigned seers = m_nSeers;
    unsigned kept = 0;
    s_nStaleRefs = 0;
    std::memset(m_aSeers, 0, sizeof(m_aSeers));
    for (unsigned i = 0; i < seers && !VisibilityStreamFailed(stream); ++i) {
        SSeer& s = m_aSeers[kept];
        std::memset(&s, 0, sizeof(s));
        s.m_lLastUpdateTime = now;
        s.LoadSave(stream);
        if (s.pSeer)
            ++kept;
    }
    const unsigned staleSeers = s_nStaleRefs;
    std::memset(&m_aSeers[kept], 0, sizeof(SSeer) * (kMaxSeers - kept));
    m_nSeers = kept;

    // Seeables: the grid is rebuilt from the slots; a slot whose object is gone stays free.
    for (ZSpaceCell& cell : m_Space.m_aCells)
        cell.m_nCount = 0;
    std::memset(static_cast<void*>(m_aSeeables), 0, sizeof(m_aSeeables));
    for (unsigned id = 0; id < m_nSeeables && !VisibilityStreamFailed(stream); ++id) {
        ZSeeable& s = m_aSeeables[id];
        s.LoadSave(stream);
        if (s.IsFree()) {
            s.type = 0;
            s.m_Locator = Locator::Invalid();
            continue;
        }
        s.m_Locator = m_Space.Insert(static_cast<uint8_t>(id), s.pos, false, *this);
    }
    if (s_nStaleRefs)
        SDL_Log("visibility: %u seers and %u seeables of the save name objects that no longer exist", staleSeers,
                s_nStaleRefs - staleSeers);
    return ok;
}

void ZCheckVisible::CheckPointLoad(ZCheckPointBuffer&)
{
    for (unsigned i = 0; i < m_nSeers; ++i) {
        if (!m_aSeers[i].pSeer)
            continue;
        for (uint8_t& state : m_aSeers[i].m_aState)
            state &= kCountdown;
    }
}
