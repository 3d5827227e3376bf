// Texts of the installation that the menus use as printf formats (save size, save limit, profile
// texts, the post-mission sums). A format is outside data: only the conversions a call expects
// are formatted, each against the argument it expects, and every other conversion ("%n", "%s"
// where a number is given, "%*d", one conversion more than there are arguments) is printed as
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

class zstring;

struct SMenuFormatArg {
    enum EKind { kInt, kText, kFloat };
    EKind m_eKind = kInt;
    int64_t m_iValue = 0;
    double m_fValue = 0.0;
    const char* m_pText = nullptr;
};

inline SMenuFormatArg MenuFormatInt(int64_t value)
{
    SMenuFormatArg a;
    a.m_eKind = SMenuFormatArg::kInt;
    a.m_iValue = value;
    return a;
}

inline SMenuFormatArg MenuFormatText(const char* text)
{
    SMenuFormatArg a;
    a.m_eKind = SMenuFormatArg::kText;
    a.m_pText = text ? text : "";
    return a;
}

inline SMenuFormatArg MenuFormatFloat(double value)
{
    SMenuFormatArg a;
    a.m_eKind = SMenuFormatArg::kFloat;
    a.m_fValue = value;
    return a;
}

// Widths and precisions above this are printed as written.
constexpr int kMenuFormatMaxWidth = 64;

// Writes the formatted text into out (always terminated when size > 0, cut at size - 1) and
// returns its length. A null format gives an empty text.
size_t MenuFormat(char* out, size_t size, const char* format, const SMenuFormatArg* args, int count);
// The same into a zstring (at most 1023 characters).
void MenuFormat(zstring& out, const char* format, std::initializer_list<SMenuFormatArg> args);
// The number of '%' characters of a text.
int MenuFormatPercentCount(const char* format);
