/*
 * Lets scripts count, pick, search, change and message the members of a ZLIST. The member table
 * m_pMembers may be null, so the natives that use it directly test it first.
 */
#include "engine/script/natives/zlist.h"

#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/listgroup.h"
#include "engine/script/scriptrefs.h"

REF Zlist__Getrndref(REF list)
{
    ZLIST* l = ref_cast<ZLIST>(list);
    const int count = l ? l->Script_GetCount() : 0;
    if (count <= 0 || !g_pSysInterface)
        return 0;
    // The count is above 0 here, so the remainder is defined: a draw of 17 with 5 members picks
    // index 2.
    return l->Script_GetRefNr(g_pSysInterface->Rand(__FILE__, __LINE__) % count);
}

int Zlist__Getcount(REF list)
{
    ZLIST* l = ref_cast<ZLIST>(list);
    return l ? l->Script_GetCount() : 0;
}

REF Zlist__Getref(REF list, int index)
{
    ZLIST* l = ref_cast<ZLIST>(list);
    if (!l || index < 0 || index >= l->Script_GetCount())
        return 0;
    return l->Script_GetRefNr(index);
}

int Zlist__Getindex(REF list, REF ref)
{
    ZLIST* l = ref_cast<ZLIST>(list);
    if (!l)
        return 0;
    // A missing table gives -1, whereas a REF that is no list has already given 0.
    return l->m_pMembers ? l->m_pMembers->GetIndex(ref) : -1;
}

int Zlist__Contains(REF list, REF ref)
{
    ZLIST* l = ref_cast<ZLIST>(list);
    // A REF that is no list answers 1, unlike an empty list, which answers 0.
    if (!l)
        return 1;
    return l->m_pMembers && l->m_pMembers->GetIndex(ref) >= 0 ? 1 : 0;
}

void Zlist__Add(REF list, REF ref)
{
    if (ZLIST* l = ref_cast<ZLIST>(list))
        l->AddGeom(ref);
}

void Zlist__Remove(REF list, REF ref)
{
    if (ZLIST* l = ref_cast<ZLIST>(list))
        l->RemoveGeom(ref);
}

void Zlist__Clear(REF list)
{
    ZLIST* l = ref_cast<ZLIST>(list);
    if (l && l->m_pMembers)
        l->m_pMembers->Clear();
}

void Zlist__Sendeventtolist(REF list, unsigned short id, void*)
{
    // The script's third argument is dropped; the command goes out with null data.
    if (ZLIST* l = ref_cast<ZLIST>(list))
        l->SendCommandToList(id, nullptr);
}
