// Collects the lines SDL logs while it is alive, then restores the previous output.
#pragma once

#include <SDL3/SDL_log.h>

#include <string>
#include <vector>

namespace kvntest {

class GpuLogLines {
public:
    GpuLogLines()
    {
        SDL_GetLogOutputFunction(&m_pSaved, &m_pSavedData);
        SDL_SetLogOutputFunction(Capture, this);
    }
    ~GpuLogLines() { SDL_SetLogOutputFunction(m_pSaved, m_pSavedData); }
    GpuLogLines(const GpuLogLines&) = delete;
    GpuLogLines& operator=(const GpuLogLines&) = delete;

    // How many lines hold `text`.
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& l : m_Lines)
            n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> m_Lines;

private:
    static void Capture(void* data, int, SDL_LogPriority, const char* message)
    {
        static_cast<GpuLogLines*>(data)->m_Lines.emplace_back(message);
    }
    SDL_LogOutputFunction m_pSaved = nullptr;
    void* m_pSavedData = nullptr;
};

}  // namespace kvntest
