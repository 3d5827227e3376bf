// The newspaper's template language on arbitrary texts: the input is split at NUL bytes into the
// template and up to four locale texts named "A" to "D", expanded against a statistics record
// filled from the input's length, with a random source that repeats per input.
#include "game/campaign/campaignrecord.h"
#include "game/gui/newspaper/statisticsparser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SStatFuzzTexts {
    std::string m_aTexts[4];
    uint32_t m_uSeed = 1;
};

const char* StatFuzzLocale(void* context, const char* id)
{
    auto* texts = static_cast<SStatFuzzTexts*>(context);
    if (id[0] >= 'A' && id[0] <= 'D' && id[1] == '\0')
        return texts->m_aTexts[id[0] - 'A'].c_str();
    return nullptr;
}

double StatFuzzRandom(void* context)
{
    auto* texts = static_cast<SStatFuzzTexts*>(context);
    texts->m_uSeed = texts->m_uSeed * 1103515245u + 12345u;
    return static_cast<double>((texts->m_uSeed >> 16) & 0x7fff) / 32768.0;
}

int StatFuzzTargets(void*, int level)
{
    return level & 7;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    SStatFuzzTexts texts;
    std::string source;
    size_t start = 0;
    int part = 0;
    for (size_t i = 0; i <= input.size() && part < 5; ++i) {
        if (i == input.size() || input[i] == '\0') {
            std::string piece = input.substr(start, i - start);
            if (part == 0)
                source = piece;
            else
                texts.m_aTexts[part - 1] = piece;
            ++part;
            start = i + 1;
        }
    }
    texts.m_uSeed = static_cast<uint32_t>(size);
    sStatStruct stats;
    uint32_t words[sizeof stats / 4];
    for (size_t i = 0; i < sizeof stats / 4; ++i)
        words[i] = static_cast<uint32_t>(i * 2654435761u + size);
    std::memcpy(&stats, words, sizeof stats);

    ZStrHash<int> variables(32);
    SStatisticsParserEnv env;
    env.m_pfnLocaleText = StatFuzzLocale;
    env.m_pfnRandom = StatFuzzRandom;
    env.m_pfnNumberOfTargets = StatFuzzTargets;
    env.m_pContext = &texts;
    ZStatisticsParser parser(&stats, &variables);
    parser.SetEnv(env);
    const char* out = parser.ParseArticle(source.c_str());
    if (std::strlen(out) != parser.GetOutputLength() || parser.GetOutputLength() > ZStatisticsParser::kMaxOutput)
        __builtin_trap();
    if (const char* error = parser.GetError()) {
        if (error != ZStatisticsParser::Error::szError || std::strlen(error) >= 256)
            __builtin_trap();
    }
    // A second text through the same parser starts afresh.
    parser.ParseArticle("{set z = 1}{z}");
    if (parser.GetError() || std::strcmp(parser.ParseArticle("{z}"), "1") != 0)
        __builtin_trap();
    return 0;
}
