// Stand-in for the PC sound-stream container: no container is ever installed, so every lookup
// answers none and the console streams play.
#include "host/sound/pcstreams.h"

bool PcStreamsInstall(const char* /*streamFile*/)
{
    return false;
}

void PcStreamsShutdown() {}

bool PcStreamsActive()
{
    return false;
}

bool PcStreamsNative()
{
    return false;
}

const SPcStreamEntry* PcStreamsFind(uint32_t /*offset*/, uint32_t /*channels*/, uint32_t /*rate*/,
                                    const char* /*name*/)
{
    return nullptr;
}

SPcStreamReader* PcStreamOpen(const SPcStreamEntry* /*entry*/)
{
    return nullptr;
}

uint32_t PcStreamRead(SPcStreamReader* /*reader*/, short* /*out*/, uint32_t /*wanted*/, bool* ended)
{
    if (ended)
        *ended = true;
    return 0;
}

void PcStreamClose(SPcStreamReader* /*reader*/) {}
