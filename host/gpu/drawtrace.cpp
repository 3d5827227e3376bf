// Drop traces (KELVANE_TRACE_DROPS): which sort entries produced no draw, and why.
#include "host/gpu/drawlist.h"

#include "engine/foundation/envswitch.h"

#include <SDL3/SDL.h>

namespace {

constexpr uint32_t kPairsMax = 2048;
constexpr uint32_t kRowsMax = 96;
constexpr uint32_t kExampleBytes = 48;

// One line of the periodic report: a material kind and reason, how often they met, and up to four
// different names.
struct SDropRow {
    uint32_t m_lKind;
    // The pointer is kept, not the text, so a reason must stay valid after the call, as a string
    // literal does.
    const char* m_pReason;
    uint32_t m_lCount;
    char m_aszExamples[4][kExampleBytes];
    uint32_t m_lExamples;
};

struct SDropPair {
    const char* m_pReason;
    char m_szName[kExampleBytes];
};

struct SDropTrace {
    const char* m_pReason;     // the first reason named since the last entry
    uint32_t m_alEntries[16];
    uint32_t m_alDrawn[16];
    SDropRow m_aRows[kRowsMax];
    uint32_t m_lRows;
    SDropPair* m_pPairs;       // seen (reason, name) pairs, allocated on first use
    uint32_t m_lPairs;
    uint32_t m_lLastFrame;
    bool m_bFrameLogged;
};
SDropTrace s_Drops;

long Level()
{
    static const long s_lLevel = EnvSwitchInt("KELVANE_TRACE_DROPS", 0);
    return s_lLevel;
}

// Looks the pair up and stores it if it is new. It answers true when the table is full or could
// not be allocated, so the log goes quiet instead of repeating itself.
bool SeenPair(const char* reason, const char* name)
{
    if (!s_Drops.m_pPairs)
        s_Drops.m_pPairs = static_cast<SDropPair*>(SDL_calloc(kPairsMax, sizeof(SDropPair)));
    if (!s_Drops.m_pPairs)
        return true;
    for (uint32_t i = 0; i < s_Drops.m_lPairs; ++i) {
        const SDropPair& p = s_Drops.m_pPairs[i];
        // Stored names are cut to 47 characters, so only that many are compared.
        if (SDL_strcmp(p.m_pReason, reason) == 0 && SDL_strncmp(p.m_szName, name, kExampleBytes - 1) == 0)
            return true;
    }
    if (s_Drops.m_lPairs >= kPairsMax)
        return true;
    SDropPair& p = s_Drops.m_pPairs[s_Drops.m_lPairs++];
    p.m_pReason = reason;
    SDL_strlcpy(p.m_szName, name, sizeof p.m_szName);
    return false;
}

}  // namespace

bool DrawTraceEnabled()
{
    return Level() != 0;
}

// Keeps the first reason until the next DrawTraceEntry takes it; later ones for the same entry are
// ignored.
void DrawTraceReason(const char* text)
{
    if (!s_Drops.m_pReason)
        s_Drops.m_pReason = text;
}

void DrawTraceEntry(uint32_t kind, const char* name, bool drawn)
{
    const char* reason = s_Drops.m_pReason ? s_Drops.m_pReason : "no draw call";
    // Cleared for drawn entries as well, so that a reason does not pass on to the next entry.
    s_Drops.m_pReason = nullptr;
    // Keeps the index inside the 16 counters; kind 17 is counted as 1.
    kind &= 15;
    ++s_Drops.m_alEntries[kind];
    if (drawn) {
        ++s_Drops.m_alDrawn[kind];
        return;
    }
    if (!name)
        name = "?";
    if (Level() >= 2 && !SeenPair(reason, name))
        SDL_Log("drop: material %u: %s: %s", kind, reason, name);
    SDropRow* row = nullptr;
    for (uint32_t i = 0; i < s_Drops.m_lRows && !row; ++i) {
        if (s_Drops.m_aRows[i].m_lKind == kind && SDL_strcmp(s_Drops.m_aRows[i].m_pReason, reason) == 0)
            row = &s_Drops.m_aRows[i];
    }
    // With all rows taken, a new combination still counts in the totals but gets no row.
    if (!row && s_Drops.m_lRows < kRowsMax) {
        row = &s_Drops.m_aRows[s_Drops.m_lRows++];
        SDL_zerop(row);
        row->m_lKind = kind;
        row->m_pReason = reason;
    }
    if (!row)
        return;
    ++row->m_lCount;
    for (uint32_t i = 0; i < row->m_lExamples; ++i) {
        if (SDL_strncmp(row->m_aszExamples[i], name, kExampleBytes - 1) == 0)
            return;
    }
    if (row->m_lExamples < 4)
        SDL_strlcpy(row->m_aszExamples[row->m_lExamples++], name, kExampleBytes);
}

void DrawTraceFrame(uint32_t frame)
{
    // Reports at frames 0, 300, 600 and so on, once per frame number. m_bFrameLogged tells a
    // logged frame 0 from the zero the state starts with.
    if (frame % 300 != 0 || (s_Drops.m_bFrameLogged && s_Drops.m_lLastFrame == frame))
        return;
    s_Drops.m_bFrameLogged = true;
    s_Drops.m_lLastFrame = frame;
    for (uint32_t k = 0; k < 16; ++k) {
        if (s_Drops.m_alEntries[k])
            SDL_Log("drops %u: material %u: %u entries, %u drawn", frame, k, s_Drops.m_alEntries[k],
                    s_Drops.m_alDrawn[k]);
    }
    for (uint32_t i = 0; i < s_Drops.m_lRows; ++i) {
        const SDropRow& r = s_Drops.m_aRows[i];
        const char* e[4] = {"", "", "", ""};
        for (uint32_t j = 0; j < r.m_lExamples; ++j)
            e[j] = r.m_aszExamples[j];
        SDL_Log("drops %u: material %u: %u x %s (%s%s%s%s%s%s%s)", frame, r.m_lKind, r.m_lCount, r.m_pReason, e[0],
                r.m_lExamples > 1 ? ", " : "", e[1], r.m_lExamples > 2 ? ", " : "", e[2], r.m_lExamples > 3 ? ", " : "",
                e[3]);
    }
    // Rows are zeroed when they are taken, so resetting the count is enough. The seen pairs stay,
    // and each is logged once per run.
    s_Drops.m_lRows = 0;
    SDL_zeroa(s_Drops.m_alEntries);
    SDL_zeroa(s_Drops.m_alDrawn);
}
