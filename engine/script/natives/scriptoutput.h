// Script output: the free functions Print, Error, Warning and Zscassert. The thunks of the three
// message rows log the formatted text as "script: %s" (information, error, warning) before the
// native runs; the natives themselves have nothing left to do. An assertion is not checked.
#pragma once

#include <cstdint>

void Print(const char* format, ...);
void Error(const char* format, ...);
void Warning(const char* format, ...);
void Zscassert(uint8_t condition);
