/*
 * Stores an event's sound set as its bare offset. Loading reads the offset before it decides
 * anything, so the stream stays aligned even when no owner is created.
 */
#include "engine/sound/sdowner.h"

namespace RTP {

void Exchanger<ZSDOwner*>::Load(ISerializerStream& stream, const char* name, ZSDOwner*& owner)
{
    unsigned set = 0;
    stream.Exchange(stream.GetToken(name), set);
    delete owner;
    owner = nullptr;
    if (!StreamSound(stream) || set == 0)
        return;
    owner = new ZSDOwner;
    owner->m_lSet = set;
}

void Exchanger<ZSDOwner*>::Save(ISerializerStream& stream, const char* name, ZSDOwner*& owner)
{
    unsigned set = owner ? owner->m_lSet : 0;
    stream.Exchange(stream.GetToken(name), set);
}

}  // namespace RTP
