#include "game/gui/xmlmenu/guielement.h"

#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"

#include <cstring>

void IGUIElement::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIBase::readParams(attributes, elements);
    // Only sets defined earlier in the menu files are found.
    const char* set = GetAttr(attributes, "ColorSet");
    m_pColorSet = elements ? elements->GetColorSet(set ? set : "Default") : nullptr;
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
    const char* status = GetAttr(attributes, "Status");
    if (status && std::strcmp(status, "Checked") == 0)
        m_eStatus = CHECK_Checked;
    else if (status && std::strcmp(status, "Unchecked") == 0)
        m_eStatus = CHECK_Unchecked;
    else
        m_eStatus = CHECK_Both;
}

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

void ZButtonGraphic::addElement(const char* elementName, ZGUIBase* child)
{
    auto* part = dynamic_cast<ZButtonGraphicPart*>(child);
    if (part && std::strcmp(elementName, "GraphicElement") == 0 && m_iParts < kMaxParts)
        m_apParts[m_iParts++] = part;
}
