/*
 * Keeps the level control classes in a linked list threaded through the caller's own records,
 * which must therefore outlive it, and creates a control by exact, case-sensitive name.
 */
#include "game/campaign/tk3levelcontrolregistry.h"

#include <cstring>

namespace {

const ZLevelControlClass*& LevelControlHead()
{
    // Being local to the function, the head is initialised on first use, so records may register
    // during static initialisation.
    static const ZLevelControlClass* head = nullptr;
    return head;
}

}  // namespace

void LevelControlRegister(ZLevelControlClass& record)
{
    // The first record of a name wins; a later duplicate is ignored.
    if (!record.m_pName || LevelControlFind(record.m_pName))
        return;
    record.m_pNext = LevelControlHead();
    LevelControlHead() = &record;
}

const ZLevelControlClass* LevelControlFind(const char* name)
{
    if (!name)
        return nullptr;
    for (const ZLevelControlClass* c = LevelControlHead(); c; c = c->m_pNext)
        if (std::strcmp(c->m_pName, name) == 0)
            return c;
    return nullptr;
}

ZTK3LevelControl* LevelControlCreate(const char* name)
{
    const ZLevelControlClass* c = LevelControlFind(name);
    return c ? c->m_pfnCreate() : nullptr;
}
