// JSON writer: compact (no white space) or pretty (two-space indentation, a final line feed).
#include "host/modjson.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdio>

namespace {

// The growing output and its settings. m_bFailed stays set once an allocation fails, so the
// writers need no return values and only ModJsonSerialize checks it.
struct SJsonWriter {
    char* m_pData;
    size_t m_uLength;
    size_t m_uCapacity;
    bool m_bPretty;
    bool m_bFailed;
};

void WriteBytes(SJsonWriter* w, const char* bytes, size_t n)
{
    if (w->m_bFailed)
        return;
    // Room for the NUL is counted here though m_uLength leaves it out. The buffer starts at 256
    // bytes and doubles until the piece fits.
    if (w->m_uLength + n + 1 > w->m_uCapacity) {
        size_t wanted = w->m_uCapacity ? w->m_uCapacity : 256;
        while (w->m_uLength + n + 1 > wanted)
            wanted *= 2;
        char* p = static_cast<char*>(SDL_realloc(w->m_pData, wanted));
        // The old block is still valid and still in m_pData, which lets ModJsonSerialize free it.
        if (!p) {
            w->m_bFailed = true;
            return;
        }
        w->m_pData = p;
        w->m_uCapacity = wanted;
    }
    SDL_memcpy(w->m_pData + w->m_uLength, bytes, n);
    w->m_uLength += n;
    w->m_pData[w->m_uLength] = '\0';
}

void WriteStr(SJsonWriter* w, const char* text)
{
    WriteBytes(w, text, SDL_strlen(text));
}

// Stretches without escapes are written in one piece: `run` marks the first byte not yet written.
// For a"b that is a, then the escaped quote, then b.
void WriteQuoted(SJsonWriter* w, const char* text)
{
    WriteBytes(w, "\"", 1);
    const char* s = text ? text : "";
    const char* run = s;
    for (; *s; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        const char* escape = nullptr;
        // Six characters and a NUL fit. The text lives only for this round of the loop, so it is
        // written before the next one.
        char hex[8];
        switch (c) {
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        case '\b': escape = "\\b"; break;
        case '\t': escape = "\\t"; break;
        case '\n': escape = "\\n"; break;
        case '\f': escape = "\\f"; break;
        case '\r': escape = "\\r"; break;
        default:
            if (c < 0x20) {
                std::snprintf(hex, sizeof hex, "\\u%04x", c);
                escape = hex;
            }
            break;
        }
        if (escape) {
            WriteBytes(w, run, size_t(s - run));
            WriteStr(w, escape);
            run = s + 1;
        }
    }
    // Writes what follows the last escape, or the whole text when there was none.
    WriteBytes(w, run, size_t(s - run));
    WriteBytes(w, "\"", 1);
}

void WriteNumber(SJsonWriter* w, double v)
{
    char text[64];
    // JSON has no notation for these values, so such a number is read back as a null node.
    if (std::isnan(v) || std::isinf(v))
        WriteStr(w, "null");
    else if (std::fabs(v) <= 9007199254740992.0 && v == double(static_cast<long long>(v))) {
        // Whole numbers up to 2^53 print without a point or exponent, 3.0 as 3. The magnitude is
        // tested first because casting a larger double might not fit long long.
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
        WriteStr(w, text);
    } else {
        // Fifteen significant digits print 0.1 as 0.1, where seventeen would show
        // 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.15g", v);
        WriteStr(w, text);
    }
}

void WriteIndent(SJsonWriter* w, int levels)
{
    for (int i = 0; i < levels; ++i)
        WriteBytes(w, "  ", 2);
}

// `depth` is the level of the line the node starts on. The caller has already written that line's
// indentation and any key, so only the children and the closing bracket are indented here.
void WriteNode(SJsonWriter* w, const SModJson* node, int depth)
{
    if (!node) {
        WriteStr(w, "null");
        return;
    }
    switch (node->m_uKind) {
    case MODJSON_BOOL:
        WriteStr(w, node->m_bValue ? "true" : "false");
        return;
    case MODJSON_NUMBER:
        WriteNumber(w, node->m_dNumber);
        return;
    case MODJSON_STRING:
        WriteQuoted(w, node->m_pszText);
        return;
    case MODJSON_ARRAY:
    case MODJSON_OBJECT: {
        const bool isObject = node->m_uKind == MODJSON_OBJECT;
        // Empty containers stay on one line even in pretty mode.
        if (node->m_uCount == 0) {
            WriteStr(w, isObject ? "{}" : "[]");
            return;
        }
        WriteStr(w, isObject ? "{" : "[");
        if (w->m_bPretty)
            WriteBytes(w, "\n", 1);
        for (uint32_t i = 0; i < node->m_uCount; ++i) {
            if (w->m_bPretty)
                WriteIndent(w, depth + 1);
            if (isObject) {
                WriteQuoted(w, node->m_pMembers[i].m_pszKey);
                WriteStr(w, w->m_bPretty ? ": " : ":");
                WriteNode(w, node->m_pMembers[i].m_pValue, depth + 1);
            } else {
                WriteNode(w, node->m_ppItems[i], depth + 1);
            }
            // The comma goes only between elements, since the parser refuses one before the
            // closing bracket.
            if (i + 1 < node->m_uCount)
                WriteBytes(w, ",", 1);
            if (w->m_bPretty)
                WriteBytes(w, "\n", 1);
        }
        // Brings the closing bracket back under the line that opened it: an array held by a root
        // member closes with two spaces.
        if (w->m_bPretty)
            WriteIndent(w, depth);
        WriteStr(w, isObject ? "}" : "]");
        return;
    }
    default:
        WriteStr(w, "null");
        return;
    }
}

}  // namespace

char* ModJsonSerialize(const SModJson* node, bool pretty)
{
    SJsonWriter w = {nullptr, 0, 0, pretty, false};
    // Writing nothing allocates the buffer and puts the NUL in place before any node is visited.
    WriteBytes(&w, "", 0);
    WriteNode(&w, node, 0);
    if (pretty)
        WriteBytes(&w, "\n", 1);
    // Output cut short by a failed allocation is thrown away whole, so the caller gets the
    // complete text or null.
    if (w.m_bFailed) {
        SDL_free(w.m_pData);
        return nullptr;
    }
    return w.m_pData;
}
