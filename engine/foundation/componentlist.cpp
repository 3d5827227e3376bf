/*
 * Keeps the registered component records in a linked list and creates or destroys one group of
 * them at a time. Records add themselves on construction; CreateComponents sorts the whole list,
 * builds the group's components from front to back, and then hands shared instances to records
 * that repeat a name. DestroyComponents walks the order left by the last sort backwards. The lists
 * used while sorting share the one m_pNext link, so a record can stand in only one of them at a
 * time.
 */
#include "engine/foundation/componentlist.h"

#include "engine/foundation/fataltrap.h"

#include <SDL3/SDL_log.h>

#include <cctype>

namespace {

bool IsIdChar(char c)
{
    // The cast matters because isalnum is undefined for negative values other than EOF, which a
    // plain char may hold.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Moves `p` to the start of the next word and returns it, or null at the end of the text.
const char* NextWord(const char*& p)
{
    while (*p && !IsIdChar(*p))
        ++p;
    if (!*p)
        return nullptr;
    // The word points into the caller's text and is not terminated there, so it has to be compared
    // with CompareIds rather than strcmp.
    const char* word = p;
    while (IsIdChar(*p))
        ++p;
    return word;
}

}  // namespace

void ZComponentManagerBase::Add(ZComponentBase* component)
{
    component->m_pPrev = nullptr;
    component->m_pNext = m_pHead;
    if (m_pHead)
        m_pHead->m_pPrev = component;
    else
        m_pTail = component;
    m_pHead = component;
}

ZComponentProducerData::ZComponentProducerData(const char* name, uint16_t group, ZComponentCreateFn create,
                                               ZComponentDestroyFn destroy, ZComponentSetInstanceFn setInstance,
                                               const char* description, ZComponentGlobalList* list)
    : m_pName(name), m_iGroup(group), m_ppComponent(&m_pComponent), m_pfnCreate(create), m_pfnDestroy(destroy),
      m_pfnSetInstance(setInstance)
{
    // m_ppComponent already points at the record's own slot here; the Add that follows may
    // redirect it to the slot of an earlier record with the same name.
    if (description)
        ReadDescription(description);
    (list ? *list : ZComponentGlobalList::Instance()).Add(this);
}

void ZComponentProducerData::ReadDescription(const char* description)
{
    const char* p = description;
    const char* word = NextWord(p);
    if (!word)
        return;
    // Names must be separated by white space: NextWord would step over a comma, but CompareIds
    // rejects a name that is followed by one. A text that starts with another word adds no
    // dependency.
    if (CompareIds(word, "depends")) {
        m_eKind = eKindComponent;
        while ((word = NextWord(p)) != nullptr)
            AddDependency(word);
    } else if (CompareIds(word, "parent")) {
        m_eKind = eKindChild;
        if ((word = NextWord(p)) != nullptr)
            SetParent(word);
    }
}

void ZComponentProducerData::AddDependency(const char* name)
{
    // ZComponentRegistration adds the group manager after the description is read, so an ordinary
    // component can name at most four dependencies of its own.
    if (m_nDependencies >= kMaxDependencies)
        ZFatalTrap("components: %s names more than %d dependencies", m_pName, kMaxDependencies);
    m_pDependencies[m_nDependencies++] = name;
}

void ZComponentProducerData::SetParent(const char* name)
{
    // The parent must be the first entry, because GetParent reads index 0.
    AddDependency(name);
}

ZComponentBase* ZComponentProducerData::Create()
{
    // Set before the outcome is known; CreateComponents clears it again when the result is null.
    // Storing the component is also left to the caller.
    m_bCreated = true;
    return m_pfnCreate ? m_pfnCreate() : nullptr;
}

void ZComponentProducerData::SetInstance()
{
    // Reads through m_ppComponent, so an alias passes on the component held by the record it
    // shares with.
    if (m_pfnSetInstance)
        m_pfnSetInstance(*m_ppComponent);
    m_bCreated = true;
}

void ZComponentProducerData::Destroy(ZComponentBase* component)
{
    if (m_pfnDestroy)
        m_pfnDestroy(component);
    m_bCreated = false;
}

bool ZComponentProducerData::CompareIds(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    while (IsIdChar(*a) && IsIdChar(*b)) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
        ++a;
        ++b;
    }
    // Both runs must end together: "Alpha Beta" matches "alpha", but "Alpha2" does not match
    // "Alpha". A name such as "a_b" does not even match itself, since the comparison stops at the
    // underscore.
    return (*a == '\0' || IsBlank(*a)) && (*b == '\0' || IsBlank(*b));
}

ZComponentGlobalList& ZComponentGlobalList::Instance()
{
    // Built on first use, so records constructed during static initialisation find the list ready
    // whichever source file runs first.
    static ZComponentGlobalList s_List;
    return s_List;
}

void ZComponentGlobalList::Add(ZComponentProducerData* record)
{
    // The search must come before linking, or the record would find itself. Copying the other
    // record's m_ppComponent means a third record of the same name also points straight at the
    // first one's slot.
    if (ZComponentProducerData* same = Find(record->m_pName))
        record->SetComponentPointer(same);
    record->m_pNext = m_pHead;
    m_pHead = record;
}

ZComponentProducerData* ZComponentGlobalList::FindId(ZComponentProducerData* link, const char* name)
{
    for (ZComponentProducerData* r = link; r; r = r->m_pNext)
        if (ZComponentProducerData::CompareIds(r->m_pName, name))
            return r;
    return nullptr;
}

namespace {

void Unlink(ZComponentProducerData*& list, ZComponentProducerData* record)
{
    // Walking the links instead of the records lets the head be removed like any other entry.
    for (ZComponentProducerData** link = &list; *link; link = &(*link)->m_pNext) {
        if (*link == record) {
            *link = record->m_pNext;
            record->m_pNext = nullptr;
            return;
        }
    }
}

ZComponentProducerData* FindIn(ZComponentProducerData* list, const char* name)
{
    for (ZComponentProducerData* r = list; r; r = r->m_pNext)
        if (ZComponentProducerData::CompareIds(r->m_pName, name))
            return r;
    return nullptr;
}

}  // namespace

void ZComponentGlobalList::Visit(ZComponentProducerData* record, ZComponentProducerData*& list,
                                 ZComponentProducerData*& out)
{
    // Taking the record out before following its dependencies ends cycles: if A and B depend on
    // each other and A is visited first, B no longer finds A, so B is placed before A.
    Unlink(list, record);
    for (int i = 0; i < record->m_nDependencies; ++i) {
        const char* dep = record->m_pDependencies[i];
        // The record has already left the list, so this matters only when another record shares
        // its name.
        if (ZComponentProducerData::CompareIds(dep, record->m_pName))
            continue;
        // A dependency that is not found has either been placed already or is not registered; both
        // are passed over silently.
        if (ZComponentProducerData* found = FindIn(list, dep))
            Visit(found, list, out);
    }
    record->m_pNext = out;  // push
    out = record;
}

ZComponentProducerData* ZComponentGlobalList::RemoveChildComponents(ZComponentProducerData*& list)
{
    ZComponentProducerData* children = nullptr;
    // Appending through tail keeps the children in list order, which InsertChildComponents relies
    // on to keep siblings in sequence.
    ZComponentProducerData** tail = &children;
    ZComponentProducerData** link = &list;
    while (*link) {
        ZComponentProducerData* r = *link;
        if (r->m_eKind == ZComponentProducerData::eKindChild) {
            *link = r->m_pNext;
            r->m_pNext = nullptr;
            *tail = r;
            tail = &r->m_pNext;
        } else {
            link = &r->m_pNext;
        }
    }
    return children;
}

void ZComponentGlobalList::InsertChildComponents(ZComponentProducerData* list, ZComponentProducerData* children)
{
    while (children) {
        ZComponentProducerData* child = children;
        children = children->m_pNext;
        child->m_pNext = nullptr;
        // A parent that is itself a child is found only if it was inserted earlier in this loop.
        ZComponentProducerData* parent = FindIn(list, child->GetParent());
        if (!parent)
            continue;  // left out: its parent is not registered
        // Steps past siblings already inserted, so parent P with children c1 and c2 becomes P, c1,
        // c2 instead of P, c2, c1.
        ZComponentProducerData* pos = parent;
        while (pos->m_pNext && pos->m_pNext->m_eKind == ZComponentProducerData::eKindChild &&
               ZComponentProducerData::CompareIds(pos->m_pNext->GetParent(), parent->m_pName))
            pos = pos->m_pNext;
        child->m_pNext = pos->m_pNext;
        pos->m_pNext = child;
    }
}

void ZComponentGlobalList::SortDependencies()
{
    ZComponentProducerData* list = m_pHead;
    ZComponentProducerData* children = RemoveChildComponents(list);
    ZComponentProducerData* out = nullptr;
    // Visit unlinks at least the head each time, so the loop ends. If A depends on B, B is pushed
    // before A, and the reversal below yields B, A.
    while (list)
        Visit(list, list, out);
    // The stack holds the records last-pushed first; reversed, every record follows its
    // dependencies.
    ZComponentProducerData* sorted = nullptr;
    while (out) {
        ZComponentProducerData* r = out;
        out = out->m_pNext;
        r->m_pNext = sorted;
        sorted = r;
    }
    InsertChildComponents(sorted, children);
    // A child dropped for want of a parent is gone from the list for later sorts too, so its
    // parent must be registered before the first sort.
    m_pHead = sorted;
}

void ZComponentGlobalList::CreateComponents(int group)
{
    if (group != 0 && group != 1)
        ZFatalTrap("components: no group %d", group);
    SortDependencies();
    // Counted on each call, even when everything already exists; the loop then creates only what
    // is missing.
    ++m_lCreateCount[group];
    for (Iterator it(m_pHead, group); it; ++it) {
        ZComponentProducerData* r = *it;
        if (r->m_bCreated || r->IsAlias())
            continue;
        ZComponentBase* component = r->Create();
        // Stored before initialisation, so the shared slot is filled by the time
        // InitializeComponent runs. The manager was created earlier as a dependency, which lets
        // the component join its list.
        r->SetComponent(component);
        if (!component) {
            // With the flag cleared, destruction skips this record and a later CreateComponents
            // tries it again.
            r->m_bCreated = false;
            SDL_Log("components: cannot create %s", r->m_pName);
            continue;
        }
        component->InitializeComponent();
    }
    // Records that share an instance with an earlier registration of their name get it once
    // it exists.
    for (Iterator it(m_pHead, group); it; ++it) {
        ZComponentProducerData* r = *it;
        if (!r->m_bCreated && r->IsAlias())
            r->SetInstance();
    }
}

void ZComponentGlobalList::DestroyReverse(ZComponentProducerData* first, ZComponentProducerData* end, int group)
{
    if (!first || first == end)
        return;
    // Recursing first destroys the later records before this one, so a component goes before those
    // it depends on. The group check comes afterwards because records further on may still belong
    // to the group.
    DestroyReverse(first->m_pNext, end, group);
    if (first->m_iGroup != group || !first->m_bCreated)
        return;
    if (first->IsAlias()) {
        // The instance belongs to the record it aliases; only this record's pointer goes.
        if (first->m_pfnSetInstance)
            first->m_pfnSetInstance(nullptr);
        first->m_bCreated = false;
        return;
    }
    first->Destroy(*first->m_ppComponent);
    // Empties the slot that aliases read through, so they cannot pick up the destroyed component.
    first->SetComponent(nullptr);
}

void ZComponentGlobalList::DestroyComponents(int group)
{
    if (group != 0 && group != 1)
        ZFatalTrap("components: no group %d", group);
    if (m_lCreateCount[group] <= 0)
        return;  // nothing of the group was created
    // After two creates, the first destroy only lowers the count from 2 to 1; the second finds 1
    // and goes on to destroy the group.
    if (m_lCreateCount[group]-- != 1)
        return;
    DestroyReverse(m_pHead, nullptr, group);
}
