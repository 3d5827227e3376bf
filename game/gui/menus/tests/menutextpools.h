// The widget pools a menu element takes its text lines from, as a menu scene carries them: a
// resource group with line objects and groups, and the three menu fonts (the toolkit tests'
// made-up font, 20 units a line), under a parent of the test scene.
#pragma once

#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/tests/textfontsupport.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/resourcemanager.h"

#include <vector>

namespace kvntest {

struct SMenuTextPools {
    // Makes the pools under parent (geoms of its scene) and sets the resource manager up on them.
    void Make(ZGROUP* parent, int groups = 24)
    {
        ZWINGROUP* resources = Child<ZWINGROUP>(parent, "Resources");
        ZWINGROUP* fonts = Child<ZWINGROUP>(parent, "Fonts");
        ZWINGROUP* lines = Child<ZWINGROUP>(resources, "LineObjs");
        for (int i = 0; i < 40; ++i)
            Child<ZLINEOBJ>(lines, "Line");
        ZWINGROUP* pool = Child<ZWINGROUP>(resources, "Groups");
        for (int i = 0; i < groups; ++i)
            Child<ZWINGROUP>(pool, "Group");
        for (const char* name : {"Header", "Menu", "Text"})
            m_Font.Install(Child<ZTTFONT>(fonts, name));
        m_Resources.SetupResourceGroups(resources, fonts);
    }
    // The line objects of a group (its text line and its shadow).
    static std::vector<ZLINEOBJ*> Lines(ZWINGROUP* group)
    {
        std::vector<ZLINEOBJ*> out;
        for (ZBaseGeom* r = group ? group->m_pFirstChild : nullptr; r; r = r->Next())
            if (r->m_pGeom && r->m_pGeom->IsA<ZLINEOBJ>())
                out.push_back(static_cast<ZLINEOBJ*>(r->m_pGeom));
        return out;
    }
    template <class T>
    static T* Child(ZGROUP* parent, const char* name)
    {
        return static_cast<T*>(parent->CreateGeom(name, T::kClass, false));
    }

    ZResourceManager m_Resources;
    STestFont m_Font;
};

}  // namespace kvntest
