/*
 * Splits a script text into tokens, holding one token of lookahead in m_Token. ParseToken reads
 * the next token from m_pRead, and the Swallow overloads test the current one, hand out its text
 * or value and then parse again. A Swallow that returns false has consumed nothing, so a caller
 * can try one kind after another.
 */
#include "host/input/tokenstream.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Digits and the dot count, so "1.5" is a single word. A minus does not: "-1" arrives as eMinus
// followed by eNumber 1.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

ZTokenStream::EToken SingleCharacter(char c)
{
    switch (c) {
    case ';': return ZTokenStream::eSemicolon;
    case '=': return ZTokenStream::eAssign;
    case ',': return ZTokenStream::eComma;
    case '{': return ZTokenStream::eOpenBrace;
    case '}': return ZTokenStream::eCloseBrace;
    case '(': return ZTokenStream::eOpenParen;
    case ')': return ZTokenStream::eCloseParen;
    case '|': return ZTokenStream::eOr;
    case '&': return ZTokenStream::eAnd;
    case '>': return ZTokenStream::eGreater;
    case '<': return ZTokenStream::eLess;
    case '+': return ZTokenStream::ePlus;
    case '-': return ZTokenStream::eMinus;
    case '*': return ZTokenStream::eTimes;
    case '~': return ZTokenStream::eTilde;
    case '!': return ZTokenStream::eNot;
    default: return ZTokenStream::eInvalid;
    }
}

const struct {
    const char* word;
    ZTokenStream::EToken kind;
} kKeywords[] = {
    {"true", ZTokenStream::eTrue},         {"false", ZTokenStream::eFalse},
    {"get", ZTokenStream::eGet},           {"tap", ZTokenStream::eTap},
    {"release", ZTokenStream::eRelease},   {"downedge", ZTokenStream::eDownEdge},
    {"fasttap", ZTokenStream::eFastTap},   {"doubleclick", ZTokenStream::eDoubleClick},
    {"holddown", ZTokenStream::eHoldDown}, {"clickhold", ZTokenStream::eClickHold},
    {"press", ZTokenStream::ePress},       {"hold", ZTokenStream::eHold},
    {"ana", ZTokenStream::eAna},           {"rel", ZTokenStream::eRel},
    {"seq", ZTokenStream::eSeq},
};

}  // namespace

// Null text reads as empty, so the first token is eEnd. The characters are not copied and must
// outlive the stream.
ZTokenStream::ZTokenStream(const char* text) : m_pRead(text ? text : "")
{
    ParseToken();
}

void ZTokenStream::ParseToken()
{
    m_Token = SToken{};
    for (;;) {
        const char c = *m_pRead;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++m_pRead;
        } else if (c == '/' && m_pRead[1] == '/') {
            while (*m_pRead && *m_pRead != '\n' && *m_pRead != '\r')
                ++m_pRead;
        } else {
            break;
        }
    }
    const char c = *m_pRead;
    // The terminator is never stepped over, so further calls keep giving eEnd.
    if (!c) {
        m_Token.kind = eEnd;
        return;
    }
    const EToken single = SingleCharacter(c);
    if (single != eInvalid) {
        m_Token.kind = single;
        m_Token.text[0] = c;
        ++m_pRead;
        return;
    }
    // A lone '/' ends up here too. Parsing again gives eInvalid again, so a loop over tokens must
    // stop on eInvalid as well as on eEnd.
    if (!IsWordChar(c)) {
        m_Token.kind = eInvalid;  // the read position stays
        return;
    }
    int n = 0;
    while (IsWordChar(m_pRead[n])) {
        // Leaves room for the terminator: the longest word has kTextSize - 1 characters. After a
        // longer one, the next parse starts in the middle of it.
        if (n + 1 >= kTextSize) {
            m_Token.kind = eInvalid;
            m_pRead += n;
            return;
        }
        m_Token.text[n] = m_pRead[n];
        ++n;
    }
    m_pRead += n;
    m_Token.text[n] = '\0';
    // The first character decides: "2x" is a number of value 2 whose text is still "2x", while
    // "x2" is an identifier.
    if ((c >= '0' && c <= '9') || c == '.') {
        m_Token.kind = eNumber;
        // Decimal only: "0x10" reads as its leading 0. A word without digits reads as 0.
        const auto r = std::from_chars(m_Token.text, m_Token.text + n, m_Token.value,
                                       std::chars_format::general);
        // Beyond float range: infinity, as the C library reads it (a word holds no sign, so it
        // cannot be too small instead).
        if (r.ec == std::errc::result_out_of_range)
            m_Token.value = HUGE_VALF;
        return;
    }
    m_Token.kind = eIdentifier;
    // Keywords match whole words in exact case, so "Hold" stays an identifier.
    for (const auto& k : kKeywords) {
        if (!std::strcmp(m_Token.text, k.word)) {
            m_Token.kind = k.kind;
            break;
        }
    }
}

ZTokenStream::EToken ZTokenStream::Swallow()
{
    const EToken kind = m_Token.kind;
    ParseToken();
    return kind;
}

bool ZTokenStream::Swallow(EToken kind)
{
    if (m_Token.kind != kind)
        return false;
    ParseToken();
    return true;
}

// A name may start with a digit, so eIdentifier also accepts a number token; keywords are refused.
// The whole buffer is copied, so out needs kTextSize bytes.
bool ZTokenStream::Swallow(EToken kind, char* out)
{
    const bool match = m_Token.kind == kind || (kind == eIdentifier && m_Token.kind == eNumber);
    if (!match)
        return false;
    std::memcpy(out, m_Token.text, kTextSize);
    ParseToken();
    return true;
}

bool ZTokenStream::Swallow(EToken kind, float& out)
{
    if (m_Token.kind != kind)
        return false;
    out = m_Token.value;
    ParseToken();
    return true;
}
