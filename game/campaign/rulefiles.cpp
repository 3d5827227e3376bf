/*
 * Reads small rule files into memory and turns their text into 32-bit integers without exceptions
 * or undefined casts. RuleFileRead delivers zero-terminated text, RuleTextBlankDeclaration can
 * clear its XML prologue in place, and the two RuleText conversions read numbers out of strings.
 * Text without a number gives 0, and a number beyond the range gives the nearest int32 limit.
 */
#include "game/campaign/rulefiles.h"

#include "engine/foundation/sysfile.h"

#include <SDL3/SDL_log.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

bool RuleBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Where the number of a text starts: leading blanks and a plus sign (not followed by a minus)
// are skipped, as the C conversions skip them.
const char* RuleNumberStart(const char* text, const char** end)
{
    // The terminating zero is not a blank, so the loop ends at the end of the text.
    while (RuleBlank(*text))
        ++text;
    // std::from_chars accepts no plus sign, so "+5" needs it removed. In "+-5" it stays, which
    // makes the conversion fail and give 0.
    if (*text == '+' && text[1] != '-')
        ++text;
    *end = text + std::strlen(text);
    return text;
}

bool RuleHexDigit(char c)
{
    // The cast matters because a negative char is undefined for isxdigit.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether a number text that a double cannot hold is too large for it rather than too small:
// the power of its first significant digit (in digits of the base, four bits each for
// hexadecimal) plus its exponent is positive.
bool RuleBeyondDoubleIsLarge(const char* p, const char* end, bool hex)
{
    if (p < end && *p == '-')
        ++p;
    // In hexadecimal 'e' is a digit, so the exponent is marked by 'p' there.
    const char exponentMark = hex ? 'p' : 'e';
    const int64_t weight = hex ? 4 : 1;
    int64_t whole = 0, leadingZeros = 0;
    bool point = false, significant = false;
    for (; p < end && std::tolower(static_cast<unsigned char>(*p)) != exponentMark; ++p) {
        if (*p == '.') {
            point = true;
        } else if (!point) {
            if (significant || *p != '0') {
                significant = true;
                ++whole;
            }
        } else if (!significant) {
            if (*p == '0')
                ++leadingZeros;
            else
                significant = true;
        }
    }
    // "1e400" has one whole digit, so 1 + 400 is positive: too large. "0.001e-400" has two zeros
    // after the point, so -3 - 400 is negative: too small.
    int64_t power = whole > 0 ? whole * weight : -(leadingZeros + 1) * weight;
    if (p < end) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        int64_t exponent = 0;
        // Growth stops once the exponent passes 2^40, so a very long run of digits cannot overflow
        // the 64-bit value.
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            exponent = exponent > (int64_t(1) << 40) ? exponent : exponent * 10 + (*p - '0');
        power += negative ? -exponent : exponent;
    }
    return power > 0;
}

// A double into int32: clamped first (casting a value beyond the range is undefined), NaN 0.
int32_t RuleDoubleToInt32(double value)
{
    // Only NaN differs from itself. It would pass both range tests below and reach the cast.
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t RuleClampToInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t RuleTextInt(const char* text)
{
    if (!text)
        return 0;
    const char* end;
    const char* start = RuleNumberStart(text, &end);
    int64_t value = 0;
    const std::from_chars_result r = std::from_chars(start, end, value, 10);
    // This is a number beyond even 64 bits, where `value` holds nothing useful, so the sign in the
    // text picks the limit. "3000000000" fits 64 bits and is clamped below instead. Characters
    // after the number are ignored: "12abc" gives 12.
    if (r.ec == std::errc::result_out_of_range)
        return *start == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return r.ec == std::errc() ? RuleClampToInt32(value) : 0;
}

int32_t RuleTextDecimalToInt(const char* text)
{
    if (!text)
        return 0;
    const char* end;
    const char* start = RuleNumberStart(text, &end);
    const bool negative = *start == '-';
    const char* digits = start + (negative ? 1 : 0);
    double value = 0.0;
    // A "0x" prefix starts a hexadecimal number, as for the C conversions.
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') &&
                     (RuleHexDigit(digits[2]) || (digits[2] == '.' && RuleHexDigit(digits[3])));
    // std::from_chars does not accept the "0x" prefix, so the hexadecimal case starts behind it
    // and so loses the sign, which is put back at the end: "-0x1F" is read as 31 and returned as
    // -31.
    const char* from = hex ? digits + 2 : start;
    const std::from_chars_result r =
        std::from_chars(from, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    // The same error reports both extremes, and r.ptr marks where the number ends. "1e-400"
    // becomes 0 and "-1e400" the lowest int32.
    if (r.ec == std::errc::result_out_of_range) {
        if (!RuleBeyondDoubleIsLarge(from, r.ptr, hex))
            return 0;
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    if (r.ec != std::errc())
        return 0;
    // The fraction is cut towards zero: "2.9" gives 2 and "-2.9" gives -2.
    return RuleDoubleToInt32(hex && negative ? -value : value);
}

void RuleTextBlankDeclaration(char* text, int32_t length)
{
    if (!text || length <= 0)
        return;
    int32_t at = 0;
    // These three bytes are the UTF-8 byte order mark. Overwriting with blanks instead of removing
    // keeps the length and the position of the text behind it.
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        std::memset(text, ' ', 3);
        at = 3;
    }
    while (at < length && RuleBlank(text[at]))
        ++at;
    if (length - at < 5 || std::memcmp(text + at, "<?xml", 5) != 0)
        return;
    // The search begins behind "<?". If no "?>" follows, the declaration is left as it stands.
    for (int32_t end = at + 2; end + 1 < length; ++end) {
        if (text[end] == '?' && text[end + 1] == '>') {
            std::memset(text + at, ' ', static_cast<size_t>(end + 2 - at));
            return;
        }
    }
}

int32_t RuleFileRead(const char* name, std::vector<char>& text)
{
    text.clear();
    if (!name || !g_pSysFile)
        return 0;
    const int32_t size = g_pSysFile->GetSize(name, false);
    if (size <= 0)
        return 0;
    if (size > kRuleFileMaxSize) {
        SDL_Log("campaign: %s holds %d bytes, more than a rule file may (%d); not read", name, size, kRuleFileMaxSize);
        return 0;
    }
    // One byte more than the file, so the text ends in a zero even when the file fills the buffer.
    text.assign(size_t(size) + 1, '\0');
    const int32_t read = g_pSysFile->Load(name, text.data(), size, 0, false);
    if (read <= 0 || read > size) {
        SDL_Log("campaign: %s could not be read", name);
        text.clear();
        return 0;
    }
    // The vector ends up one longer than the returned count, because it includes the terminator.
    // After a failure it is empty and the count is 0.
    text.resize(size_t(read) + 1);
    text[size_t(read)] = '\0';
    return read;
}
