/*
 * Writes a record as a sized container of raw bytes, and reads it back through a temporary block
 * that is copied only when its size matches exactly.
 */
#include "game/player/items/tk3rawblock.h"

#include "engine/foundation/proptemplate.h"

#include <SDL3/SDL_log.h>

#include <cstring>

bool TK3ExchangeRawBlock(ISerializerStream& stream, bool save, const char* name, void* record, unsigned size,
                         const char* owner)
{
    if (save) {
        unsigned count = size;
        stream.ExchangeContainer(stream.GetToken(name), count);
        stream.ExchangeRaw(ZToken::Void, record, size);
        return true;
    }
    ZRawData block;
    RTP::Exchanger<ZRawData>::Load(stream, name, block);
    const bool fits = block.m_pData && block.m_lSize == size;
    if (fits)
        std::memcpy(record, block.m_pData, size);
    else
        SDL_Log("items: %s: saved %s of %u bytes, not %u; the values are kept", owner, name, unsigned(block.m_lSize),
                size);
    // The loaded block belongs to this function, so it is freed whether or not it was copied.
    delete[] block.m_pData;
    return fits;
}
