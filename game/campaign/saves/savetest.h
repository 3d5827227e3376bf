// The developer's save self-test: at the frame KELVANE_SAVE_TEST_FRAME names, the running scene
// is saved into two memory-card files and loaded straight back; with KELVANE_SAVE_TEST_RESAVE it
// is saved again one frame later, so that both images can be compared.
#pragma once

#include <cstdint>

int32_t SaveTestTarget();
void SaveTestWrite(const char* controlName, const char* dataName);
// For tests: reads the target again on the next call and restarts the frame count.
void SaveTestReset();
