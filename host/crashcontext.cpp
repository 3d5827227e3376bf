// The context of the crash report: the scene and frame being played and a ring of recent actions.
// Written by the main thread; read by the signal handler without locks, so every text lives in a
// static buffer and is written with plain writes.
#include "host/crashreport.h"

#include "host/crashwrite.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kActionCount = 64;
constexpr int kActionLength = 192;

struct SCrashContext {
    char m_szScene[128];
    char m_szFrameLine[160];
};

SCrashContext s_Context;
uint32_t s_lContextFrame = 0;
bool s_bFrameLineValid = false;

char s_aszActions[kActionCount][kActionLength];
int s_iActionNext = 0;
int s_iActionCount = 0;

}  // namespace

void CrashContextSetScene(const char* scene)
{
    if (!scene)
        scene = "";
    if (std::strcmp(scene, s_Context.m_szScene) == 0)
        return;
    std::snprintf(s_Context.m_szScene, sizeof s_Context.m_szScene, "%s", scene);
    s_bFrameLineValid = false;
}

void CrashContextSetFrame(uint32_t frame, double gameSeconds)
{
    if (frame == s_lContextFrame)
        return;
    s_lContextFrame = frame;
    // A long scene name cuts the line at 159 characters.
    int length = std::snprintf(s_Context.m_szFrameLine, sizeof s_Context.m_szFrameLine,
                               "context: scene \"%s\", frame %u, game time %.2f s\n", s_Context.m_szScene, frame,
                               gameSeconds);
    s_bFrameLineValid = length > 0;
}

void CrashContextAdd(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(s_aszActions[s_iActionNext], kActionLength, fmt, args);
    va_end(args);
    s_iActionNext = (s_iActionNext + 1) % kActionCount;
    if (s_iActionCount < kActionCount)
        ++s_iActionCount;
}

void CrashContextWrite(int fd)
{
    if (!s_bFrameLineValid) {
        CrashWriteText(fd, "context: scene \"");
        CrashWriteText(fd, s_Context.m_szScene);
        CrashWriteText(fd, "\"\n");
    } else if (s_Context.m_szFrameLine[0]) {
        CrashWriteText(fd, s_Context.m_szFrameLine);
    }
    if (s_iActionCount > 0) {
        CrashWriteText(fd, "recent actions (oldest first):\n");
        for (int i = 0; i < s_iActionCount; ++i) {
            int index = (s_iActionNext - s_iActionCount + i + kActionCount) % kActionCount;
            CrashWriteText(fd, "  ");
            CrashWriteText(fd, s_aszActions[index]);
            CrashWriteText(fd, "\n");
        }
    }
}

void CrashContextClear()
{
    s_Context.m_szScene[0] = '\0';
    s_Context.m_szFrameLine[0] = '\0';
    s_lContextFrame = 0;
    s_bFrameLineValid = false;
    s_iActionNext = 0;
    s_iActionCount = 0;
}
