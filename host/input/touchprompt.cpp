// Prompt texts of the action and pickup menus as the touch controls show them.
#include "host/input/touchglue.h"

void FormatPromptLabel(const char* src, char* out)
{
    if (!out)
        return;
    int n = 0;
    out[0] = '\0';
    if (!src)
        return;
    bool blank = false;
    for (const char* p = src; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '{') {
            while (*p && *p != '}')
                ++p;
            if (!*p)
                break;  // unclosed markup: the rest is dropped
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = n > 0;
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            continue;
        if (blank) {
            if (n >= kTouchPromptMax - 1)
                break;
            out[n++] = ' ';
            blank = false;
        }
        if (n >= kTouchPromptMax - 1)
            break;
        out[n++] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
    }
    while (n > 0 && out[n - 1] == ' ')
        --n;
    out[n] = '\0';
}
