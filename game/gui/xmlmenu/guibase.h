// ZGUIBase: the base of every object a menu file defines (windows, GUI elements, colour sets,
// button graphics, their small parts and templates): a name and a position relative to the
// parent, -5000 in both coordinates when the file gives none.
#pragma once

#include <cstddef>

class ZCONTROL;
class ZMenuElements;
class ZWINGROUP;
class ZWINOBJ;

class ZGUIBase {
public:
    static constexpr int kNameSize = 64;   // 63 characters and the terminator
    static constexpr float kNoPosition = -5000.0f;

    enum ENavigation { NAVIGATION_Vertical = 0, NAVIGATION_Horizontal = 1 };

    ZGUIBase() = default;
    virtual ~ZGUIBase() = default;
    ZGUIBase(const ZGUIBase&) = default;
    ZGUIBase& operator=(const ZGUIBase&) = default;

    // Menu objects are made and freed by the hundred with every scene's menus: the memory of a
    // freed one is kept for the next of the same size class (guibasepool.cpp; main thread only).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    // Name (cut at 63 characters), X and Y.
    virtual void readParams(const char** attributes, ZMenuElements* elements);
    // The base takes no children.
    virtual void addElement(const char* elementName, ZGUIBase* child);

    const char* GetName() const { return m_szName; }
    void SetName(const char* name);

    // The extent of a window group's objects: the largest right and bottom edges; (0, 0) for null.
    static void GetSize(ZWINGROUP* group, float* size);
    // On: the first list's objects active, the second's inactive; off: the reverse. The lists
    // end at the first null or after `count` entries.
    static void SetChecked(bool on, ZWINOBJ* const* first, ZWINOBJ* const* second, int count = 8);
    // The lower control becomes the upper's neighbour downwards and the upper the lower's
    // upwards; nothing when either is null.
    static void LinkVertical(ZCONTROL* upper, ZCONTROL* lower);
    // An element alignment keyword ("Right" 0, "Left" 1, "Center" 2) from the named attribute.
    static bool ReadElementAlignment(int& alignment, const char** attributes, const char* name);
    // ORs the state bit named by the attribute Value into the mask.
    static bool ReadType(unsigned& mask, const char** attributes);
    // "Vertical" 0, "Horizontal" 1 from the attribute Navigation.
    static bool ReadNavigation(int& navigation, const char** attributes);

    char m_szName[kNameSize] = "Not_Initialized";
    float m_vPos[2] = {kNoPosition, kNoPosition};
};
