/*
 * Creates the objects that the menu files describe, registers them by kind and finds them again by
 * name or id. ReadFiles runs the XML reader with this object as its target, and Create picks the
 * maker for an element name. Elements and windows come from the factories, asked from the newest
 * to the oldest, while colour sets, button graphics and small parts are made here. Everything made
 * ends up in the table or in m_Unregistered, and DeleteMenuElements frees both.
 */
#include "game/gui/xmlmenu/menuelements.h"

#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/guigroup.h"
#include "game/gui/xmlmenu/optionelements.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/standardfactory.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

ZMenuElements::ZMenuElements()
{
    m_apFactories[0] = new ZStandardMenuFactory();
    m_iFactories = 1;
}

ZMenuElements::~ZMenuElements()
{
    DeleteMenuElements();
    // Slot 0 is the one factory created here. Those added through AddFactory are not deleted and
    // stay with whoever made them.
    delete m_apFactories[0];
}

bool ZMenuElements::AddFactory(IMenuFactoryInterface* factory)
{
    if (!factory)
        return false;
    // The standard factory counts towards the limit of four, so three more can be added.
    if (m_iFactories == kMaxFactories) {
        SDL_Log("menu: a menu factory past the %dth is refused", kMaxFactories);
        return false;
    }
    m_apFactories[m_iFactories++] = factory;
    return true;
}

void ZMenuElements::ReadFiles(const char* const* names)
{
    if (!names)
        return;
    ZGUIXMLReader2 reader;
    char path[256];
    for (const char* const* name = names; *name; ++name) {
        // The name "Main.xml" becomes "Menu/Main.xml"; a path longer than 255 characters is cut.
        SDL_snprintf(path, sizeof path, "Menu/%s", *name);
        reader.XMLParse(path, this);
    }
}

ZGUIBase* ZMenuElements::Create(const char* elementName, const char* type)
{
    if (!elementName)
        return nullptr;
    // A GuiElement without a type falls through to CreateMisc, which does not know the name and
    // returns null. A Window without a type becomes "Standard" instead.
    if (SameText(elementName, "GuiElement") && type)
        return CreateGUIElement(type);
    if (SameText(elementName, "ColorSetDefinition"))
        return CreateColorSet();
    if (SameText(elementName, "ButtonGraphicDefinition"))
        return CreateButtonGraphic();
    if (SameText(elementName, "Window"))
        return CreateGUIWindow(type ? type : "Standard");
    return CreateMisc(elementName);
}

IGUIElement* ZMenuElements::CreateGUIElement(const char* type)
{
    // Going backwards lets a later factory replace a type that an earlier one also offers.
    for (int i = m_iFactories - 1; i >= 0; --i) {
        if (IGUIElement* element = m_apFactories[i]->GUIElementFactory(type)) {
            const int id = AddGUIBase(element, GUIBASE_Element);
            // With a full table the element keeps the id it was built with. It is still returned
            // and usable, but cannot be found by name or id.
            if (id >= 0)
                element->m_iId = id;
            // Looked up at this moment, so the "Default" set must be defined before the elements
            // that are to use it; otherwise they start with null.
            element->m_pColorSet = GetColorSet("Default");
            return element;
        }
    }
    return nullptr;
}

ZColorSet* ZMenuElements::CreateColorSet()
{
    auto* set = new ZColorSet();
    AddGUIBase(set, GUIBASE_ColorSet);
    return set;
}

ZButtonGraphic* ZMenuElements::CreateButtonGraphic()
{
    auto* graphic = new ZButtonGraphic();
    AddGUIBase(graphic, GUIBASE_ButtonGraphic);
    return graphic;
}

ZGUIBase* ZMenuElements::CreateGUIWindow(const char* type)
{
    for (int i = m_iFactories - 1; i >= 0; --i) {
        if (ZGUIBase* window = m_apFactories[i]->WindowFactory(type, this)) {
            AddGUIBase(window, GUIBASE_Window);
            return window;
        }
    }
    return nullptr;
}

ZGUIBase* ZMenuElements::CreateMisc(const char* elementName)
{
    ZGUIBase* part = nullptr;
    if (SameText(elementName, "GraphicElement"))
        part = new ZButtonGraphicPart();
    else if (SameText(elementName, "Type"))
        part = new ZButtonGraphicPartType();
    else if (SameText(elementName, "ToggleTextItem"))
        part = new ZToggleTextItem();
    else if (SameText(elementName, "Options") || SameText(elementName, "Header") ||
             SameText(elementName, "Browser") || SameText(elementName, "ItemLine") ||
             SameText(elementName, "Navigation"))
        part = new ZGUIGroup();
    // Parts are owned but get no id, and GetGUIBase does not find them, so the parent must keep
    // its own pointer.
    if (part)
        KeepUnregistered(part);
    return part;
}

// Takes ownership even when it returns -1 for a real object, so the caller must not delete it. The
// same object must not be passed twice, as it would then be deleted twice.
int ZMenuElements::AddGUIBase(ZGUIBase* object, EGUIBaseType kind)
{
    if (!object)
        return -1;
    // The kind indexes arrays of four, so a value outside the enum must not get further.
    if (kind < GUIBASE_Element || kind > GUIBASE_ButtonGraphic) {
        KeepUnregistered(object);
        return -1;
    }
    if (m_iCount == kMaxEntries) {
        KeepUnregistered(object);
        return -1;
    }
    // The three arrays are filled in step. If five objects exist and one is a window, a new window
    // goes to m_aEntries[5] and m_apKindObjects[1][1], m_aKindEntries[1][1] becomes 5, and 5 is
    // returned.
    m_aEntries[m_iCount] = SEntry{object, kind};
    m_apKindObjects[kind][m_aiKindCount[kind]] = object;
    m_aKindEntries[kind][m_aiKindCount[kind]++] = static_cast<short>(m_iCount);
    return m_iCount++;
}

void ZMenuElements::KeepUnregistered(ZGUIBase* object)
{
    if (object)
        m_Unregistered.push_back(object);
}

ZListDataInterface* ZMenuElements::GetListDataInterface(const char* name)
{
    for (int i = m_iFactories - 1; i >= 0; --i) {
        if (ZListDataInterface* data = m_apFactories[i]->GetListDataInterface(name))
            return data;
    }
    return nullptr;
}

ZTableDataInterface* ZMenuElements::GetTableDataInterface(const char* name)
{
    for (int i = m_iFactories - 1; i >= 0; --i) {
        if (ZTableDataInterface* data = m_apFactories[i]->GetTableDataInterface(name))
            return data;
    }
    return nullptr;
}

// Names are compared at look-up time, so an object is found under the name it has now, not the one
// at registration. Among equal names of a kind, the one registered first wins.
ZGUIBase* ZMenuElements::GetGUIBase(const char* name, EGUIBaseType kind)
{
    if (!name || kind < GUIBASE_Element || kind > GUIBASE_ButtonGraphic)
        return nullptr;
    ZGUIBase* const* objects = m_apKindObjects[kind];
    for (int i = 0, n = m_aiKindCount[kind]; i < n; ++i) {
        if (SameText(objects[i]->GetName(), name))
            return objects[i];
    }
    return nullptr;
}

ZColorSet* ZMenuElements::GetColorSet(const char* name)
{
    // The cast is unchecked and relies on objects being registered under the kind that matches
    // their class.
    return static_cast<ZColorSet*>(GetGUIBase(name, GUIBASE_ColorSet));
}

IGUIElement* ZMenuElements::GetGUIElement(const char* name)
{
    return static_cast<IGUIElement*>(GetGUIBase(name, GUIBASE_Element));
}

ZGUIBase* ZMenuElements::GetWindow(const char* name)
{
    return GetGUIBase(name, GUIBASE_Window);
}

ZButtonGraphic* ZMenuElements::GetButtonGraphic(const char* name)
{
    return static_cast<ZButtonGraphic*>(GetGUIBase(name, GUIBASE_ButtonGraphic));
}

ZGUIBase* ZMenuElements::GetGUIElement(int id)
{
    return id >= 0 && id < m_iCount ? m_aEntries[id].m_pObject : nullptr;
}

// Pointers and ids handed out earlier are invalid after this, and new ids start again at 0.
void ZMenuElements::DeleteMenuElements()
{
    for (int i = 0; i < m_iCount; ++i) {
        delete m_aEntries[i].m_pObject;
        m_aEntries[i] = SEntry{};
    }
    m_iCount = 0;
    // The per-kind arrays keep their old pointers; zero counts are what stops the name look-ups
    // from reaching them.
    for (int& count : m_aiKindCount)
        count = 0;
    for (ZGUIBase* object : m_Unregistered)
        delete object;
    m_Unregistered.clear();
}
