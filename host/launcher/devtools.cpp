#include "host/launcher/devtools.h"

void ProfilerStart() {}

// There is no debug overlay and no frame statistics yet: nothing is queued or gathered.
void DebugUiApplyPending() {}

void DebugStatsAddMainLoop(float /*milliseconds*/) {}
