// Console movie sound tracks on arbitrary bytes: the input is the movie file. A track found must
// have valid format values, and its frames must all be readable.
#include "host/sound/moviepss.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SMoviePssAudio audio;
    if (MoviePssParseAudio(data, size, &audio)) {
        if (audio.m_iRate < 1 || audio.m_iRate > 192000 || audio.m_iChannels < 1 || audio.m_iChannels > 8 ||
            audio.m_iInterleave < 2 || audio.m_iInterleave > 65536 || (audio.m_iInterleave & 1) || !audio.m_pSamples ||
            audio.m_lBytes > size)
            std::abort();
        volatile int64_t sum = 0;
        for (uint32_t i = 0; i < audio.m_lBytes / 2; ++i)
            sum = sum + audio.m_pSamples[i];
    }
    MoviePssFree(&audio);
    return 0;
}
