// The entry-name rule of mod packages.
#include "host/mods/modpackagepath.h"

namespace {

bool Separator(char c)
{
    return c == '/' || c == '\\';
}

bool Refused(unsigned char c)
{
    return c < 0x20 || c == ':' || c == 0x7F;
}

}  // namespace

bool ModPackageNormalizePath(const char* name, char* out, unsigned long length)
{
    if (!out || length == 0)
        return false;
    out[0] = '\0';
    if (!name)
        return false;
    unsigned long used = 0;
    const char* p = name;
    while (*p) {
        while (Separator(*p))
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && !Separator(*p)) {
            if (Refused(static_cast<unsigned char>(*p))) {
                out[0] = '\0';
                return false;
            }
            ++p;
        }
        const unsigned long n = static_cast<unsigned long>(p - start);
        if (start[n - 1] == ' ' || start[n - 1] == '.') {
            out[0] = '\0';
            return false;
        }
        const unsigned long need = used + (used ? 1 : 0) + n;
        if (need + 1 > length) {
            out[0] = '\0';
            return false;
        }
        if (used)
            out[used++] = '/';
        for (unsigned long i = 0; i < n; ++i)
            out[used++] = start[i];
        out[used] = '\0';
    }
    return used > 0;
}
