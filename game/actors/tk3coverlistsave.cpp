// The cover list in saved games: after the property list, the occupations by name. Covers are
// rebuilt from the scene at every start, so an occupation that does not fit them is dropped.
#include "engine/foundation/proptemplate.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zgeomref.h"
#include "game/actors/tk3coverlist.h"

#include <SDL3/SDL_log.h>

namespace {

bool CoverSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

bool CoverStreamFailed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

void CoverRef(ISerializerStream& stream, const char* name, unsigned long& ref)
{
    ZGEOMREF value(ref);
    if (stream.IsSaving())
        RTP::Exchanger<ZGEOMREF>::Save(stream, name, value);
    else
        RTP::Exchanger<ZGEOMREF>::Load(stream, name, value);
    ref = value;
}

void ReadOccupation(ISerializerStream& stream, int32_t& index, unsigned long& owner, unsigned long& threat)
{
    index = -1;
    owner = threat = 0;
    stream.Exchange("OccupiedCoverIndx", index);
    CoverRef(stream, "rOwner", owner);
    CoverRef(stream, "rThreat", threat);
}

// The object a saved ref names, or null. A saved game holds checked refs only; a direct ref (as
// scene data writes them) names a slot whatever it holds, so one naming a free slot is none.
ZGEOM* CoverSavedGeom(unsigned long ref)
{
    const ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!ref || (ref >> 32) || !buffer)
        return nullptr;
    if (ref & ZGeomBuffer::kDirectRefBit) {
        const unsigned slot = static_cast<unsigned>((ref & 0x3FFFFFFF) / ZGeomBuffer::kDirectSlotBytes);
        if (slot >= buffer->m_nSlots || !buffer->SlotUsed(slot))
            return nullptr;
    }
    return ZGEOM::RefToPtr(ref);
}

}  // namespace

void ZTK3CoverList::PostSave(ISerializerStream& stream)
{
    ZBaseConRout::PostSave(stream);
    if (!CoverSaveGame(stream))
        return;
    int32_t count = m_iOccupiedCovers;
    stream.Exchange("m_iOccupiedCovers", count);
    for (int i = 0; i < m_iOccupiedCovers; ++i) {
        int32_t index = m_aOccupiedCoverIndx[i];
        ZTK3CoverPoint* cover = GetCoverPoint(index);
        unsigned long owner = cover ? cover->m_rOwner : 0, threat = cover ? cover->m_rThreat : 0;
        stream.Exchange("OccupiedCoverIndx", index);
        CoverRef(stream, "rOwner", owner);
        CoverRef(stream, "rThreat", threat);
    }
}

bool ZTK3CoverList::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // A damaged header can name a kind that is not a save yet still read the saved cursor.
    if (m_iCheckCursor < 0 || m_iCheckCursor >= m_iOccupiedCovers)
        m_iCheckCursor = 0;
    if (!CoverSaveGame(stream))
        return ok;
    for (int i = 0; i < m_iOccupiedCovers; ++i)
        if (ZTK3CoverPoint* cover = GetCoverPoint(m_aOccupiedCoverIndx[i]))
            cover->m_rOwner = cover->m_rThreat = 0;
    m_iOccupiedCovers = 0;
    int32_t count = 0;
    stream.Exchange("m_iOccupiedCovers", count);
    if (CoverStreamFailed(stream))
        count = 0;
    if (count < 0 || count > kMaxOccupied) {
        SDL_Log("cover list: the save holds %d occupied covers (at most %d); none are restored", int(count),
                kMaxOccupied);
        // The records are read past, so that what follows them reads as itself.
        for (int32_t i = 0; i < count && RTP::StreamSound(stream); ++i) {
            int32_t index;
            unsigned long owner, threat;
            ReadOccupation(stream, index, owner, threat);
        }
        count = 0;
    }
    int dropped = 0;
    for (int i = 0; i < count; ++i) {
        int32_t index;
        unsigned long owner, threat;
        ReadOccupation(stream, index, owner, threat);
        if (CoverStreamFailed(stream)) {
            dropped += count - i;
            break;
        }
        ZTK3CoverPoint* cover = GetCoverPoint(index);
        ZGEOM* occupant = CoverSavedGeom(owner);
        if (!cover || !occupant || !AddOccupiedCover(index)) {
            ++dropped;
            continue;
        }
        ZGEOM* against = CoverSavedGeom(threat);
        cover->m_rOwner = occupant->GetRef();
        cover->m_rThreat = against ? against->GetRef() : 0;
    }
    if (dropped)
        SDL_Log("cover list: %d occupied covers of the save name no cover or no actor of this scene; dropped",
                dropped);
    if (m_iCheckCursor < 0 || m_iCheckCursor >= m_iOccupiedCovers)
        m_iCheckCursor = 0;
    if (m_iOccupiedCovers > 0)
        ActivateTimeUpdate(0.0f);
    else
        DeactivateTimeUpdate();
    return ok;
}
