// Collects SDL's log lines (priority and text) while it exists, then restores the previous output.
#pragma once

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

class ScriptLogCapture {
public:
    ScriptLogCapture()
    {
        SDL_GetLogOutputFunction(&m_pOld, &m_pOldData);
        m_eOldPriority = SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION);
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_VERBOSE);
        SDL_SetLogOutputFunction(&ScriptLogCapture::Output, this);
    }
    ~ScriptLogCapture()
    {
        SDL_SetLogOutputFunction(m_pOld, m_pOldData);
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, m_eOldPriority);
    }
    ScriptLogCapture(const ScriptLogCapture&) = delete;
    ScriptLogCapture& operator=(const ScriptLogCapture&) = delete;

    std::vector<std::pair<SDL_LogPriority, std::string>> m_Lines;

private:
    static void Output(void* self, int, SDL_LogPriority priority, const char* text)
    {
        static_cast<ScriptLogCapture*>(self)->m_Lines.emplace_back(priority, text);
    }

    SDL_LogOutputFunction m_pOld = nullptr;
    void* m_pOldData = nullptr;
    SDL_LogPriority m_eOldPriority = SDL_LOG_PRIORITY_INFO;
};

// The script messages of the trace among the captured lines, "receiver name bytes(hex)" each;
// the captured lines are cleared.
inline std::vector<std::string> TracedScriptMessages(ScriptLogCapture& capture)
{
    std::vector<std::string> out;
    for (const auto& [priority, text] : capture.m_Lines) {
        unsigned frame = 0;
        char receiver[128] = {}, name[128] = {}, bytes[300] = {};
        int count = 0;
        if (std::sscanf(text.c_str(), "script message: frame %u %127s %127s %d bytes %299s", &frame, receiver, name,
                        &count, bytes) >= 4)
            out.push_back(std::string(receiver) + " " + name + (count ? std::string(" ") + bytes : ""));
    }
    capture.m_Lines.clear();
    return out;
}

}  // namespace kvntest
