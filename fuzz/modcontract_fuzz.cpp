// One contract file on arbitrary bytes: the file is loaded as the store loads it and read into
// a contract record.
#include "fuzz/fuzzdispatch.h"
#include "host/modjson.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modmanifest.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::string& ContractPath()
{
    // Built on the first call and then kept, so each input overwrites the same file.
    static std::string path;
    if (path.empty()) {
        const char* made = FuzzTempFolder();
        path = std::string(made ? made : "/tmp") + "/contract.json";
    }
    return path;
}

void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

// N is deduced from the array, and SDL_strnlen returns N when it finds no terminator, so text
// filling all N bytes without one aborts.
template <size_t N>
void CheckText(const char (&text)[N])
{
    if (SDL_strnlen(text, N) >= N)
        std::abort();
}

SModContract s_Contract;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // "wb" truncates, so a shorter input keeps no tail of the previous one.
    SDL_IOStream* file = SDL_IOFromFile(ContractPath().c_str(), "wb");
    if (!file)
        return 0;
    SDL_WriteIO(file, data, size);
    SDL_CloseIO(file);
    SModJson* json = ModJsonLoadFile(ContractPath().c_str(), kModContractFileMax);
    const bool read = ModContractFromJson(json, &s_Contract);
    // The tree can go before the checks because the record's text sits in its own arrays.
    ModJsonFree(json);
    if (!read)
        return 0;
    // This must come before the loop below, which uses the count to index m_aszTargets.
    if (s_Contract.m_iTargetCount < 0 || s_Contract.m_iTargetCount > kModContractTargetMax)
        std::abort();
    CheckText(s_Contract.m_szId);
    CheckText(s_Contract.m_szTitle);
    CheckText(s_Contract.m_szAuthor);
    CheckText(s_Contract.m_szScene);
    CheckText(s_Contract.m_szBriefing);
    CheckText(s_Contract.m_szKillMethod);
    CheckText(s_Contract.m_szDisguise);
    // With a count of 2, entries 0 and 1 must both be terminated and non-empty.
    for (int i = 0; i < s_Contract.m_iTargetCount; ++i) {
        CheckText(s_Contract.m_aszTargets[i]);
        if (!s_Contract.m_aszTargets[i][0])
            std::abort();
    }
    // The result is dropped: an invalid id is no failure here, the call only has to survive it.
    ModIdIsValid(s_Contract.m_szId);
    return 0;
}
