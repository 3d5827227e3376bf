// The developer's save self-test: at the frame KELVANE_SAVE_TEST_FRAME names, the running scene
// is saved into two memory-card files and loaded straight back, before that frame's clock step
// (as a save state is), so the loaded scene's first frame runs on the clock the saving run's
// would have; with KELVANE_SAVE_TEST_RESAVE it is saved again one frame later, after that
// frame's step and before its update, so that both images can be compared (with the value
// "load", on that frame before its step: straight after the load, on the clock the load put back).
#pragma once

#include <cstdint>

int32_t SaveTestTarget();
void SaveTestWrite(const char* controlName, const char* dataName);
// For tests: reads the target again on the next call and restarts the frame count.
void SaveTestReset();
