// Fonts: scene geoms that are never drawn; they carry a bitmap font (character cells on texture
// pages) and answer the text objects' look-ups. ZFONT is the interface, ZTTFONT reads a font
// data block held by the renderer as a prim, ZKerningFont shifts every kerning amount.
#pragma once

#include "game/gui/toolkit/fontblock.h"
#include "game/gui/toolkit/winobj.h"

class ZFONT : public ZWINOBJ {
public:
    static constexpr unsigned kClass = 0x20002F;

    using ZWINOBJ::ZWINOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    virtual uint32_t GetNumTextures() = 0;
    virtual const SFontCharInfo* GetCharInfo(uint32_t code) = 0;
    virtual uint32_t GetMaxHeight() = 0;
    virtual bool ContainsChar(uint32_t code) = 0;
    // The amount the text layouts take off the pen between the two characters.
    virtual int32_t GetKerning(uint32_t first, uint32_t second) = 0;
};

class ZTTFONT : public ZFONT {
public:
    static constexpr unsigned kClass = 0x20003A;

    using ZFONT::ZFONT;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    uint32_t GetNumTextures() override { return m_Variant.m_lPages; }
    // The record of the code; else a pad glyph of the PC installation; else the space's; else
    // the first (null without a variant).
    const SFontCharInfo* GetCharInfo(uint32_t code) override;
    uint32_t GetMaxHeight() override { return m_Variant.m_lMaxHeight; }
    bool ContainsChar(uint32_t code) override { return GetCharInfo(code) != nullptr; }
    int32_t GetKerning(uint32_t first, uint32_t second) override;

    // The font data prim; a damaged block leaves the font without a variant (one line).
    void SetDataHandle(uint32_t handle);
    void GetDataHandle(uint32_t& handle) const { handle = m_lDataHandle; }
    // The same from a block in hand, for the screen width given.
    void SetFontData(const void* block, uint32_t size, unsigned screenWidth);
    bool HasVariant() const { return m_Variant.m_pChars != nullptr; }

    static void GetDataHandleProperty(ZTTFONT& o, uint32_t& value) { o.GetDataHandle(value); }
    static void SetDataHandleProperty(ZTTFONT& o, const uint32_t& value) { o.SetDataHandle(value); }

    uint32_t m_lDataHandle = 0;
    SFontVariant m_Variant;

    static const RTP::ZPropertyInfo Info;
};

class ZKerningFont : public ZTTFONT {
public:
    static constexpr unsigned kClass = 0x20004C;

    using ZTTFONT::ZTTFONT;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int32_t GetKerning(uint32_t first, uint32_t second) override
    {
        return ZTTFONT::GetKerning(first, second) - m_iAdjustment;
    }

    int32_t m_iAdjustment = 0;

    static const RTP::ZPropertyInfo Info;
};

// The look-up of GetCharInfo over a variant: the record, a PC pad glyph, the space, the first.
const SFontCharInfo* FontCharInfo(const SFontVariant& variant, uint32_t code);
