// ZMenuElements: the one table of everything the menu files define (GUI elements, windows,
// colour sets, button graphics; an object's index is its id) and the menu factories that turn an
// element name and its Type into an object. The table owns what it holds; it also owns the
// small parts it made for a parent and the objects it made while full, so that each object made
// is released exactly once, whoever took it.
#pragma once

#include <vector>

class IGUIElement;
class ZButtonGraphic;
class ZColorSet;
class ZGUIBase;
class ZListDataInterface;
class ZMenuElements;
class ZTableDataInterface;
class ZDefaultOptions;
class ZXMLGUISystem;

class IMenuFactoryInterface {
public:
    virtual ~IMenuFactoryInterface() = default;
    virtual ZListDataInterface* GetListDataInterface(const char* name) = 0;
    virtual ZTableDataInterface* GetTableDataInterface(const char* name) = 0;
    // A new window of that type, or null.
    virtual ZGUIBase* WindowFactory(const char* type, ZMenuElements* elements) = 0;
    // A new GUI element of that type, or null.
    virtual IGUIElement* GUIElementFactory(const char* type) = 0;
};

class ZMenuElements {
public:
    enum EGUIBaseType { GUIBASE_Element = 0, GUIBASE_Window = 1, GUIBASE_ColorSet = 2, GUIBASE_ButtonGraphic = 3 };
    static constexpr int kMaxEntries = 1024;
    static constexpr int kMaxFactories = 4;
    // Menu files above this size are refused.
    static constexpr int kMaxFileSize = 8 << 20;

    // Creates the standard factory and puts it first.
    ZMenuElements();
    virtual ~ZMenuElements();
    ZMenuElements(const ZMenuElements&) = delete;
    ZMenuElements& operator=(const ZMenuElements&) = delete;

    virtual void Init() {}
    // Reads the menu files of the current scene.
    virtual void ReadXML() = 0;
    virtual void WindowClosed(const char*) {}
    virtual ZDefaultOptions* GetOptionsInterface() { return nullptr; }
    virtual int GetActivatedBy(int) { return 0; }

    // Appends a factory (asked before the earlier ones); false, with a log line, past four.
    bool AddFactory(IMenuFactoryInterface* factory);
    // Reads each named file of the folder Menu, in order, with one reader; the list ends with null.
    void ReadFiles(const char* const* names);

    // The element factory of the reader: an object for the element name and its Type, or null.
    ZGUIBase* Create(const char* elementName, const char* type);
    IGUIElement* CreateGUIElement(const char* type);
    ZColorSet* CreateColorSet();
    ZButtonGraphic* CreateButtonGraphic();
    ZGUIBase* CreateGUIWindow(const char* type);
    // The small parts (GraphicElement, Type, ToggleTextItem and the group names), kept for their
    // parent.
    ZGUIBase* CreateMisc(const char* elementName);
    // Registers an object made elsewhere: its index, or -1 for null or a full table (the table
    // then still owns the object).
    int AddGUIBase(ZGUIBase* object, EGUIBaseType kind);
    // Takes an object that the table releases with its definitions but does not register.
    void KeepUnregistered(ZGUIBase* object);

    ZListDataInterface* GetListDataInterface(const char* name);
    ZTableDataInterface* GetTableDataInterface(const char* name);
    ZColorSet* GetColorSet(const char* name);
    IGUIElement* GetGUIElement(const char* name);
    ZGUIBase* GetWindow(const char* name);
    ZButtonGraphic* GetButtonGraphic(const char* name);
    ZGUIBase* GetGUIBase(const char* name, EGUIBaseType kind);
    // The entry at that index when it is below the count, whatever its kind.
    ZGUIBase* GetGUIElement(int id);
    int Count() const { return m_iCount; }
    EGUIBaseType KindAt(int id) const { return m_aEntries[id].m_eKind; }
    int FactoryCount() const { return m_iFactories; }

    // Releases every object the table holds and empties it; the factories stay.
    void DeleteMenuElements();

    // The GUI system that runs these menus; windows and elements reach it here.
    ZXMLGUISystem* m_pGUISystem = nullptr;

private:
    struct SEntry {
        ZGUIBase* m_pObject;
        EGUIBaseType m_eKind;
    };

    SEntry m_aEntries[kMaxEntries] = {};
    int m_iCount = 0;
    // The indices of each kind's entries in table order, so that a look-up by name walks only
    // the entries of its kind.
    short m_aKindEntries[4][kMaxEntries] = {};
    // The same entries' objects, which the look-ups by name walk.
    ZGUIBase* m_apKindObjects[4][kMaxEntries] = {};
    int m_aiKindCount[4] = {};
    IMenuFactoryInterface* m_apFactories[kMaxFactories] = {};
    int m_iFactories = 0;
    std::vector<ZGUIBase*> m_Unregistered;
};
