/*
 * Searches and rewrites a menu file's text, held as a pointer and a byte length. An edit writes
 * its result into a new buffer, and only a complete result goes through ReleaseOld into the text,
 * so a failed edit leaves the text as it was. A range edit allocates once at the exact size, while
 * replacing all occurrences gathers the pieces in a builder and commits them at the end. Offsets
 * and views taken before a successful edit do not hold after it.
 */
#include "game/gui/desktop/pcmenutext.h"

#include <SDL3/SDL_stdinc.h>

#include <climits>
#include <cstring>

namespace {

// Takes ownership of the replacement. m_pReaderText stays, so the comparison still tells the
// reader's buffer from an own one at the next edit.
void ReleaseOld(SPcMenuText& text, char* replacement, int length)
{
    if (text.m_pText != text.m_pReaderText)
        SDL_free(text.m_pText);
    text.m_pText = replacement;
    text.m_lLength = length;
}

constexpr std::string_view kPs2Start = "<Platform PS2=\"True\">";
constexpr std::string_view kPlatformEnd = "</Platform>";

}  // namespace

int PcMenuFind(const SPcMenuText& text, std::string_view what, int from)
{
    const std::string_view view = PcMenuView(text);
    // An offset equal to the size is allowed: it finds nothing, except that an empty search
    // answers the offset itself.
    if (from < 0 || size_t(from) > view.size())
        return -1;
    if (what.empty())
        return from;
    const void* at = memmem(view.data() + from, view.size() - size_t(from), what.data(), what.size());
    return at ? int(static_cast<const char*>(at) - view.data()) : -1;
}

bool PcMenuContains(const SPcMenuText& text, std::string_view what)
{
    return PcMenuFind(text, what) >= 0;
}

bool PcMenuReplaceRange(SPcMenuText& text, int from, int to, std::string_view replacement)
{
    if (from < 0 || to < from || to > text.m_lLength)
        return false;
    const long long length = (long long)text.m_lLength - (to - from) + (long long)replacement.size();
    // Leaves room for the NUL within an int. Replacing [2, 5) of 10 bytes by 4 gives 10 - 3 + 4 =
    // 11, allocated as 12.
    if (length > INT_MAX - 1)
        return false;
    char* out = static_cast<char*>(SDL_malloc(size_t(length) + 1));
    if (!out)
        return false;
    std::memcpy(out, text.m_pText, size_t(from));
    if (!replacement.empty())
        std::memcpy(out + from, replacement.data(), replacement.size());
    std::memcpy(out + from + replacement.size(), text.m_pText + to, size_t(text.m_lLength - to));
    out[length] = '\0';
    // The old buffer goes only after the copying, so the replacement may be a view into the text
    // itself.
    ReleaseOld(text, out, int(length));
    return true;
}

bool PcMenuReplaceAll(SPcMenuText& text, std::string_view what, std::string_view replacement)
{
    int at = PcMenuFind(text, what);
    // An empty search matches at every offset without advancing, so the loop below would not end.
    if (at < 0 || what.empty())
        return false;
    SPcMenuBuilder builder;
    int copied = 0;
    while (at >= 0) {
        PcMenuBuilderAppend(builder, std::string_view(text.m_pText + copied, size_t(at - copied)));
        PcMenuBuilderAppend(builder, replacement);
        // The search resumes behind the match in the unchanged text: matches do not overlap and
        // replacements are not searched again. "aaa" with "aa" replaced by "b" becomes "ba".
        copied = at + int(what.size());
        at = PcMenuFind(text, what, copied);
    }
    PcMenuBuilderAppend(builder, std::string_view(text.m_pText + copied, size_t(text.m_lLength - copied)));
    return PcMenuBuilderCommit(builder, text);
}

bool PcMenuReplaceInPs2Platform(SPcMenuText& text, std::string_view start, std::string_view middle,
                                std::string_view end, std::string_view replacement)
{
    int block = PcMenuFind(text, kPs2Start);
    while (block >= 0) {
        const int close = PcMenuFind(text, kPlatformEnd, block + int(kPs2Start.size()));
        if (close < 0)
            return false;
        const int s = PcMenuFind(text, start, block + int(kPs2Start.size()));
        // The searches run on past the block, so each match must also end by the closing tag;
        // otherwise the next block is tried.
        if (s >= 0 && s + int(start.size()) <= close) {
            const int m = PcMenuFind(text, middle, s);
            if (m >= 0 && m + int(middle.size()) <= close) {
                const int e = PcMenuFind(text, end, m);
                if (e >= 0 && e + int(end.size()) <= close)
                    return PcMenuReplaceRange(text, s, e + int(end.size()), replacement);
            }
        }
        block = PcMenuFind(text, kPs2Start, close + int(kPlatformEnd.size()));
    }
    return false;
}

void PcMenuBuilderAppend(SPcMenuBuilder& builder, std::string_view bytes)
{
    if (builder.m_bFailed || bytes.empty())
        return;
    // Counts the NUL too, which m_lLength leaves out.
    const long long needed = (long long)builder.m_lLength + (long long)bytes.size() + 1;
    if (needed > INT_MAX) {
        builder.m_bFailed = true;
        return;
    }
    if (needed > builder.m_lCapacity) {
        long long capacity = builder.m_lCapacity ? builder.m_lCapacity : 4096;
        // Doubling keeps the reallocations few: 10000 needed bytes give 4096, 8192, then 16384.
        while (capacity < needed)
            capacity *= 2;
        if (capacity > INT_MAX)
            capacity = INT_MAX;
        char* grown = static_cast<char*>(SDL_realloc(builder.m_pData, size_t(capacity)));
        if (!grown) {
            // The flag makes later appends do nothing; the old block remains in m_pData for the
            // commit to free.
            builder.m_bFailed = true;
            return;
        }
        builder.m_pData = grown;
        builder.m_lCapacity = int(capacity);
    }
    std::memcpy(builder.m_pData + builder.m_lLength, bytes.data(), bytes.size());
    builder.m_lLength += int(bytes.size());
    builder.m_pData[builder.m_lLength] = '\0';
}

bool PcMenuBuilderCommit(SPcMenuBuilder& builder, SPcMenuText& text)
{
    if (builder.m_bFailed) {
        SDL_free(builder.m_pData);
        builder = SPcMenuBuilder{};
        return false;
    }
    if (!builder.m_pData) {
        // Everything was removed: an empty buffer of its own.
        builder.m_pData = static_cast<char*>(SDL_malloc(1));
        if (!builder.m_pData)
            return false;
        builder.m_pData[0] = '\0';
    }
    ReleaseOld(text, builder.m_pData, builder.m_lLength);
    // The text owns the buffer now; the emptied builder can be used again.
    builder = SPcMenuBuilder{};
    return true;
}
