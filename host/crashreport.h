// The crash report: on a fatal signal a short plain-text report goes to the standard error stream
// and to crash.txt in the user directory, and the signal then takes its normal course. The main
// loop keeps the scene and frame current; the debug tools add action lines.
#pragma once

#include <cstdint>

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP and SIGABRT.
void InstallCrashHandler();
// The report goes to the user file "crash.txt" from now on (its folder is made).
void CrashHandlerSetReportPath();
// The report file's path, "" until set.
const char* CrashReportPath();

// Context kept for the report (main thread only).
void CrashContextSetScene(const char* scene);
void CrashContextSetFrame(uint32_t frame, double gameSeconds);
void CrashContextAdd(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Writes the context part of the report to a descriptor, with plain writes only.
void CrashContextWrite(int fd);
// Forgets the scene, the frame line and the recorded actions (for tests).
void CrashContextClear();
