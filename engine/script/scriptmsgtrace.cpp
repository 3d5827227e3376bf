/*
 * Logs a script message as one line with its payload in hex while tracing is on. The switch is
 * read at the first message and its answer kept in s_iTraceMessages, which the test hook can also
 * set, so calls with tracing off return at once.
 */
#include "engine/script/scriptmsgtrace.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptmessages.h"

#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstdio>

namespace {

// -1 means that the switch has not been read yet.
int s_iTraceMessages = -1;

}  // namespace

void ScriptTraceMessage(const ZGEOM* receiver, unsigned short id, const void* payload)
{
    if (s_iTraceMessages == 0)
        return;
    if (s_iTraceMessages < 0)
        s_iTraceMessages = EnvSwitchOn("KELVANE_TRACE_SCRIPT_MESSAGES") ? 1 : 0;
    if (s_iTraceMessages == 0 || id < kScriptMsgFirst || id - kScriptMsgFirst >= g_lScriptMessageCount)
        return;
    const int size = GetMessageBodySize(id);
    // Bodies are at most a few hundred bytes; the line shows up to 128 of them.
    char bytes[128 * 2 + 1] = {};
    // A 200-byte body shows 128 bytes, whose 256 digits and terminator exactly fill the buffer; a
    // null payload shows 0.
    const int shown = payload && size > 0 ? (size < 128 ? size : 128) : 0;
    for (int i = 0; i < shown; ++i)
        std::snprintf(bytes + 2 * i, 3, "%02x", static_cast<const uint8_t*>(payload)[i]);
    const char* name = receiver && receiver->m_pBaseGeom ? receiver->m_pBaseGeom->DisplayName() : "<NONE>";
    SDL_Log("script message: frame %u %s %s %d bytes%s%s", g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0u,
            name, Uniques[id - kScriptMsgFirst], shown, shown ? " " : "", bytes);
}

void ScriptTracingMessagesForTests(int state)
{
    if (state < 0)
        EnvSwitchForget();
    s_iTraceMessages = state < 0 ? -1 : (state ? 1 : 0);
}
