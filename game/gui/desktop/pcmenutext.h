// The byte-level edits of the desktop layout patch on a menu file's text: bounded searches over a
// text that has no terminating NUL, and edits that build a new buffer (SDL_malloc) and free the
// replaced one unless it is the reader's own.
#pragma once

#include <string_view>

struct SPcMenuText {
    char* m_pText;
    int m_lLength;
    const char* m_pReaderText;  // never freed here
};

inline std::string_view PcMenuView(const SPcMenuText& text)
{
    return std::string_view(text.m_pText, text.m_lLength > 0 ? size_t(text.m_lLength) : 0);
}

// Byte offset of the first occurrence at or after from, or -1.
int PcMenuFind(const SPcMenuText& text, std::string_view what, int from = 0);
bool PcMenuContains(const SPcMenuText& text, std::string_view what);

// Replaces the bytes [from, to) by the replacement; false (text unchanged) when the new buffer
// cannot be had or the range is outside the text.
bool PcMenuReplaceRange(SPcMenuText& text, int from, int to, std::string_view replacement);
// Replaces every occurrence, in one pass; false when nothing was found or on a failed allocation.
bool PcMenuReplaceAll(SPcMenuText& text, std::string_view what, std::string_view replacement);
// In the first <Platform PS2="True"> block holding start, then middle at or after it, then end at
// or after that, all before the block's </Platform>: start through end becomes the replacement.
bool PcMenuReplaceInPs2Platform(SPcMenuText& text, std::string_view start, std::string_view middle,
                                std::string_view end, std::string_view replacement);

// A growing output buffer for the edits that insert at many places.
struct SPcMenuBuilder {
    char* m_pData = nullptr;
    int m_lLength = 0;
    int m_lCapacity = 0;
    bool m_bFailed = false;
};
void PcMenuBuilderAppend(SPcMenuBuilder& builder, std::string_view bytes);
// Makes the built buffer the text (freeing the old one unless the reader's); on a failed build the
// text stays and the buffer is freed. False when the text was left.
bool PcMenuBuilderCommit(SPcMenuBuilder& builder, SPcMenuText& text);
