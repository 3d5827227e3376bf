// The lock pick's saved record: after the id, the door and the item set aside by ref, the phase
// with its start, the arrival and the stop animation (chosen by what the left hand held when the
// pick began), so that a pick restored from a saved game goes on where it was. A loaded door or
// item that names nothing of the level comes back as null, a phase outside the three as walking.
#include "game/player/actions/teskeractionpicklock.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"

namespace {

template <class T>
void ExchangePickLockGeom(ISerializerStream& stream, bool saving, const char* name, T*& geom)
{
    uint32_t ref = saving && geom ? uint32_t(geom->GetRef()) : 0u;
    stream.Exchange(name, ref);
    if (saving)
        return;
    ZGEOM* found = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    geom = found && found->IsA<T>() ? static_cast<T*>(found) : nullptr;
}

}  // namespace

void ZTeskerActionPickLock::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTeskerAction::LoadSave(stream, saving);
    ExchangePickLockGeom(stream, saving, "m_pDoor", m_pDoor);
    ExchangePickLockGeom(stream, saving, "m_pSetAside", m_pSetAside);
    stream.Exchange("m_ePhase", m_ePhase);
    stream.Exchange("m_bArrived", m_bArrived);
    stream.Exchange("m_bExecuted", m_bExecuted);
    stream.Exchange("m_bForcedThirdPerson", m_bForcedThirdPerson);
    int32_t start = m_tPhaseStart.secs;
    stream.Exchange("m_tPhaseStart", start);
    int32_t stop = m_pStopAnim ? m_pStopAnim->GetRef() : 0;
    stream.Exchange("m_pStopAnim", stop);
    if (saving)
        return;
    m_tPhaseStart = TIMETYPE(start);
    if (Animation::Header* anim = stop > 0 ? Animation::Header::RefToPtr(stop) : nullptr)
        m_pStopAnim = anim;
    if (m_ePhase != kPicking && m_ePhase != kStopping)
        m_ePhase = kWalking;
    m_pPhaseAnim = m_ePhase == kPicking ? m_pLoopAnim : m_ePhase == kStopping ? m_pStopAnim : nullptr;
}
