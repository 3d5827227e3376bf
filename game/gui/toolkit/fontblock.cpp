/*
 * Checks a font data block and finds characters and kerning pairs in it. FontBlockVariant goes
 * through the header, then every variant offset, then the record counts of the chosen variant, and
 * fills the output only at the end, so a failure leaves it empty. The two binary searches rely on
 * those counts and on records in ascending order.
 */
#include "game/gui/toolkit/fontblock.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Of these bytes, the tag is at 4, the character count at 8, the greatest height at 12, the
// kerning count at 16 and the page count at 20. Character records follow, then kerning records.
constexpr uint32_t kVariantHead = 24;

uint32_t FontWord(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

bool FontBlockBad(const char* what)
{
    SDL_Log("gui: a font block is damaged (%s); the font shows nothing", what);
    return false;
}

}  // namespace

bool FontBlockVariant(const void* block, uint32_t size, unsigned screenWidth, SFontVariant* out)
{
    *out = SFontVariant{};
    const auto* b = static_cast<const uint8_t*>(block);
    if (!b || size < 4)
        return FontBlockBad("no header");
    if (reinterpret_cast<uintptr_t>(b) % 4)
        return FontBlockBad("misaligned");
    const uint32_t n = FontWord(b);
    // Dividing avoids the overflow that 4 * n could have; a size of 12 allows two offsets.
    if (n == 0 || n > (size - 4) / 4)
        return FontBlockBad("variant count");
    const float wanted = screenWidth == 512 ? 0.8f : 1.0f;
    uint32_t chosen = FontWord(b + 4);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = FontWord(b + 4 + 4 * i);
        // The test of offset > size comes first, so the subtraction cannot wrap.
        if (offset % 4 || offset > size || size - offset < kVariantHead)
            return FontBlockBad("variant offset");
    }
    if (n >= 2) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t offset = FontWord(b + 4 + 4 * i);
            float tag;
            std::memcpy(&tag, b + offset + 4, 4);
            if (tag == wanted) {
                chosen = offset;
                break;
            }
        }
    }
    const uint8_t* v = b + chosen;
    const uint64_t chars = FontWord(v + 8), kerns = FontWord(v + 16);
    // The sum is 64-bit so that huge counts cannot wrap: 10 characters and 5 kerning pairs need 24
    // + 200 + 40 = 264 bytes.
    if (kVariantHead + 20 * chars + 8 * kerns > uint64_t(size - chosen))
        return FontBlockBad("records");
    out->m_pChars = reinterpret_cast<const SFontCharInfo*>(v + kVariantHead);
    out->m_lChars = uint32_t(chars);
    out->m_pKerning = reinterpret_cast<const SFontKerning*>(v + kVariantHead + 20 * chars);
    out->m_lKerning = uint32_t(kerns);
    out->m_lMaxHeight = FontWord(v + 12);
    out->m_lPages = FontWord(v + 20);
    return true;
}

const SFontCharInfo* FontBlockFindChar(const SFontVariant& variant, uint32_t code)
{
    uint32_t lo = 0, hi = variant.m_lChars;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t key = variant.m_pChars[mid].m_lCode;
        if (key == code)
            return &variant.m_pChars[mid];
        if (key < code)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

int32_t FontBlockKerning(const SFontVariant& variant, uint32_t first, uint32_t second)
{
    // Swapping the halves of the first code makes order count: A then V gives 0x00410056, V then A
    // 0x00560041.
    const uint32_t key = second ^ ((first >> 16) | (first << 16));
    uint32_t lo = 0, hi = variant.m_lKerning;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t k = variant.m_pKerning[mid].m_lKey;
        if (k == key)
            return variant.m_pKerning[mid].m_iAmount;
        if (k < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0;
}
