#include "engine/scene/scheduledupdate.h"

int32_t ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
