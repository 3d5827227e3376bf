// ZCHAROBJ: a text of the GUI. It lays its UTF-8 text out with a font into one quad per visible
// character (tab stops, line feeds, kerning, fixed pitch, left, right and centred lines) and
// keeps the quads in one sprite array per texture page; icon cells keep their own colours. The
// text is given, or looked up by folder and id in the scene texts. The text overlay of the movie
// screen draws the same objects from their text.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/scene/zgeomref.h"
#include "game/gui/toolkit/winobj.h"

class ZFONT;

class ZCHAROBJ : public ZWINOBJ {
public:
    static constexpr unsigned kClass = 0x20002D;

    ZCHAROBJ(const char* name, ZBaseGeom* record);
    ~ZCHAROBJ() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostClassInit() override;
    void SetColor(uint32_t word) override;
    using ZWINOBJ::SetColor;
    void SetAlpha(unsigned char alpha) override;

    // Lays the text out with the font: 1, or 0 without a font or visible characters (or when
    // the element block cannot be had).
    virtual int CreateGeometry();
    virtual void SetFont(ZFONT* font) { m_pFont = font; }
    // Null: nothing (0). Empty: the geometry, the text and the text id go. Otherwise the text is
    // stored, the text id cleared and the text laid out; 1.
    virtual int SetText(const char* text);
    // SetText of the first length bytes of text (cut on a character's first byte).
    virtual int SetText(const char* text, uint32_t length);
    // The text of folder/id in the scene texts (the id itself when there is none); an empty id
    // changes nothing.
    virtual void SetTextId(const char* folder, const char* id);
    virtual void Clear();
    // The pen x after the first n characters (advances less kerning; a space resets the pair).
    virtual float GetCharPosition(int n);
    // Moves the count elements of a finished line left by its width (right alignment) or half
    // of it (centre).
    void AlignFaces(float lineWidth, uint32_t count, SSpriteArrayElementUV* elements);
    static bool IsTexturedChar(uint32_t code) { return code != 9 && code != 10 && code != 13 && code != 32; }
    const char* GetText() const;
    ZFONT* GetFont() const { return m_pFont; }

    // The text objects that exist, for the overlay that draws them.
    static ZCHAROBJ* First() { return s_pFirst; }
    // Forgets the list: the text objects of an ended engine run are gone with its memory.
    static void StaticReset() { s_pFirst = nullptr; }
    ZCHAROBJ* NextText() const { return m_pNextText; }

    static void GetFontProperty(ZCHAROBJ&, ZGEOMREF&);
    static void SetFontProperty(ZCHAROBJ& o, const ZGEOMREF& ref);
    static void GetColourProperty(ZCHAROBJ&, float (&)[3]);
    static void SetColourProperty(ZCHAROBJ& o, const float (&rgb)[3]);

    int8_t m_iLineSpacing = 0;
    int32_t m_iIconPrim = -1;
    ZRTString m_Text;
    ZRTString m_TextId;
    ZFONT* m_pFont = nullptr;
    int8_t m_iTabWidth = 64;
    int8_t m_iFixedAdvance = -1;
    int8_t m_iExtraSpacing = 0;

    static const RTP::ZPropertyInfo Info;

protected:
    // The index of the sprite array made for own-colour cells, or -1.
    int IconArray() const;
    // Builds the quads of the first length bytes of text.
    int Build(const char* text, size_t length);

private:
    static ZCHAROBJ* s_pFirst;
    ZCHAROBJ* m_pNextText = nullptr;
    ZCHAROBJ* m_pPrevText = nullptr;
};

// A text object under its own class name, with nothing of its own.
class ZExtCharObj : public ZCHAROBJ {
public:
    static constexpr unsigned kClass = 0x200039;

    using ZCHAROBJ::ZCHAROBJ;

    KVN_GEOM_CLASS_IDENTITY()
};
