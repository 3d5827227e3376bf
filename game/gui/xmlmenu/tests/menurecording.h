// A recording menu factory for the menu reader's tests and fuzz target: it makes an element for
// every GuiElement type and a window for every window type, and logs, one line each, every object
// it made (after readParams, with the attributes it was given) and every child such an object
// took. tests/fixtures/menuxml.py writes the same log from the file format.
#pragma once

#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/guigroup.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/menuelements.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kvntest {

// Bytes outside 0x20-0x7E and the backslash as \xHH.
inline std::string MenuLogText(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x20 && *p <= 0x7E && *p != '\\') {
            out += char(*p);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", *p);
            out += hex;
        }
    }
    return out;
}

inline std::string MenuLogAttributes(const char** attributes)
{
    std::string out;
    for (int i = 0; attributes && attributes[i]; i += 2)
        out += " " + MenuLogText(attributes[i]) + "=" + MenuLogText(attributes[i + 1]);
    return out;
}

inline std::string MenuLogChild(ZGUIBase* child);

// What both recorded kinds share: the log, the serial, the type asked for, and the children they
// take.
template <class TBase>
class SRecorded : public TBase {
public:
    SRecorded(std::vector<std::string>* log, int serial, const char* type) : m_pLog(log), m_iSerial(serial), m_Type(type) {}
    void addElement(const char* name, ZGUIBase* child) override
    {
        m_pLog->push_back("add " + std::to_string(m_iSerial) + " " + MenuLogText(name) + " " + MenuLogChild(child));
    }
    std::string Head(const char* kind) const
    {
        return "new " + std::to_string(m_iSerial) + " " + kind + " " + MenuLogText(m_Type.c_str());
    }
    std::vector<std::string>* m_pLog;
    int m_iSerial;
    std::string m_Type;
};

class SRecordedWindow : public SRecorded<ZGUIBase> {
public:
    using SRecorded::SRecorded;
    void readParams(const char** attributes, ZMenuElements* elements) override
    {
        ZGUIBase::readParams(attributes, elements);
        m_pLog->push_back(Head("window") + MenuLogAttributes(attributes));
    }
};

class SRecordedElement : public SRecorded<IGUIElement> {
public:
    using SRecorded::SRecorded;
    void readParams(const char** attributes, ZMenuElements* elements) override
    {
        IGUIElement::readParams(attributes, elements);
        m_pLog->push_back(Head("element") + " id=" + std::to_string(m_iId) +
                          " cs=" + (m_pColorSet ? MenuLogText(m_pColorSet->GetName()) : "-") + MenuLogAttributes(attributes));
    }
};

inline std::string MenuLogChild(ZGUIBase* child)
{
    if (auto* element = dynamic_cast<SRecordedElement*>(child))
        return "#" + std::to_string(element->m_iSerial);
    if (auto* window = dynamic_cast<SRecordedWindow*>(child))
        return "#" + std::to_string(window->m_iSerial);
    if (auto* group = dynamic_cast<ZGUIGroup*>(child)) {
        std::string out = "group[";
        for (int i = 0; i < group->m_iChildren; ++i) {
            auto* kept = dynamic_cast<SRecordedElement*>(group->m_apChildren[i]);
            out += std::string(i ? "," : "") + "#" + (kept ? std::to_string(kept->m_iSerial) : "?");
        }
        return out + "]";
    }
    if (dynamic_cast<ZColorSet*>(child))
        return "colorset";
    if (dynamic_cast<ZButtonGraphic*>(child))
        return "buttongraphic";
    if (dynamic_cast<ZButtonGraphicPart*>(child))
        return "part";
    if (dynamic_cast<ZButtonGraphicPartType*>(child))
        return "parttype";
    if (dynamic_cast<ZGUIXMLReader2::ZGUITemplate*>(child))
        return "template";
    return "other";
}

class SRecordingMenuFactory : public IMenuFactoryInterface {
public:
    explicit SRecordingMenuFactory(std::vector<std::string>* log) : m_pLog(log) {}
    ZListDataInterface* GetListDataInterface(const char*) override { return nullptr; }
    ZTableDataInterface* GetTableDataInterface(const char*) override { return nullptr; }
    ZGUIBase* WindowFactory(const char* type, ZMenuElements*) override
    {
        return new SRecordedWindow(m_pLog, ++m_iSerial, type);
    }
    IGUIElement* GUIElementFactory(const char* type) override
    {
        return new SRecordedElement(m_pLog, ++m_iSerial, type);
    }
    std::vector<std::string>* m_pLog;
    int m_iSerial = 0;
};

// Menu definitions that read nothing by themselves.
class SPlainMenuElements : public ZMenuElements {
public:
    void ReadXML() override {}
};

}  // namespace kvntest
