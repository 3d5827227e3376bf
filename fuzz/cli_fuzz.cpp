// The command-line parser on arbitrary argument texts: the input is split at NUL bytes into
// at most 200 arguments, parsed, and the overrides and difficulty/mission names resolved.
#include "host/cli.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    std::vector<char*> argv{const_cast<char*>("kelvane")};
    char* start = text.data();
    for (size_t i = 0; i < text.size() && argv.size() < 200; ++i) {
        if (text[i] == '\0') {
            argv.push_back(start);
            start = text.data() + i + 1;
        }
    }
    // The parser's messages would drown the fuzzer's own output.
    std::FILE* saved = stderr;
    static std::FILE* s_pNull = std::fopen("/dev/null", "w");
    stderr = s_pNull ? s_pNull : saved;
    if (CliParse(int(argv.size()), argv.data())) {
        const SCliOptions* c = CliOptions();
        CliResolveDifficulty(c->m_szDifficulty);
        CliResolveMissionIndex(c->m_szMission);
        if (c->m_iSetOpCount > kCliSetOpMax || c->m_iEngineOptionCount > kCliEngineOptionMax)
            __builtin_trap();
    }
    stderr = saved;
    return 0;
}
