// Menu XML conversion: a byte scan for a few patterns, everything else copied as it is.
#include "host/pcdata/pcmenuxml.h"

#include "host/pcdata/pcconverter.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <cstdlib>
#include <cstring>

namespace {

// Matched byte for byte, spacing included, so a default colour set written any other way is copied
// as an ordinary comment. A match replaces 118 bytes with 86.
constexpr char s_szPcDefaultColorSet[] =
    "<!-- ColorSetDefinition Name=\"Default\" NormalColor=\"0xffececec\" FocusColor=\"0xffffffff\" "
    "DisableColor=\"0xffffffff\" /-->";
constexpr char s_szDefaultColorSet[] =
    "<ColorSetDefinition Name=\"Default\" NormalColor=\"0xffececec\" FocusColor=\"0xffffffff\" />";
constexpr char s_szEax[] = "Option=\"UseEAX\"";
constexpr char kOpen[] = "<GuiElement";
constexpr char kClose[] = "</GuiElement>";
static_assert(sizeof s_szPcDefaultColorSet - 1 == 118 && sizeof s_szDefaultColorSet - 1 == 86, "pattern lengths");

// Growable byte buffer with a sticky failure: the converter appends without checking and tests
// bFailed once at the end. No destructor frees pData, because on success the block passes to the
// converter's caller.
struct SOutput {
    uint8_t* pData = nullptr;
    size_t lSize = 0;
    size_t lCapacity = 0;
    bool bFailed = false;

    void Put(const void* bytes, size_t n)
    {
        if (bFailed || n == 0)
            return;
        if (lCapacity - lSize < n) {
            // Doubling plus n fits the request even from an empty buffer. Single-byte appends give
            // capacities of 1, 3, 7, 15, so reallocations stay rare although most text arrives
            // byte by byte.
            const size_t capacity = lCapacity * 2 + n;
            uint8_t* grown = static_cast<uint8_t*>(std::realloc(pData, capacity));
            if (!grown) {
                // A failed realloc leaves the old block allocated, so it has to be freed here
                // before the pointer is dropped.
                std::free(pData);
                pData = nullptr;
                bFailed = true;
                return;
            }
            pData = grown;
            lCapacity = capacity;
        }
        SDL_memcpy(pData + lSize, bytes, n);
        lSize += n;
    }
};

// Needs at <= size, otherwise the unsigned subtraction wraps and the length test passes.
bool At(const uint8_t* xml, size_t size, size_t at, const char* text, size_t n)
{
    return size - at >= n && SDL_memcmp(xml + at, text, n) == 0;
}

// The offset of the first `text` at or after `from`, or `size`.
size_t Search(const uint8_t* xml, size_t size, size_t from, const char* text, size_t n)
{
    for (size_t i = from; i < size && size - i >= n; ++i) {
        if (SDL_memcmp(xml + i, text, n) == 0)
            return i;
    }
    return size;
}

// The offset just after the '>' that ends the start tag at `from` (outside double quotes), or 0.
size_t TagEnd(const uint8_t* xml, size_t size, size_t from)
{
    bool quoted = false;
    // A '>' inside an attribute value must not end the tag: for <a b="x>y"> scanned from 0 the
    // result is 11, not 8. A real end is at least 1, which leaves 0 free to mean none.
    for (size_t i = from; i < size; ++i) {
        if (xml[i] == '"')
            quoted = !quoted;
        else if (xml[i] == '>' && !quoted)
            return i + 1;
    }
    return 0;
}

bool SelfClosing(const uint8_t* xml, size_t start, size_t end)
{
    return end - start >= 2 && xml[end - 2] == '/' && xml[end - 1] == '>';
}

// The end of the PC-only element at `start`, or 0 when it is not one (or has no end).
size_t PcOnlyElementEnd(const uint8_t* xml, size_t size, size_t start)
{
    const size_t tagEnd = TagEnd(xml, size, start);
    // The search stops at tagEnd, so only the element's own attributes count. A parent whose child
    // carries the option is kept, and the child is tested when the scan reaches it.
    if (tagEnd == 0 || Search(xml, tagEnd, start, s_szEax, sizeof s_szEax - 1) == tagEnd)
        return 0;
    if (SelfClosing(xml, start, tagEnd))
        return tagEnd;
    // Depth counts the open elements, starting with this one. With one nested pair inside, it runs
    // 1, 2, 1, 0, and the second closing tag ends the removal.
    unsigned depth = 1;
    size_t at = tagEnd;
    while (at < size) {
        const size_t close = Search(xml, size, at, kClose, sizeof kClose - 1);
        if (close == size)
            return 0;
        // Bounded by close, so a result equal to close means that no element opens before the next
        // closing tag.
        size_t open = Search(xml, close, at, kOpen, sizeof kOpen - 1);
        if (open < close) {
            const size_t nestedEnd = TagEnd(xml, size, open);
            if (nestedEnd == 0)
                return 0;
            // A self-closing child has no closing tag of its own; counting it would carry the
            // removal past the right end.
            if (!SelfClosing(xml, open, nestedEnd))
                ++depth;
            at = nestedEnd > open ? nestedEnd : open + 1;
            continue;
        }
        at = close + sizeof kClose - 1;
        if (--depth == 0)
            return at;
    }
    return 0;
}

}  // namespace

bool PcConvertMenuXml(const uint8_t* xml, size_t size, uint8_t** out, size_t* outSize, SPcMenusReport* report)
{
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    if (!xml || size == 0 || !out || !outSize)
        return false;
    SPcMenusReport counts{};
    SOutput output;
    size_t at = 0;
    while (at < size) {
        // Tested before the general comment case, which also matches its first four bytes and
        // would copy it unchanged.
        if (At(xml, size, at, s_szPcDefaultColorSet, sizeof s_szPcDefaultColorSet - 1)) {
            output.Put(s_szDefaultColorSet, sizeof s_szDefaultColorSet - 1);
            at += sizeof s_szPcDefaultColorSet - 1;
            ++counts.lRestored;
            continue;
        }
        // Comments are copied whole, so that elements inside them are not taken for live ones. One
        // without an end runs to the end of the input.
        if (At(xml, size, at, "<!--", 4)) {
            const size_t close = Search(xml, size, at + 4, "-->", 3);
            const size_t end = close == size ? size : close + 3;
            output.Put(xml + at, end - at);
            at = end;
            continue;
        }
        if (size - at > 10 && At(xml, size, at, kOpen, sizeof kOpen - 1)) {
            const size_t end = PcOnlyElementEnd(xml, size, at);
            if (end) {
                at = end;
                ++counts.lRemoved;
                continue;
            }
        }
        output.Put(xml + at, 1);
        ++at;
    }
    // Input that consists of nothing but removed elements leaves no output and counts as a failure
    // too.
    if (output.bFailed || output.lSize == 0) {
        std::free(output.pData);
        return false;
    }
    *out = output.pData;
    *outSize = output.lSize;
    if (report)
        *report = counts;
    return true;
}

// Adapts the converter to the member-hook signature, ignoring the sibling reader and its context.
// It also succeeds when nothing was changed; only the log line is left out then.
bool ConvertMenus(const uint8_t* data, size_t size, FnPcReadSibling, void*, uint8_t** out, size_t* outSize)
{
    SPcMenusReport report{};
    if (!PcConvertMenuXml(data, size, out, outSize, &report))
        return false;
    if (report.lToggles || report.lRemoved || report.lRestored)
        SDL_Log("pc data: menu XML: %u check boxes made toggles, %u PC-only entries removed, %u entries restored",
                report.lToggles, report.lRemoved, report.lRestored);
    return true;
}
