// Stand-in for the stream-start replies: no reply is written yet.
#include "host/sound/dllsoundsdl.h"

void ZDllSoundSDL::ReplyStreamStarted(uint32_t /*ref*/, const SPcStreamEntry* /*entry*/) {}
