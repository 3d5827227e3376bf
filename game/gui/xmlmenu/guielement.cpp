/*
 * Gives menu elements their common attributes, the operations on the window objects of a group,
 * and access to the window system. Most group operations go through ForWindowObjects with a small
 * function for each object, and accept a null group. The type byte of an object holds state bits,
 * which decide the colours it takes from a ZColorSet. Button graphics are put together here too:
 * type elements add bits to a part, and parts are collected in a graphic.
 */
#include "game/gui/xmlmenu/guielement.h"

#include "engine/foundation/utf8.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/textres.h"
#include "engine/foundation/zstring.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wingroup.h"

#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <cstring>

void IGUIElement::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIBase::readParams(attributes, elements);
    // Only sets defined earlier in the menu files are found.
    // Without a ColorSet attribute the set is "Default", which the definitions gave the element
    // when they made it a moment ago.
    const char* set = GetAttr(attributes, "ColorSet");
    // An element that already has a set keeps it when the attribute is absent. A named set
    // replaces it, and without an element registry the result is null.
    if (set || !m_pColorSet)
        m_pColorSet = elements ? elements->GetColorSet(set ? set : "Default") : nullptr;
    // The comparison is exact, and an unknown font name leaves the current font.
    if (const char* font = GetAttr(attributes, "Font")) {
        if (std::strcmp(font, "Header") == 0)
            m_eFont = FONT_Header;
        else if (std::strcmp(font, "Menu") == 0)
            m_eFont = FONT_Menu;
        else if (std::strcmp(font, "Text") == 0)
            m_eFont = FONT_Text;
    }
    ReadElementAlignment(m_eAlignment, attributes, "Alignment");
    if (const char* graphic = GetAttr(attributes, "ButtonGraphic"))
        m_pButtonGraphic = elements ? elements->GetButtonGraphic(graphic) : nullptr;
    ReadBool(m_bShadow, attributes, "Shadow");
}

// Null until both the game data and its menu elements exist. The window functions below then do
// nothing.
ZXMLGUISystem* IGUIElement::GameGUISystem()
{
    return g_pGameData && g_pGameData->m_pMenuElements ? g_pGameData->m_pMenuElements->m_pGUISystem : nullptr;
}

// "%Yes" shows "Yes" without a lookup, while "Yes" is looked up as a key. Without a resource
// collection the key itself is shown, and a null label counts as empty text. Icons are inserted
// last, so looked-up text can contain them as well.
void IGUIElement::InterfaceText(zstring& out, const char* label)
{
    const char* text = label ? label : "";
    if (text[0] == '%') {
        ++text;
    } else if (text[0]) {
        ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
        if (texts)
            text = texts->GetResourceText("AllLevels/Interface", text);
    }
    if (g_pGameData)
        g_pGameData->InsertIconsInText(out, text, false);
    else
        out = text;
}

namespace {

// Calls f for each window object in the group, from first to last. Child groups are entered only
// when recursive is set, and entries without an object are skipped. The group itself is not passed
// to f.
template <class F>
void ForWindowObjects(ZWINGROUP* group, bool recursive, F&& f)
{
    for (ZBaseGeom* r = group ? group->m_pFirstChild : nullptr; r; r = r->Next()) {
        ZGEOM* child = r->m_pGeom;
        if (!child)
            continue;
        if (child->IsA<ZWINOBJ>())
            f(static_cast<ZWINOBJ*>(child));
        else if (recursive && child->IsA<ZWINGROUP>())
            ForWindowObjects(static_cast<ZWINGROUP*>(child), true, f);
    }
}

void SetFades(ZWINOBJ* o, bool on)
{
    o->m_nFlags = on ? uint8_t(o->m_nFlags | ZWINOBJ::kFlagFades) : uint8_t(o->m_nFlags & ~ZWINOBJ::kFlagFades);
}

}  // namespace

// Walks from the last child backwards and ends at the first child group or empty entry, unlike the
// functions built on ForWindowObjects. With the children picture, group, text A, text B, only B
// and A can be coloured, and of these just the ones whose type shares a bit with stateMask.
void IGUIElement::SetColor(unsigned colour, ZWINGROUP* group, unsigned stateMask)
{
    for (ZBaseGeom* r = group ? group->m_pLastChild : nullptr; r; r = r->GetPrev()) {
        ZGEOM* child = r->m_pGeom;
        if (!child || child->IsA<ZGROUP>())
            return;
        if (child->IsA<ZWINOBJ>() && (static_cast<ZWINOBJ*>(child)->m_nType & stateMask))
            static_cast<ZWINOBJ*>(child)->SetColor(colour);
    }
}

void IGUIElement::ChangeColorSet(ZWINGROUP* group, ZColorSet* colorSet)
{
    if (!colorSet)
        return;
    // The three tests are independent, so a later match replaces an earlier colour: an object of
    // type 0x09 is given Normal and then Focus. Objects with none of the three bits keep their
    // colour, and so do frames.
    ForWindowObjects(group, false, [colorSet](ZWINOBJ* o) {
        if (o->IsA<ZFRAME>())
            return;
        if (o->m_nType & 0x01)
            o->SetColor(colorSet->GetColor(ZColorSet::COLOR_Normal));
        if (o->m_nType & 0x08)
            o->SetColor(colorSet->GetColor(ZColorSet::COLOR_Focus));
        if (o->m_nType & 0x20)
            o->SetColor(colorSet->GetColor(ZColorSet::COLOR_Disabled));
    });
}

// Gives one colour of the set to every direct window object except frames, whatever its type bits.
void IGUIElement::ChangeColor(ZWINGROUP* group, ZColorSet* colorSet, int colorIndex)
{
    if (!colorSet)
        return;
    ForWindowObjects(group, false, [colorSet, colorIndex](ZWINOBJ* o) {
        if (!o->IsA<ZFRAME>())
            o->SetColor(colorSet->GetColor(colorIndex));
    });
}

// Replaces the whole type of each object and does not add to it, so bits to be kept must be in
// stateMask. The mask is cut to one byte.
void IGUIElement::ChangeType(ZWINGROUP* group, unsigned stateMask)
{
    ForWindowObjects(group, false, [stateMask](ZWINOBJ* o) { o->SetType(static_cast<unsigned char>(stateMask)); });
}

void IGUIElement::SetAnimateAlpha(ZWINGROUP* group, bool on)
{
    ForWindowObjects(group, false, [on](ZWINOBJ* o) { SetFades(o, on); });
}

// Also reaches the objects in nested groups, which SetAnimateAlpha leaves alone.
void IGUIElement::SetAnimateAlphaRecur(ZWINGROUP* group, bool on)
{
    ForWindowObjects(group, true, [on](ZWINOBJ* o) { SetFades(o, on); });
}

// Alpha is cut to one byte, so it must lie in 0 to 255: 256 would become 0.
void IGUIElement::Fade(ZWINGROUP* group, int alpha)
{
    ForWindowObjects(group, false, [alpha](ZWINOBJ* o) { o->SetAlpha(static_cast<unsigned char>(alpha)); });
}

void IGUIElement::FadeRecur(ZWINGROUP* group, int alpha)
{
    ForWindowObjects(group, true, [alpha](ZWINOBJ* o) { o->SetAlpha(static_cast<unsigned char>(alpha)); });
}

// The spacing is stored in a signed byte, so values outside -128 to 127 do not survive. Objects
// other than line objects are ignored.
void IGUIElement::SetLineSpace(ZWINGROUP* group, int space)
{
    ForWindowObjects(group, false, [space](ZWINOBJ* o) {
        if (o->IsA<ZLINEOBJ>())
            static_cast<ZLINEOBJ*>(o)->m_iLineSpacing = static_cast<int8_t>(space);
    });
}

void IGUIElement::SetLineWidth(ZWINGROUP* group, int width)
{
    ForWindowObjects(group, false, [width](ZWINOBJ* o) {
        if (o->IsA<ZLINEOBJ>())
            static_cast<ZLINEOBJ*>(o)->SetWidth(width);
    });
}

// Counts the lines of the first line object alone, not of the whole group, and gives 0 when there
// is none.
int IGUIElement::GetNumberOfLines(ZWINGROUP* group)
{
    ZLINEOBJ* line = GetFirstLineObj(group);
    return line ? line->m_iLines : 0;
}

ZLINEOBJ* IGUIElement::GetFirstLineObj(ZWINGROUP* group)
{
    for (ZBaseGeom* r = group ? group->m_pFirstChild : nullptr; r; r = r->Next()) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZLINEOBJ>())
            return static_cast<ZLINEOBJ*>(r->m_pGeom);
    }
    return nullptr;
}

// Finds where something placed to the right of a text should start, and writes it to position,
// which must have room for three floats. With the group at x = 100, a line at 20 whose text ends
// at 80, and a gap of 10, position[0] becomes 100 + 10 + 100 = 210. A null group returns 0 and
// leaves position untouched.
float IGUIElement::GetRightPosOfTextGroup(ZWINGROUP* group, float* position, float gap)
{
    if (!group)
        return 0.0f;
    for (int i = 0; i < 3; ++i)
        position[i] = group->m_pBaseGeom->m_Pos[i];
    float right = 0.0f;
    bool any = false;
    for (ZBaseGeom* r = group->m_pFirstChild; r; r = r->Next()) {
        if (!r->m_pGeom || !r->m_pGeom->IsA<ZLINEOBJ>())
            continue;
        auto* line = static_cast<ZLINEOBJ*>(r->m_pGeom);
        const char* text = line->GetText();
        if (!text || !*text)
            continue;
        int characters = 0;
        // GetCharPosition is given a count of characters and not of bytes, so a UTF-8 letter of
        // two bytes must count once.
        for (const char* p = text; GetNextUTC4Char(p) != 0;)
            ++characters;
        const float end = r->m_Pos[0] + line->GetCharPosition(characters);
        // The first text is taken whatever its end is, so an end at a negative x is not lost
        // against the initial 0.
        if (!any || end > right)
            right = end;
        any = true;
    }
    // When no line has text, right is still 0 and the result is the group's x plus the gap.
    position[0] += gap + right;
    return position[0];
}

void ZColorSet::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIBase::readParams(attributes, elements);
    ReadColor(m_alColors[COLOR_Normal], attributes, "NormalColor");
    ReadColor(m_alColors[COLOR_Focus], attributes, "FocusColor");
    ReadColor(m_alColors[COLOR_Disabled], attributes, "DisableColor");
}

void ZButtonGraphicPartType::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIBase::readParams(attributes, elements);
    ReadType(m_lMask, attributes);
}

void ZButtonGraphicPart::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIBase::readParams(attributes, elements);
    ReadFloat(m_vSize[0], attributes, "W");
    ReadFloat(m_vSize[1], attributes, "H");
    ReadInt(m_iPriority, attributes, "Priority");
    ReadBool(m_bAnimateAlpha, attributes, "AnimateAlpha");
    ReadBool(m_bFrame, attributes, "Frame");
    // Unlike the attributes above, a missing or unknown Status is not left as it was but sets
    // CHECK_Both.
    const char* status = GetAttr(attributes, "Status");
    if (status && std::strcmp(status, "Checked") == 0)
        m_eStatus = CHECK_Checked;
    else if (status && std::strcmp(status, "Unchecked") == 0)
        m_eStatus = CHECK_Unchecked;
    else
        m_eStatus = CHECK_Both;
}

// Each Type child adds its bits, so children with the values Normal and Focus give the part a mask
// of 0x09. Children of another name or class are ignored.
void ZButtonGraphicPart::addElement(const char* elementName, ZGUIBase* child)
{
    if (child && std::strcmp(elementName, "Type") == 0)
        if (auto* type = dynamic_cast<ZButtonGraphicPartType*>(child))
            m_lMask |= type->m_lMask;
}

void ZButtonGraphic::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIBase::readParams(attributes, elements);
    ReadBool(m_bGraphicsOnly, attributes, "GraphicsOnly");
    ReadElementAlignment(m_eTextAlignment, attributes, "TextAlignment");
    ReadV2(m_vTextOffset, attributes, "TextOffset");
    ReadFloat(m_vSize[0], attributes, "W");
    ReadFloat(m_vSize[1], attributes, "H");
}

// Parts keep the order in which they are added, and those beyond kMaxParts are dropped silently.
// The class is checked as well as the element name, because the child arrives as a plain ZGUIBase.
void ZButtonGraphic::addElement(const char* elementName, ZGUIBase* child)
{
    auto* part = dynamic_cast<ZButtonGraphicPart*>(child);
    if (part && std::strcmp(elementName, "GraphicElement") == 0 && m_iParts < kMaxParts)
        m_apParts[m_iParts++] = part;
}

void IGUIElement::OpenWindow(const char* name, bool push, bool resetStack)
{
    if (ZXMLGUISystem* system = GameGUISystem())
        system->OpenWindow(name, push, resetStack);
}

void IGUIElement::CloseWindow(bool all)
{
    if (ZXMLGUISystem* system = GameGUISystem())
        system->CloseWindow(all);
}

// Returns to a window that is already on the stack instead of opening it a second time. In that
// case push and resetStack have no effect, as they are used only for opening.
void IGUIElement::RollBackIfOnStack(const char* name, bool push, bool resetStack)
{
    ZXMLGUISystem* system = GameGUISystem();
    if (!system)
        return;
    if (system->IsOnStack(name))
        system->RollBack(name, nullptr, false);
    else
        system->OpenWindow(name, push, resetStack);
}
