/*
 * Turns a string into positioned, coloured quads and keeps their colours in step with later
 * changes. SetTextId and the length-limited SetText end in the plain SetText, which stores the
 * string and calls CreateGeometry; that runs Build, which places the glyphs, aligns each finished
 * line and hands the quads to CreateWinFaces. SetColor and SetAlpha then rewrite colours in the
 * existing quads without a new layout. Setting a font does not rebuild anything, so it has to come
 * before the text is laid out. Each object also links itself into the list at s_pFirst.
 */
#include "game/gui/toolkit/charobj.h"

#include "engine/foundation/utf8.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/textres.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/winfaces.h"

#include <string>
#include <vector>

KVN_GEOM_CLASS_DEFINE(ZCHAROBJ, ZCHAROBJ::kClass, "ZWINOBJ")
KVN_GEOM_CLASS_DEFINE(ZExtCharObj, ZExtCharObj::kClass, "ZCHAROBJ")

ZCHAROBJ* ZCHAROBJ::s_pFirst = nullptr;

namespace {

const bool s_bCharObjRegistered = ZRegisterGeomClass<ZCHAROBJ>() && ZRegisterGeomClass<ZExtCharObj>();

using RTP::kMember;
constexpr unsigned kBoth = RTP::kSceneStream | RTP::kSaveStream;
// The byte fields are signed; the stream knows them as characters.
template <int8_t ZCHAROBJ::*Member>
void GetByte(ZCHAROBJ& o, char& value)
{
    value = char(o.*Member);
}
template <int8_t ZCHAROBJ::*Member>
void SetByte(ZCHAROBJ& o, const char& value)
{
    o.*Member = int8_t(value);
}
template <int8_t ZCHAROBJ::*Member>
constexpr auto kByte = RTP::kAccessor<GetByte<Member>, SetByte<Member>>;

// The colour as red, green and blue (0-255 each), packed as ZWINOBJ packs three floats.
const RTP::ZPropertyBase s_CharColour = {
    nullptr, nullptr, RTP::kSceneStream,
    &RTP::ZAccessorOps<ZCHAROBJ, float[3], ZCHAROBJ::GetColourProperty, ZCHAROBJ::SetColourProperty>::s_Ops};
const RTP::ZPropertyBase s_CharFont = {&s_CharColour, nullptr, RTP::kSceneStream,
                                       RTP::kAccessor<ZCHAROBJ::GetFontProperty, ZCHAROBJ::SetFontProperty>};
const RTP::ZPropertyBase s_CharExtra = {&s_CharFont, nullptr, RTP::kSaveStream, kByte<&ZCHAROBJ::m_iExtraSpacing>};
const RTP::ZPropertyBase s_CharFixed = {&s_CharExtra, nullptr, RTP::kSaveStream, kByte<&ZCHAROBJ::m_iFixedAdvance>};
const RTP::ZPropertyBase s_CharTab = {&s_CharFixed, nullptr, RTP::kSaveStream, kByte<&ZCHAROBJ::m_iTabWidth>};
// The id travels in both streams but the resolved text only in the save stream, so after a scene
// load PostClassInit has to obtain the text from the id.
const RTP::ZPropertyBase s_CharTextId = {&s_CharTab, nullptr, kBoth, kMember<&ZCHAROBJ::m_TextId>};
const RTP::ZPropertyBase s_CharText = {&s_CharTextId, nullptr, RTP::kSaveStream, kMember<&ZCHAROBJ::m_Text>};
const RTP::ZPropertyBase s_CharSpacing = {&s_CharText, nullptr, RTP::kSaveStream, kByte<&ZCHAROBJ::m_iLineSpacing>};

// The next character of UTF-8 text; plain ASCII without the decoder's call.
inline uint32_t NextChar(const char*& p)
{
    // A zero byte goes to the decoder too, without advancing p here; the loops in Build take a
    // returned 0 as the end of the text.
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b && b < 0x80) {
        ++p;
        return b;
    }
    return GetNextUTC4Char(p);
}

// One quad's texture and index per visible character; a short text needs no heap.
struct SRefs {
    // With up to 128 characters p stays on the object's own array, and from 129 on it points into
    // the heap block. Because p may point into the object itself, a copy would still refer to the
    // original's array.
    explicit SRefs(uint32_t n)
    {
        if (n > kLocal) {
            heap.resize(n);
            p = heap.data();
        }
    }
    static constexpr uint32_t kLocal = 128;
    STextureRef local[kLocal];
    std::vector<STextureRef> heap;
    STextureRef* p = local;
};

}  // namespace

const RTP::ZPropertyInfo ZCHAROBJ::Info = {&s_CharSpacing, &ZWINOBJ::Info, "ZCHAROBJ"};

void ZCHAROBJ::GetFontProperty(ZCHAROBJ&, ZGEOMREF&) { RTP::WriteOnlyProperty("ZCHAROBJ font"); }

void ZCHAROBJ::GetColourProperty(ZCHAROBJ&, float (&)[3]) { RTP::WriteOnlyProperty("ZCHAROBJ colour"); }

void ZCHAROBJ::SetColourProperty(ZCHAROBJ& o, const float (&rgb)[3]) { o.SetColor(rgb); }

void ZCHAROBJ::SetFontProperty(ZCHAROBJ& o, const ZGEOMREF& ref)
{
    // A reference that is 0 or names something other than a ZFONT clears the font, after which
    // Build makes no quads.
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    o.SetFont(geom && geom->IsA<ZFONT>() ? static_cast<ZFONT*>(geom) : nullptr);
}

ZCHAROBJ::ZCHAROBJ(const char* name, ZBaseGeom* record) : ZWINOBJ(name, record)
{
    // New objects go to the front, so the list runs from the newest to the oldest.
    m_pNextText = s_pFirst;
    if (s_pFirst)
        s_pFirst->m_pPrevText = this;
    s_pFirst = this;
}

ZCHAROBJ::~ZCHAROBJ()
{
    if (m_pPrevText)
        m_pPrevText->m_pNextText = m_pNextText;
    else if (s_pFirst == this)
        s_pFirst = m_pNextText;
    if (m_pNextText)
        m_pNextText->m_pPrevText = m_pPrevText;
}

void ZCHAROBJ::PostClassInit()
{
    ZWINOBJ::PostClassInit();
    const char* id = m_TextId.GetText();
    // A stored text wins over the id and is laid out as it stands, which also keeps the id.
    // Otherwise an id starting with '%' is the text itself, so "%Hello" shows Hello, and any other
    // id is looked up with an empty folder.
    if (m_Text.GetText() && m_Text.GetText()[0]) {
        CreateGeometry();
    } else if (id && id[0] == '%') {
        // SetText clears m_TextId before it reads its argument, so a pointer into the id's buffer
        // must not be passed on directly.
        const std::string literal(id + 1);
        SetText(literal.c_str());
    } else if (id && id[0]) {
        const std::string kept(id);
        SetTextId("", kept.c_str());
    }
}

int ZCHAROBJ::SetText(const char* text)
{
    if (!text)
        return 0;
    m_TextId = "";
    if (!text[0]) {
        m_Text = "";
        RemoveGeometry();
        m_nFlags |= kFlagChanged;
        return 0;
    }
    // The text is kept even when no layout is possible, for example without a font; the result is
    // still 1, and a later CreateGeometry can build it.
    m_Text = text;
    CreateGeometry();
    m_nFlags |= kFlagChanged;
    return 1;
}

int ZCHAROBJ::SetText(const char* text, uint32_t length)
{
    if (!text)
        return 0;
    size_t n = 0;
    while (n < length && text[n])
        ++n;
    // The cut falls on a character's first byte.
    if (text[n])
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    const std::string cut(text, n);
    return SetText(cut.c_str());
}

void ZCHAROBJ::SetTextId(const char* folder, const char* id)
{
    if (!id || !id[0])
        return;
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    // Without engine data the id itself is shown, as it is when the lookup finds nothing.
    const char* text = texts ? texts->GetResourceText(folder ? folder : "", id) : id;
    // The text may live in the id's own buffer; it is copied before the id changes.
    const std::string shown(text ? text : id);
    SetText(shown.c_str());
}

void ZCHAROBJ::Clear()
{
    // Unlike SetText with an empty string, this leaves m_TextId as it is.
    m_nFlags |= kFlagChanged;
    m_Text = "";
    RemoveGeometry();
}

const char* ZCHAROBJ::GetText() const
{
    const char* text = m_Text.GetText();
    return text ? text : "";
}

int ZCHAROBJ::CreateGeometry()
{
    const char* text = m_Text.GetText();
    return Build(text ? text : "", text ? std::char_traits<char>::length(text) : 0);
}

float ZCHAROBJ::GetCharPosition(int n)
{
    if (!m_pFont)
        return 0.0f;
    const char* p = GetText();
    float x = 0.0f;
    uint32_t previous = 0;
    // The position is summed from the stored text and not from the quads, so it needs a font but
    // no geometry. With advances 10 and 9 and a kerning of 2, n = 2 gives 10 - 2 + 9 = 17. An n
    // beyond the end stops at the last character, and a negative one gives 0.
    for (int i = 0; i < n; ++i) {
        const uint32_t c = GetNextUTC4Char(p);
        if (!c)
            break;
        if (previous && c != ' ')
            x -= float(m_pFont->GetKerning(previous, c));
        const SFontCharInfo* r = m_pFont->GetCharInfo(c);
        x += r ? float(r->m_iAdvance) : 0.0f;
        previous = c == ' ' ? 0 : c;
    }
    return x;
}

void ZCHAROBJ::AlignFaces(float lineWidth, uint32_t count, SSpriteArrayElementUV* elements)
{
    // kLeft overrides the other two bits, and with none of the three set the line also stays where
    // it is.
    if (!count || !(m_nAlignment & (kRight | kCentre)) || (m_nAlignment & kLeft))
        return;
    const float shift = (m_nAlignment & kRight) ? lineWidth : float(int(lineWidth) >> 1);
    for (uint32_t i = 0; i < count; ++i)
        elements[i].m_vPos[0] -= shift;
}

int ZCHAROBJ::IconArray() const
{
    // m_iIconPrim holds a primitive from the list, not a position in it, so the matching array is
    // searched for on each call.
    for (unsigned i = 0; m_iIconPrim >= 0 && m_pPrimList && i < m_nSpriteArrays; ++i) {
        if (m_pPrimList[i] == uint32_t(m_iIconPrim))
            return int(i);
    }
    return -1;
}

int ZCHAROBJ::Build(const char* text, size_t length)
{
    // The old quads go first, so every early return below leaves the object without geometry and
    // without an icon array.
    RemoveGeometry();
    m_iIconPrim = -1;
    if (!m_pFont)
        return 0;
    const char* end = text + length;
    uint32_t visible = 0;
    // A first pass counts the quads so that one block of the exact size can be allocated. It has
    // to class characters as the second pass does, or slots would stay unfilled.
    for (const char* p = text; p < end;) {
        const uint32_t c = NextChar(p);
        if (!c)
            break;
        visible += IsTexturedChar(c) ? 1 : 0;
    }
    // The element count is a 16-bit field; a longer text shows its first 65535 characters.
    if (visible > 0xFFFF)
        visible = 0xFFFF;
    if (!visible)
        return 0;
    SSpriteArrayElementUV* elements = ZPrimControlBase::AllocSpriteArrayUV(visible);
    if (!elements)
        return 0;
    SRefs refs(visible);
    m_lDrawMode = m_pFont->GetDrawMode();
    const SFontCharInfo* space = m_pFont->GetCharInfo(' ');
    // A line feed moves down by one and a half times the space's line height. Without a space
    // glyph only m_iLineSpacing separates the lines.
    const float lineHeight = space ? 1.5f * float(space->m_iLineHeight) : 0.0f;
    const int spaceAdvance = space ? space->m_iAdvance : 0;
    const bool fixed = m_iFixedAdvance >= 0;
    // At least 1, because the tab stop calculation divides by it.
    const int tab = m_iTabWidth > 0 ? m_iTabWidth : 1;
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    const uint32_t colour = prims ? prims->ColorUTOIU(m_lColor) : m_lColor;
    const uint32_t white = prims ? prims->ColorUTOIU(0xFFFFFFFFu) : 0xFFFFFFFFu;
    uint32_t iconTexture = 0;
    float penX = 0.0f, penY = 0.0f;
    uint32_t previous = 0, n = 0, lineStart = 0;
    // To the end of the text: blanks after the last glyph still widen its line.
    for (const char* p = text; p < end;) {
        const uint32_t c = NextChar(p);
        if (c == 0)
            break;
        if (c == 9) {
            // The pen goes to the next stop strictly to its right: with a width of 64, both 64 and
            // 70 lead to 128.
            penX = float(int(penX / float(tab)) * tab + tab);
            previous = 0;
        } else if (c == 10) {
            // The line's width is known only now, so its quads are shifted before the pen returns
            // to 0. An empty line has a count of 0 and is left alone.
            AlignFaces(penX, n - lineStart, elements + lineStart);
            lineStart = n;
            penX = 0.0f;
            previous = 0;
            // The sum is cut to a whole number on every line: a line height of 22.5 with no extra
            // spacing gives 22, then 44.
            penY = float(int(penY + lineHeight) + m_iLineSpacing);
        } else if (c == 13) {
            continue;
        } else if (c == 32) {
            penX += float(fixed ? m_iFixedAdvance : spaceAdvance);
            previous = 0;
        } else if (n < visible) {
            if (previous && !fixed)
                penX -= float(m_pFont->GetKerning(previous, c));
            const SFontCharInfo* r = m_pFont->GetCharInfo(c);
            SSpriteArrayElementUV& e = elements[n];
            // The index n ties the texture to its quad, so the quad can still be found if the
            // references change places.
            refs.p[n] = {r ? r->m_lTexture : 0u, n};
            ++n;
            // A character the font lacks still takes its slot, zeroed and with texture 0, so that
            // the count stays equal to visible. It does not move the pen.
            if (!r) {
                e = {};
                continue;
            }
            e.m_fWidth = float(r->m_nWidth);
            e.m_fHeight = float(r->m_nHeight);
            // Positions are quad centres: a glyph 10 wide at pen 20 with offset 1 is centred on
            // 26. Vertical values are negated because the pen counts downwards.
            e.m_vPos[0] = float(r->m_nWidth) / 2.0f + penX + float(r->m_iOffsetX);
            // In fixed pitch the glyph is centred in its cell: a pitch of 12 and an advance of 8
            // move it right by 2.
            if (fixed)
                e.m_vPos[0] += float(m_iFixedAdvance - r->m_iAdvance) / 2.0f;
            e.m_vPos[1] = -(float(r->m_nHeight) / 2.0f + penY + float(r->m_iOffsetY));
            e.m_vPos[2] = 0.0f;
            e.m_fU0 = float(r->m_iU0) / 128.0f;
            e.m_fU1 = float(r->m_iU1) / 128.0f;
            e.m_fV0 = float(r->m_iV1) / 128.0f;
            e.m_fV1 = float(r->m_iV0) / 128.0f;
            if (r->m_bOwnColour) {
                e.m_lColor = white;
                iconTexture = r->m_lTexture;
            } else {
                e.m_lColor = colour;
            }
            penX += fixed ? float(m_iFixedAdvance) : float(r->m_iAdvance + m_iExtraSpacing);
            previous = c;
        }
    }
    // The last line has no line feed to close it, so it is aligned here.
    AlignFaces(penX, n - lineStart, elements + lineStart);
    m_pElements = elements;
    m_nElements = uint16_t(visible);
    m_nSpriteArrays = uint16_t(
        CreateWinFaces(refs.p, elements, m_pPrimList, m_pSpriteArrays, visible, GetDrawMode(), this, nullptr));
    // The arrays follow the textures in ascending order, one per texture other than 0: the icon
    // texture's array is the one after those of the smaller textures.
    if (iconTexture) {
        uint32_t group = 0;
        // A texture is counted where its run begins, so equal textures must stand together in
        // refs.p by now. For textures 0, 3, 3, 5, 7 and icon texture 7, the runs of 3 and 5 give
        // group 2, the third array.
        for (uint32_t i = 0; i < visible; ++i) {
            const uint32_t t = refs.p[i].m_lTexture;
            if (t && t < iconTexture && (i == 0 || t != refs.p[i - 1].m_lTexture))
                ++group;
        }
        if (group < m_nSpriteArrays)
            m_iIconPrim = int32_t(m_pPrimList[group]);
    }
    RecalcMaxMin();
    m_nFlags |= kFlagChanged;
    return 1;
}

void ZCHAROBJ::SetColor(uint32_t word)
{
    // The top byte of word is ignored; alpha comes from m_nAlpha. With alpha 0x80, the word
    // 0x12FF0000 is stored as 0x80FF0000.
    if ((word & 0x00FFFFFFu) == (m_lColor & 0x00FFFFFFu))
        return;
    m_lColor = (word & 0x00FFFFFFu) | (uint32_t(m_nAlpha) << 24);
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    const uint32_t colour = prims ? prims->ColorUTOIU(m_lColor) : m_lColor;
    const int icons = IconArray();
    for (unsigned a = 0; m_pSpriteArrays && a < m_nSpriteArrays; ++a) {
        // Own-colour cells were built in white and must not take the text's colour.
        if (int(a) == icons)
            continue;
        for (uint32_t i = 0; i < m_pSpriteArrays[a].m_lCount; ++i)
            static_cast<SSpriteArrayElementUV*>(m_pSpriteArrays[a].m_pElements)[i].m_lColor = colour;
    }
}

void ZCHAROBJ::SetAlpha(unsigned char alpha)
{
    ZWINOBJ::SetAlpha(alpha);
    // Letters are cut out of their cells by the font texture's alpha: the text of a font that
    // draws blended stays blended at full alpha, or each letter would fill its whole cell.
    if (alpha == 255 && m_pFont && (m_pFont->GetDrawMode() & 1u) && !(GetDrawMode() & 1u))
        SetDrawMode(GetDrawMode() | 1u, -1);
    const int icons = IconArray();
    if (icons < 0)
        return;
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    // Written after the base class call, so that the icon cells end up white with the new alpha;
    // an alpha of 128 gives 0x80FFFFFF before conversion.
    const uint32_t white = (uint32_t(alpha) << 24) | 0x00FFFFFFu;
    const uint32_t word = prims ? prims->ColorUTOIU(white) : white;
    for (uint32_t i = 0; i < m_pSpriteArrays[icons].m_lCount; ++i)
        static_cast<SSpriteArrayElementUV*>(m_pSpriteArrays[icons].m_pElements)[i].m_lColor = word;
}
