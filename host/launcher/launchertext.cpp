// Upper-case and sentence-case copies for row labels; four results of each are valid at a time.
#include "host/launcher/launcherrows.h"

namespace {

constexpr int kBuffers = 4;
constexpr size_t kBufferSize = 96;

char* Next(char (&buffers)[kBuffers][kBufferSize], int& at)
{
    at = (at + 1) % kBuffers;
    return buffers[at];
}

}  // namespace

const char* Upper(const char* text)
{
    static char s_aBuffers[kBuffers][kBufferSize];
    static int s_iAt = 0;
    char* out = Next(s_aBuffers, s_iAt);
    size_t n = 0;
    for (; text && text[n] && n < kBufferSize - 1; ++n)
        out[n] = text[n] >= 'a' && text[n] <= 'z' ? char(text[n] - 'a' + 'A') : text[n];
    out[n] = '\0';
    return out;
}

// A text with any lower-case letter is kept as it is; an all-capital one keeps only its first
// capital ("SCOPE TYPE 1" becomes "Scope type 1").
const char* SentenceCase(const char* text)
{
    static char s_aBuffers[kBuffers][kBufferSize];
    static int s_iAt = 0;
    if (!text)
        text = "";
    for (const char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            return text;
    char* out = Next(s_aBuffers, s_iAt);
    bool seenCapital = false;
    size_t n = 0;
    for (; text[n] && n < kBufferSize - 1; ++n) {
        char c = text[n];
        if (c >= 'A' && c <= 'Z') {
            if (seenCapital)
                c = char(c - 'A' + 'a');
            seenCapital = true;
        }
        out[n] = c;
    }
    out[n] = '\0';
    return out;
}
