// A record exchanged as one raw block of a fixed size in saved games. A block of another size is
// refused with one line and the record keeps what it held.
#pragma once

#include "engine/foundation/serializer.h"

bool TK3ExchangeRawBlock(ISerializerStream& stream, bool save, const char* name, void* record, unsigned size,
                         const char* owner);
