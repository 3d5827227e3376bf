// The dialogue control in saved games: after the property list, the flag word as "Vars" and the
// last-played table as the raw bytes "LastTimeOfSpeech" (a count, then 200 pairs of sound id
// and time). A saved count above 200 is held at 200, the line's timer at most 5 s; line numbers
// out of range end the conversation at its next line.
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "game/actors/tk3dialogcontrol.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

bool DialogSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

bool DialogStreamFailed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

// A speaker's saved ref, or 0 when it names no live body with hands. A saved game holds checked
// refs only; a direct ref names a slot whatever it holds, so one naming a free slot is none.
unsigned long SavedSpeaker(unsigned long ref)
{
    const ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!ref || (ref >> 32) || !buffer)
        return 0;
    if (ref & ZGeomBuffer::kDirectRefBit) {
        const unsigned slot = static_cast<unsigned>((ref & 0x3FFFFFFF) / ZGeomBuffer::kDirectSlotBytes);
        if (slot >= buffer->m_nSlots || !buffer->SlotUsed(slot))
            return 0;
    }
    ZGEOM* geom = ZGEOM::RefToPtr(ref);
    return geom && dynamic_cast<ZLNKWHANDS*>(geom) ? ref : 0;
}

}  // namespace

void ZTK3DialogControl::PostSave(ISerializerStream& stream)
{
    ZBaseConRout::PostSave(stream);
    if (!DialogSaveGame(stream))
        return;
    unsigned short vars = m_Flags;
    stream.Exchange("Vars", vars);
    stream.ExchangeRaw(stream.GetToken("LastTimeOfSpeech"), &m_LastPlayed, sizeof m_LastPlayed);
}

bool ZTK3DialogControl::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    m_rSpeaker1 = SavedSpeaker(m_rSpeaker1);
    m_rSpeaker2 = SavedSpeaker(m_rSpeaker2);
    m_rCurrentSpeaker = SavedSpeaker(m_rCurrentSpeaker);
    // A line's timer runs at most the silent line's 5 s, and goes on below 0 while the line still
    // plays (only whether it is above 0 is read), so a saved one below 0 is kept; one that never
    // reaches 0 (not a number) would hold the conversation for good.
    if (std::isnan(m_fTimer))
        m_fTimer = 0.0f;
    else if (m_fTimer > kSilentLine)
        m_fTimer = kSilentLine;
    if (!DialogSaveGame(stream))
        return ok;
    unsigned short vars = m_Flags;
    stream.Exchange("Vars", vars);
    if (!DialogStreamFailed(stream))
        m_Flags = vars;
    SAudioLastPlayed table;
    std::memset(&table, 0, sizeof table);
    stream.ExchangeRaw(stream.GetToken("LastTimeOfSpeech"), &table, sizeof table);
    if (DialogStreamFailed(stream)) {
        m_LastPlayed.m_nCount = 0;
        return ok;
    }
    if (table.m_nCount > SAudioLastPlayed::kMax) {
        SDL_Log("dialog: the save holds %u last-played sounds (at most %u); the first %u are kept",
                unsigned(table.m_nCount), unsigned(SAudioLastPlayed::kMax), unsigned(SAudioLastPlayed::kMax));
        table.m_nCount = SAudioLastPlayed::kMax;
    }
    m_LastPlayed = table;
    return ok;
}
