// The script scheduler's settings that the host sets.
#pragma once

#include <cstdint>

// The scheduler does not run script threads yet; only its per-frame cycle budget exists.
class ZScheduledUpdate {
public:
    // Processor cycles the scheduler may spend per frame; the host sets 30,000,000 divided by
    // the frame rate.
    static int32_t m_lMaxCyclesToRun;
};
