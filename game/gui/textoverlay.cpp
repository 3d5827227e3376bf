/*
 * Draws the GUI's text objects straight into an RGBA picture on the CPU. The first call with a
 * text to show copies the glyph metrics and coverage out of a temporary ImGui atlas into a static
 * font, and later calls reuse that copy. Each call then walks the linked list of texts, scales
 * their screen anchors to the picture, aligns them line by line and blends their glyphs over the
 * pixels already there.
 */
#include "game/gui/textoverlay.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/sysmem.h"
#include "engine/render/render.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/simplehtml.h"

#include <imgui.h>

#include <cmath>
#include <cstring>

namespace {

// The font's printable ASCII cells, taken from ImGui's atlas once and kept for the process.
struct SGlyph {
    int16_t m_iX0, m_iY0;      // offset from the pen and the line top
    int16_t m_iTexX, m_iTexY;  // cell in the coverage texture
    int16_t m_iWidth, m_iHeight;
    int16_t m_iAdvance;
};

constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 95;
// An atlas with more texels than this is refused, and then no text is drawn at all.
constexpr int kTexCapacity = 512 * 512;

struct SFont {
    bool m_bTried = false;
    bool m_bReady = false;
    int m_iTexWidth = 0;
    int m_iLineHeight = 0;
    SGlyph m_aGlyphs[kGlyphCount] = {};
    uint8_t m_aCoverage[kTexCapacity] = {};
};

SFont s_Font;

bool FontReady()
{
    if (s_Font.m_bTried)
        return s_Font.m_bReady;
    // Set before the work starts, so a failed attempt is remembered as well and the atlas is not
    // built again on each call.
    s_Font.m_bTried = true;
    ZSysMemHostScope hostMemory;  // the atlas is third-party memory, gone before we return
    ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
    ImFont* font = atlas->AddFontDefault();
    bool ok = font != nullptr;
    // Baking a glyph, or asking for the texture, may move the glyphs and the texture (and
    // rebuild the baked sizes): every glyph is read at once after a fresh look-up, and the read
    // counts once the texture and the glyph count stay the same across it.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool settled = false;
    // Four tries bound the wait for a stable atlas; a missing font, a missing texture or one over
    // the capacity ends the loop at once.
    for (int attempt = 0; ok && !settled && attempt < 4; ++attempt) {
        ImFontBaked* baked = font->GetFontBaked(font->LegacySize);
        // This pass is for its side effect: looking up each character bakes it, so the reading
        // loop below should find the glyphs already in the texture.
        for (int i = 0; baked && i < kGlyphCount; ++i)
            baked->FindGlyph(ImWchar(kFirstGlyph + i));
        atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
        baked = font->GetFontBaked(font->LegacySize);
        ok = baked && pixels && width > 0 && height > 0 && width * height <= kTexCapacity;
        const int glyphCount = ok ? baked->Glyphs.Size : 0;
        for (int i = 0; ok && i < kGlyphCount; ++i) {
            SGlyph& g = s_Font.m_aGlyphs[i];
            g = SGlyph{};
            const ImFontGlyph* f = baked->FindGlyphNoFallback(ImWchar(kFirstGlyph + i));
            if (!f)
                continue;
            g.m_iX0 = int16_t(std::lround(f->X0));
            g.m_iY0 = int16_t(std::lround(f->Y0));
            // Texture coordinates are fractions of the atlas: 0.25 in a 512 wide texture is column
            // 128.
            g.m_iTexX = int16_t(std::lround(f->U0 * float(width)));
            g.m_iTexY = int16_t(std::lround(f->V0 * float(height)));
            g.m_iWidth = int16_t(std::lround((f->U1 - f->U0) * float(width)));
            g.m_iHeight = int16_t(std::lround((f->V1 - f->V0) * float(height)));
            g.m_iAdvance = int16_t(std::lround(f->AdvanceX));
            // DrawGlyph indexes the coverage without a check of its own, so a cell reaching
            // outside the texture is emptied here.
            if (g.m_iTexX < 0 || g.m_iTexY < 0 || g.m_iWidth < 0 || g.m_iHeight < 0 ||
                g.m_iTexX + g.m_iWidth > width || g.m_iTexY + g.m_iHeight > height)
                g = SGlyph{};
        }
        unsigned char* again = nullptr;
        int againWidth = 0;
        int againHeight = 0;
        if (ok)
            atlas->GetTexDataAsAlpha8(&again, &againWidth, &againHeight);
        settled = ok && again == pixels && againWidth == width && againHeight == height &&
                  font->GetFontBaked(font->LegacySize) == baked && baked->Glyphs.Size == glyphCount;
    }
    ok = ok && settled;
    if (ok) {
        // The rows are packed at the atlas's own width, so readers must step by m_iTexWidth. The
        // copy has to come before the atlas is deleted, which ends the life of pixels.
        std::memcpy(s_Font.m_aCoverage, pixels, size_t(width) * size_t(height));
        s_Font.m_iTexWidth = width;
        // A font size of 13 gives 19.5, rounded to 20 rows per line before scaling.
        s_Font.m_iLineHeight = int(std::lround(font->LegacySize * 1.5f));
    }
    IM_DELETE(atlas);
    s_Font.m_bReady = ok;
    return ok;
}

// Bytes outside 32 to 126 show as a question mark, so a two-byte UTF-8 character shows two.
// Callers cast to unsigned char first, as the tables are indexed by byte value.
const SGlyph* GlyphOf(unsigned char c)
{
    const int i = int(c) - kFirstGlyph;
    return i >= 0 && i < kGlyphCount ? &s_Font.m_aGlyphs[i] : &s_Font.m_aGlyphs['?' - kFirstGlyph];
}

// Sums the same scaled advances that move the pen in DrawText, so centred and right-aligned lines
// meet their anchor.
int LineWidth(const char* text, int scale)
{
    int width = 0;
    for (const char* c = text; *c && *c != '\n'; ++c)
        width += GlyphOf(static_cast<unsigned char>(*c))->m_iAdvance * scale;
    return width;
}

struct STarget {
    uint8_t* m_pRgba;
    int m_iWidth;
    int m_iHeight;
};

// The position is the pen and the line top, in picture pixels. The top byte of the colour is
// ignored, since opacity comes in as alpha from 0 to 1.
void DrawGlyph(const STarget& t, const SGlyph& g, int x, int y, int scale, uint32_t colour, float alpha)
{
    const float rgb[3] = {float((colour >> 16) & 0xFF), float((colour >> 8) & 0xFF), float(colour & 0xFF)};
    for (int gy = 0; gy < g.m_iHeight; ++gy) {
        for (int gx = 0; gx < g.m_iWidth; ++gx) {
            const uint8_t cover = s_Font.m_aCoverage[(g.m_iTexY + gy) * s_Font.m_iTexWidth + g.m_iTexX + gx];
            if (!cover)
                continue;
            const float a = alpha * float(cover) / 255.0f;
            for (int py = 0; py < scale; ++py) {
                // Clipping is per pixel, so a glyph partly off the picture still shows the part
                // that is on it.
                const int row = y + (g.m_iY0 + gy) * scale + py;
                if (row < 0 || row >= t.m_iHeight)
                    continue;
                for (int px = 0; px < scale; ++px) {
                    const int column = x + (g.m_iX0 + gx) * scale + px;
                    if (column < 0 || column >= t.m_iWidth)
                        continue;
                    uint8_t* p = t.m_pRgba + (size_t(row) * size_t(t.m_iWidth) + size_t(column)) * 4;
                    // Moves each colour byte toward the text's by the share a: 100 toward 200 at
                    // 0.5 gives 150. The picture's own alpha byte is left as it was.
                    for (int k = 0; k < 3; ++k)
                        p[k] = uint8_t(std::lround(float(p[k]) + (rgb[k] - float(p[k])) * a));
                }
            }
        }
    }
}

void DrawText(const STarget& t, const ZCHAROBJ& text, float sx, float sy, int scale)
{
    const char* s = text.GetText();
    float anchor[3];
    text.GetScreenPos(anchor);
    // Counts newlines plus one, so a trailing newline adds an empty line, just as the drawing loop
    // does.
    int lines = 1;
    for (const char* c = s; *c; ++c)
        lines += *c == '\n';
    const int lineHeight = s_Font.m_iLineHeight * scale;
    const int total = lines * lineHeight;
    const uint8_t align = text.m_nAlignment;
    int y = int(std::lround(anchor[1] * sy));
    // The whole block is shifted, not one line: two lines of 40 rows above an anchor at 200 start
    // at row 120.
    if (align & ZWINOBJ::kBottom)
        y -= total;
    else if (align & ZWINOBJ::kMiddle)
        y -= total / 2;
    const float alpha = float(text.m_nAlpha) / 255.0f;
    // Each line is aligned by its own width, and the loop ends when no newline follows.
    for (const char* line = s; line; ) {
        const int width = LineWidth(line, scale);
        int x = int(std::lround(anchor[0] * sx));
        if (align & ZWINOBJ::kCentre)
            x -= width / 2;
        else if (align & ZWINOBJ::kRight)
            x -= width;
        for (const char* c = line; *c && *c != '\n'; ++c) {
            const SGlyph& g = *GlyphOf(static_cast<unsigned char>(*c));
            DrawGlyph(t, g, x, y, scale, text.m_lColor, alpha);
            x += g.m_iAdvance * scale;
        }
        const char* next = std::strchr(line, '\n');
        line = next ? next + 1 : nullptr;
        y += lineHeight;
    }
}

}  // namespace

void GuiTextDrawOnto(uint8_t* rgba, int width, int height)
{
    // FontReady comes last so that the atlas is not built until there is a text and a usable
    // picture.
    if (!rgba || width <= 0 || height <= 0 || !ZCHAROBJ::First() || !FontReady())
        return;
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    const float screenX = render && render->GetSizeX() ? float(render->GetSizeX()) : 512.0f;
    const float screenY = render && render->GetSizeY() ? float(render->GetSizeY()) : 448.0f;
    const float sx = float(width) / screenX;
    const float sy = float(height) / screenY;
    // Glyphs grow by whole factors taken from the height alone, which keeps their shape; only the
    // anchor uses sx. With a 448-row screen, a 448-row picture gives 2, 720 rows give int(3.71) =
    // 3, and small pictures stop at 1.
    const int scale = sy * 2.0f >= 1.0f ? int(sy * 2.0f + 0.5f) : 1;
    const STarget target{rgba, width, height};
    // Rich-text pages hold markup, not lines to show.
    for (const ZCHAROBJ* text = ZCHAROBJ::First(); text; text = text->NextText()) {
        if (text->GetText()[0] && text->m_nAlpha > 0 && !text->IsA<ZSIMPLEHTML>())
            DrawText(target, *text, sx, sy, scale);
    }
}
