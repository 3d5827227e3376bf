/*
 * Builds the quads of a formatted text and puts its pictures in place. CreateGeometry has
 * HtmlLayout fill a glyph list and report pictures to CGroupImages, turns each glyph into a sprite
 * element, lets CreateWinFaces make the sprite arrays, and places the pictures last. The font
 * table handed to the layout comes from SetFonts or AddFont. A build without a main font ends
 * early, with the old geometry already removed.
 */
#include "game/gui/toolkit/simplehtml.h"

#include "engine/foundation/reftab.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/htmllayout.h"
#include "game/gui/toolkit/winfaces.h"

#include <strings.h>

#include <vector>

KVN_GEOM_CLASS_DEFINE(ZSIMPLEHTML, ZSIMPLEHTML::kClass, "ZCHAROBJ")

namespace {

const bool s_bSimpleHtmlRegistered = ZRegisterGeomClass<ZSIMPLEHTML>();

const RTP::ZPropertyBase s_HtmlFonts = {
    nullptr, nullptr, RTP::kSceneStream, RTP::kAccessor<ZSIMPLEHTML::GetFontsProperty, ZSIMPLEHTML::SetFontsProperty>};

// Images are window objects of the text's parent group, placed from the text's position.
class CGroupImages : public IHtmlImages {
public:
    explicit CGroupImages(ZSIMPLEHTML* text) : m_pText(text) {}
    // Looks among the parent group's geoms and refuses the text itself, so a tag that names its
    // own text cannot move it. Null when there is no parent group or the geom is no window object.
    ZWINOBJ* Get(const char* name)
    {
        ZGEOM* parent = m_pText->ParentGroup();
        ZGEOM* geom = parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent)->FindGeom(name) : nullptr;
        return geom && geom->IsA<ZWINOBJ>() && geom != m_pText ? static_cast<ZWINOBJ*>(geom) : nullptr;
    }
    bool Find(const char* name, float* width, float* height) override
    {
        ZWINOBJ* image = Get(name);
        if (!image)
            return false;
        image->MakeActive();
        float size[3];
        // The sizes are half extents, so a picture of size 16 takes 32 in the layout; PlaceAll
        // relies on the same when it subtracts the size from the centre.
        image->GetSize(size);
        *width = 2.0f * size[0];
        *height = 2.0f * size[1];
        return true;
    }
    // Noted while the text is laid out; placed once its quads (and so the offset its alignment
    // gives them) are known.
    void Place(const char* name, float x, float y) override
    {
        if (ZWINOBJ* image = Get(name))
            m_Placed.push_back({image, x, y});
    }
    // Each picture's bounds (those that gave its size) get their top-left corner where the
    // layout put it, in the frame the glyphs are drawn in: the text's position moved by its
    // alignment offset, whatever point of its bounds the picture's position anchors.
    void PlaceAll()
    {
        float pos[3];
        m_pText->GetPos(pos);
        const float* shift = m_pText->m_nElements ? m_pText->m_vAlignOffset : kNoShift;
        for (const SPlaced& p : m_Placed) {
            float cen[3], size[3];
            p.image->GetCen(cen);
            p.image->GetSize(size);
            // The top-left corner relative to the picture's own position. With no offset, centre 0
            // and size 16 it is -16, so a target of 100 sets the position to 116 and the bounds
            // begin at 100.
            const float left = p.image->m_vAlignOffset[0] + cen[0] - size[0];
            const float top = p.image->m_vAlignOffset[1] + cen[1] - size[1];
            p.image->SetPos(pos[0] + shift[0] + p.x - left, pos[1] + shift[1] + p.y - top, pos[2]);
            p.image->Hide(false);
        }
    }

private:
    struct SPlaced {
        ZWINOBJ* image;
        float x, y;
    };
    static constexpr float kNoShift[2] = {0.0f, 0.0f};
    ZSIMPLEHTML* m_pText;
    std::vector<SPlaced> m_Placed;
};

}  // namespace

const RTP::ZPropertyInfo ZSIMPLEHTML::Info = {&s_HtmlFonts, &ZCHAROBJ::Info, "ZSIMPLEHTML"};

// The accessor pair needs a getter, but this one leaves the table untouched and only reports the
// property as write-only.
void ZSIMPLEHTML::GetFontsProperty(ZSIMPLEHTML&, REFTAB32&) { RTP::WriteOnlyProperty("ZSIMPLEHTML fonts"); }

bool ZSIMPLEHTML::AddFont(ZGEOM* font)
{
    if (m_iFonts >= kFonts || !font || !font->IsA<ZFONT>())
        return false;
    m_apFonts[m_iFonts++] = static_cast<ZFONT*>(font);
    return true;
}

void ZSIMPLEHTML::SetFonts(const REFTAB32& table)
{
    // All six places are cleared because the loop below fills only as many as the new table has; a
    // shorter table would otherwise leave old fonts behind.
    for (ZFONT*& f : m_apFonts)
        f = nullptr;
    // Each entry keeps its place; one that is no font stays empty (FONT then ignores it).
    m_iFonts = table.Count() < kFonts ? table.Count() : kFonts;
    for (int i = 0; i < m_iFonts; ++i) {
        const REF ref = table.GetRefNr(i);
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        m_apFonts[i] = geom && geom->IsA<ZFONT>() ? static_cast<ZFONT*>(geom) : nullptr;
    }
}

int ZSIMPLEHTML::SetTextRaw(const char* text)
{
    if (!text)
        return 0;
    // An empty text skips the comparison, so clearing always reaches ZCHAROBJ::SetText.
    const char* current = m_Text.GetText();
    if (text[0] && current && strcasecmp(current, text) == 0)
        return 0;
    return ZCHAROBJ::SetText(text);
}

int ZSIMPLEHTML::CreateGeometry()
{
    RemoveGeometry();
    m_iIconPrim = -1;
    if (!m_pFont)
        return 0;
    std::vector<STempGlyph> glyphs;
    CGroupImages images(this);
    if (!HtmlLayout(GetText(), m_pFont, m_apFonts, &images, glyphs))
        return 0;
    // A page of pictures alone has no quads but still needs its pictures placed and shown.
    if (glyphs.empty()) {
        images.PlaceAll();
        return 0;
    }
    const uint32_t count = uint32_t(glyphs.size());
    SSpriteArrayElementUV* elements = ZPrimControlBase::AllocSpriteArrayUV(count);
    if (!elements)
        return 0;
    std::vector<STextureRef> refs(count);
    // Taken from the font before GetDrawMode is passed to CreateWinFaces below.
    m_lDrawMode = m_pFont->GetDrawMode();
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    for (uint32_t i = 0; i < count; ++i) {
        const STempGlyph& g = glyphs[i];
        const SFontCharInfo& r = *g.m_pChar;
        SSpriteArrayElementUV& e = elements[i];
        e.m_fWidth = float(r.m_nWidth);
        e.m_fHeight = float(r.m_nHeight);
        // Elements are placed by their centre, with y turned. A cell 8 wide and 12 high with
        // offsets 1 and 2, at pen (10, 30), gets x = 4 + 10 + 1 = 15 and y = -(6 + 30 + 2) = -38.
        e.m_vPos[0] = float(r.m_nWidth) / 2.0f + g.m_fX + float(r.m_iOffsetX);
        e.m_vPos[1] = -(float(r.m_nHeight) / 2.0f + g.m_fY + float(r.m_iOffsetY));
        e.m_vPos[2] = 0.0f;
        e.m_fU0 = float(r.m_iU0) / 128.0f;
        e.m_fU1 = float(r.m_iU1) / 128.0f;
        // The two v values are exchanged to go with the turned y: cell rows 1 and 32 give v0 =
        // 0.25 and v1 = 1/128.
        e.m_fV0 = float(r.m_iV1) / 128.0f;
        e.m_fV1 = float(r.m_iV0) / 128.0f;
        e.m_lColor = prims ? prims->ColorUTOIU(g.m_lColour) : g.m_lColour;
        // Pairs the texture with the element's index, so the element can still be found when the
        // references are grouped by texture.
        refs[i] = {r.m_lTexture, i};
    }
    // Set before PlaceAll, which reads m_nElements to decide whether the pictures follow the
    // text's alignment offset.
    m_pElements = elements;
    m_nElements = uint16_t(count);
    m_nSpriteArrays = uint16_t(
        CreateWinFaces(refs.data(), elements, m_pPrimList, m_pSpriteArrays, count, GetDrawMode(), this, nullptr));
    RecalcMaxMin();
    images.PlaceAll();
    m_nFlags |= kFlagChanged;
    return 1;
}
