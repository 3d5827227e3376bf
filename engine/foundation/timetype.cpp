/*
 * Passes the tick count through one named exchange with the stream.
 */
#include "engine/foundation/timetype.h"

#include "engine/foundation/serializer.h"

void TIMETYPE::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("secs", secs);
}
