/*
 * Registers the font classes and answers look-ups for a character's record or a pair's kerning
 * from one variant of a font data block. A handle leads to the renderer's block, the screen width
 * chooses the variant, and m_Variant then points into that block. No records are copied, so the
 * block has to stay in place as long as the font is used.
 */
#include "game/gui/toolkit/font.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/primhandles.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "host/pcdata/pcpad.h"

namespace {

// ZFONT has pure virtual methods and cannot be instantiated, so its class entry creates null.
ZGEOM* FontCreateNothing(ZGEOMCLASSINFO&) { return nullptr; }

}  // namespace

unsigned ZFONT::m_Id = 0;
unsigned ZFONT::m_Mask = 0;
ZGEOMCLASSINFO ZFONT::m_OldClassInfo("ZFONT", sizeof(ZFONT), ZFONT::kClass, "ZWINOBJ", &ZFONT::m_Id,
                                     &ZFONT::m_Mask, FontCreateNothing);
KVN_GEOM_CLASS_DEFINE(ZTTFONT, ZTTFONT::kClass, "ZFONT")
KVN_GEOM_CLASS_DEFINE(ZKerningFont, ZKerningFont::kClass, "ZTTFONT")

namespace {

const bool s_bFontsRegistered =
    ZRegisterGeomClass<ZFONT>() && ZRegisterGeomClass<ZTTFONT>() && ZRegisterGeomClass<ZKerningFont>();

const RTP::ZPropertyBase s_FontHandle = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                         RTP::kAccessor<ZTTFONT::GetDataHandleProperty, ZTTFONT::SetDataHandleProperty>};
const RTP::ZPropertyBase s_FontAdjustment = {nullptr, nullptr, RTP::kSceneStream,
                                             RTP::kMember<&ZKerningFont::m_iAdjustment>};

}  // namespace

const RTP::ZPropertyInfo ZTTFONT::Info = {&s_FontHandle, &ZWINOBJ::Info, "ZTTFONT"};
const RTP::ZPropertyInfo ZKerningFont::Info = {&s_FontAdjustment, &ZTTFONT::Info, "ZKerningFont"};

const SFontCharInfo* FontCharInfo(const SFontVariant& variant, uint32_t code)
{
    if (!variant.m_pChars)
        return nullptr;
    if (const SFontCharInfo* found = FontBlockFindChar(variant, code))
        return found;
    // A pad glyph comes before the space, and a variant with at least one record ends up with an
    // answer for every code.
    if (const void* glyph = PcPadGlyph(code))
        return static_cast<const SFontCharInfo*>(glyph);
    if (const SFontCharInfo* space = FontBlockFindChar(variant, ' '))
        return space;
    return variant.m_lChars ? &variant.m_pChars[0] : nullptr;
}

void ZTTFONT::ClassInit()
{
    ZWINOBJ::ClassInit();
    Hide(true);
}

const SFontCharInfo* ZTTFONT::GetCharInfo(uint32_t code) { return FontCharInfo(m_Variant, code); }

int32_t ZTTFONT::GetKerning(uint32_t first, uint32_t second)
{
    return m_Variant.m_pKerning ? FontBlockKerning(m_Variant, first, second) : 0;
}

void ZTTFONT::SetFontData(const void* block, uint32_t size, unsigned screenWidth)
{
    if (!FontBlockVariant(block, size, screenWidth, &m_Variant))
        m_Variant = SFontVariant{};
}

void ZTTFONT::SetDataHandle(uint32_t handle)
{
    m_lDataHandle = handle;
    // Cleared first, so that a zero handle or a missing block leaves no pointers into the old one.
    m_Variant = SFontVariant{};
    uint32_t size = 0;
    const unsigned char* block = handle ? PrimBlock(handle, &size) : nullptr;
    if (!block)
        return;
    // Without the system interface the width counts as 512, which asks for the variant tagged 0.8.
    SetFontData(block, size, g_pSysInterface ? g_pSysInterface->m_alScreenSize[0] : 512);
}
