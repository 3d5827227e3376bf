// The level controls of the missions by name: each level's class registers under its full name
// ("ZBoxPrimitive_LevelControlM03") and its short name ("LevelControlM03"), and a scene's level
// control is made from either. Not created by the routine factory yet: the level control is
// not a routine class, so the registry makes it on the game heap.
#pragma once

class ZTK3LevelControl;

struct ZLevelControlClass {
    const char* m_pName;
    ZTK3LevelControl* (*m_pfnCreate)();
    const ZLevelControlClass* m_pNext;
};

// Links the record in front of the list unless its name is there.
void LevelControlRegister(ZLevelControlClass& record);
// The class of a name (case-sensitive), or null.
const ZLevelControlClass* LevelControlFind(const char* name);
// A new level control of the class that the name registered, or null.
ZTK3LevelControl* LevelControlCreate(const char* name);

template <class T>
struct ZLevelControlRegistration {
    ZLevelControlRegistration(const char* fullName, const char* shortName)
        : m_Full{fullName, &Create, nullptr}, m_Short{shortName, &Create, nullptr}
    {
        LevelControlRegister(m_Full);
        LevelControlRegister(m_Short);
    }
    static ZTK3LevelControl* Create() { return new T; }
    ZLevelControlClass m_Full;
    ZLevelControlClass m_Short;
};
