// The named values of the items' saved records: a value saved or loaded by its type, and a record
// exchanged as one raw block of a fixed size. A block of another size is refused with one line and
// the record keeps what it held.
#pragma once

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"

template <class V>
void TK3ExchangeValue(ISerializerStream& stream, bool save, const char* name, V& value)
{
    if (save)
        RTP::Exchanger<V>::Save(stream, name, value);
    else
        RTP::Exchanger<V>::Load(stream, name, value);
}

bool TK3ExchangeRawBlock(ISerializerStream& stream, bool save, const char* name, void* record, unsigned size,
                         const char* owner);
