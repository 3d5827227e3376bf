#include "engine/script/natives/scriptoutput.h"

void Print(const char*, ...) {}

// A script's error is logged by the thunk; the script goes on.
void Error(const char*, ...) {}

void Warning(const char*, ...) {}

void Zscassert(uint8_t) {}
