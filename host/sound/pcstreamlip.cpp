#include "host/sound/pcstream.h"

// Stands in for the container reader: no entry has readable lip blocks yet.
bool PcStreamReadLipBlock(const SPcStreamEntry& /*entry*/, uint32_t /*block*/, uint32_t /*records*/, void* /*out*/)
{
    return false;
}
