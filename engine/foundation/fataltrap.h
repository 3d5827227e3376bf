// The end of the road for broken engine invariants: logs one line and aborts.
#pragma once

[[noreturn]] void ZFatalTrap(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
