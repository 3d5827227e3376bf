// The dialogue control in saved games: after the property list, the flag word as "Vars" and the
// last-played table as the raw bytes "LastTimeOfSpeech" (a count, then 200 pairs of sound id
// and time). A saved count above 200 is held at 200.
#include "engine/foundation/serializer.h"
#include "game/actors/tk3dialogcontrol.h"

#include <SDL3/SDL_log.h>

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
