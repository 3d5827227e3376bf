#include "game/gui/menus/menuformat.h"

#include "engine/foundation/zstring.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

struct SFormatOut {
    char* m_pOut;
    size_t m_uSize;
    size_t m_uLength = 0;

    void Put(const char* text, size_t n)
    {
        if (m_uSize == 0)
            return;
        const size_t room = m_uSize - 1 - m_uLength;
        const size_t take = n < room ? n : room;
        std::memcpy(m_pOut + m_uLength, text, take);
        m_uLength += take;
        m_pOut[m_uLength] = '\0';
    }
};

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to three digits; false for more or a value past the limit.
bool ReadNumber(const char*& p)
{
    int value = 0, digits = 0;
    while (IsDigit(*p)) {
        value = value * 10 + (*p - '0');
        ++p;
        if (++digits > 3)
            return false;
    }
    return value <= kMenuFormatMaxWidth;
}

}  // namespace

int MenuFormatPercentCount(const char* format)
{
    int count = 0;
    for (const char* p = format ? format : ""; *p; ++p)
        count += *p == '%';
    return count;
}

size_t MenuFormat(char* out, size_t size, const char* format, const SMenuFormatArg* args, int count)
{
    SFormatOut o{out, size};
    if (size > 0)
        out[0] = '\0';
    const char* p = format ? format : "";
    int next = 0;
    while (*p) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            o.Put(p, std::strlen(p));
            break;
        }
        o.Put(p, size_t(percent - p));
        if (percent[1] == '%') {
            o.Put("%", 1);
            p = percent + 2;
            continue;
        }
        // The conversion: flags, width, precision, length modifiers (dropped: the argument's own
        // width is used), the conversion character.
        const char* q = percent + 1;
        int flags = 0;
        while (IsFlag(*q)) {
            ++q;
            ++flags;
        }
        // At most five flags (each once is all printf knows), three digits of width and three
        // of precision: the rebuilt conversion fits its buffer.
        bool sound = flags <= 5;
        sound = ReadNumber(q) && sound;
        if (*q == '.') {
            ++q;
            sound = ReadNumber(q) && sound;
        }
        const char* specEnd = q;
        while (*q == 'h' || *q == 'l' || *q == 'z' || *q == 'j' || *q == 't' || *q == 'L')
            ++q;
        const char conversion = *q;
        const char* end = conversion ? q + 1 : q;
        const SMenuFormatArg* arg = next < count && args ? &args[next] : nullptr;
        bool fits = false;
        if (sound && arg && conversion) {
            switch (arg->m_eKind) {
            case SMenuFormatArg::kInt: fits = std::strchr("diuxX", conversion) != nullptr; break;
            case SMenuFormatArg::kText: fits = conversion == 's'; break;
            case SMenuFormatArg::kFloat: fits = std::strchr("fFeEgG", conversion) != nullptr; break;
            }
        }
        if (!fits) {
            o.Put(percent, size_t(end - percent));
            p = end;
            continue;
        }
        // Rebuilt from the checked parts with a length modifier of our own: '%', five flags,
        // three digits, '.', three digits, "ll", the conversion and the end.
        char spec[24];
        const size_t head = size_t(specEnd - percent);
        std::memcpy(spec, percent, head);
        size_t n = head;
        if (arg->m_eKind == SMenuFormatArg::kInt) {
            spec[n++] = 'l';
            spec[n++] = 'l';
        }
        spec[n++] = conversion;
        spec[n] = '\0';
        char piece[256];
        int written = 0;
        if (arg->m_eKind == SMenuFormatArg::kInt) {
            if (conversion == 'd' || conversion == 'i')
                written = SDL_snprintf(piece, sizeof piece, spec, static_cast<long long>(arg->m_iValue));
            else
                written = SDL_snprintf(piece, sizeof piece, spec, static_cast<unsigned long long>(arg->m_iValue));
        } else if (arg->m_eKind == SMenuFormatArg::kText) {
            // The text itself may be long: copied whole unless a width or precision asks more.
            if (head == 1) {
                o.Put(arg->m_pText, std::strlen(arg->m_pText));
                written = -1;
            } else {
                written = SDL_snprintf(piece, sizeof piece, spec, arg->m_pText);
            }
        } else {
            // Magnitudes past 1e30 would need long texts under "%f": they print as "%e" does.
            double value = arg->m_fValue;
            if (!(value > -1e30 && value < 1e30) && (conversion == 'f' || conversion == 'F'))
                spec[n - 1] = 'e';
            written = SDL_snprintf(piece, sizeof piece, spec, value);
        }
        if (written > 0)
            o.Put(piece, size_t(written) < sizeof piece ? size_t(written) : sizeof piece - 1);
        ++next;
        p = end;
    }
    return o.m_uLength;
}

void MenuFormat(zstring& out, const char* format, std::initializer_list<SMenuFormatArg> args)
{
    char text[1024];
    MenuFormat(text, sizeof text, format, args.begin(), int(args.size()));
    out = text;
}
