// ZTesker3: the steal-tape action at a video recorder.
#include "game/player/tesker3.h"

bool ZTesker3::StartActionStealTape(ZGEOM* recorder)
{
    return recorder != nullptr;
}
