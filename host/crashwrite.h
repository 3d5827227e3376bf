// Output of the crash report: plain writes of texts and numbers formatted by hand, safe inside a
// signal handler.
#pragma once

#include <cstdint>

void CrashWriteText(int fd, const char* text);
// Writes "0x" and the low `digits` hexadecimal digits of the value, in lower case.
void CrashWriteHex(int fd, uint64_t value, int digits);
void CrashWriteDecimal(int fd, uint64_t value);
