/*
 * Turns frame numbers in a subtitle name into 1/1024 s ticks and a movie time into a caption
 * opacity, without keeping state.
 */
#include "engine/sound/moviesubtitles.h"

#include <cstdlib>
#include <cstring>

bool MovieSubtitleTimes(const char* key, int32_t* start, int32_t* end)
{
    if (!key || !start || !end)
        return false;
    const char* slash = std::strrchr(key, '/');
    const char* name = slash ? slash + 1 : key;
    const size_t length = std::strlen(name);
    const char* dash = std::strchr(name, '-');
    if (length > 32 || !dash || dash - name >= 32)
        return false;
    const long first = std::strtol(name, nullptr, 10);
    const long last = std::strtol(dash + 1, nullptr, 10);
    // Equal frames pass: "0030-0090" gives 1,024 and 3,072. The outputs are written only after
    // this test.
    if (last < first)
        return false;
    *start = int32_t(double(first) / 30.0 * 1024.0);
    *end = int32_t(double(last) / 30.0 * 1024.0);
    return true;
}

float MovieCaptionOpacity(int32_t m)
{
    if (m < 1024)
        return 0.0f;
    if (m < 2048)
        return float(m - 1024) / 1024.0f;
    if (m <= 6144)
        return 1.0f;
    // Reaches 0 at 7,168 and goes on to -1 at 8,192.
    if (m <= 8192)
        return 1.0f - float(m - 6144) / 1024.0f;
    return 0.0f;
}
