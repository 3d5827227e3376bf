// ZCHAROBJ: a text line of the GUI. So far it keeps its text (given, or looked up by folder and
// id in the scene texts) and its opacity, and is drawn by the text overlay; fonts, sprite
// layout, tabs and kerning are not here yet.
#pragma once

#include "engine/foundation/rtstring.h"
#include "game/gui/toolkit/winobj.h"

class ZCHAROBJ : public ZWINOBJ {
public:
    static constexpr unsigned kClass = 0x20002D;

    ZCHAROBJ(const char* name, ZBaseGeom* record);
    ~ZCHAROBJ() override;

    KVN_GEOM_CLASS_IDENTITY()
    // Null: nothing (0). Empty: the text and the text id are cleared. Otherwise the text is
    // stored and the text id cleared; 1.
    virtual int SetText(const char* text);
    // The text of folder/id in the scene texts (the id itself when there is none); an empty id
    // changes nothing.
    virtual void SetTextId(const char* folder, const char* id);
    virtual void Clear() { SetText(""); }
    const char* GetText() const;

    // The text objects that exist, for the overlay that draws them.
    static ZCHAROBJ* First() { return s_pFirst; }
    ZCHAROBJ* NextText() const { return m_pNextText; }

    int8_t m_iLineSpacing = 0;
    ZRTString m_Text;
    ZRTString m_TextId;

private:
    static ZCHAROBJ* s_pFirst;
    ZCHAROBJ* m_pNextText = nullptr;
    ZCHAROBJ* m_pPrevText = nullptr;
};
