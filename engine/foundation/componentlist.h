// Registration of components and their creation by group in dependency order.
//
// Every component registers one ZComponentProducerData record during static initialisation
// (through ZComponentRegistration). CreateComponents(group) sorts all records so that each one
// stands after the records it depends on, then creates the group's components in that order;
// DestroyComponents(group) destroys them in the reverse order once every create of the group
// has been matched by a destroy.
#pragma once

#include "engine/foundation/component.h"

#include <cstdint>

class ZComponentGlobalList;

class ZComponentProducerData {
public:
    enum EKind : uint8_t { eKindComponent = 1, eKindChild = 2 };
    static constexpr int kMaxDependencies = 5;

    // Fills the record and adds it to `list` (the global list when null). The description is
    // empty, "depends <name> <name> ..." or "parent <name>"; its words stay referenced.
    ZComponentProducerData(const char* name, uint16_t group, ZComponentCreateFn create,
                           ZComponentDestroyFn destroy, ZComponentSetInstanceFn setInstance,
                           const char* description, ZComponentGlobalList* list = nullptr);

    void AddDependency(const char* name);
    void SetParent(const char* name);
    const char* GetDependency(int i) const { return (i >= 0 && i < m_nDependencies) ? m_pDependencies[i] : nullptr; }
    const char* GetParent() const { return GetDependency(0); }

    ZComponentBase* Create();
    void SetInstance();
    void Destroy(ZComponentBase* component);
    void SetComponent(ZComponentBase* component) { m_pComponent = component; }
    void SetComponentPointer(ZComponentProducerData* other) { m_ppComponent = other->m_ppComponent; }
    bool IsAlias() const { return m_ppComponent != &m_pComponent; }

    // Names are runs of letters and digits, equal when the runs match ignoring case and both
    // are followed by the end of the text or white space.
    static bool CompareIds(const char* a, const char* b);

    const char* m_pName;
    uint16_t m_iGroup;
    uint8_t m_eKind = eKindComponent;
    uint8_t m_nDependencies = 0;
    const char* m_pDependencies[kMaxDependencies] = {};
    bool m_bCreated = false;
    ZComponentBase* m_pComponent = nullptr;
    ZComponentBase** m_ppComponent;
    ZComponentProducerData* m_pNext = nullptr;
    ZComponentCreateFn m_pfnCreate;
    ZComponentDestroyFn m_pfnDestroy;
    ZComponentSetInstanceFn m_pfnSetInstance;

private:
    void ReadDescription(const char* description);
};

class ZComponentGlobalList {
public:
    ZComponentGlobalList() = default;
    ZComponentGlobalList(const ZComponentGlobalList&) = delete;
    ZComponentGlobalList& operator=(const ZComponentGlobalList&) = delete;

    static ZComponentGlobalList& Instance();

    void Add(ZComponentProducerData* record);
    ZComponentProducerData* Find(const char* name) { return FindId(m_pHead, name); }
    ZComponentProducerData* FindId(ZComponentProducerData* link, const char* name);

    void SortDependencies();
    void CreateComponents(int group);
    void DestroyComponents(int group);
    // Destroys the records of `group` from `first` up to (not including) `end`, last first.
    void DestroyReverse(ZComponentProducerData* first, ZComponentProducerData* end, int group);
    // Takes every child record out of `list` and returns them, in list order.
    ZComponentProducerData* RemoveChildComponents(ZComponentProducerData*& list);
    // Puts each child right after its parent; children without a parent in `list` are dropped.
    void InsertChildComponents(ZComponentProducerData* list, ZComponentProducerData* children);

    int CreateCount(int group) const { return (group == 0 || group == 1) ? m_lCreateCount[group] : 0; }

    class Iterator {
    public:
        Iterator(ZComponentProducerData* first, int group) : m_pRecord(first), m_iGroup(group) { SkipNotInGroup(); }
        Iterator& operator++()
        {
            if (m_pRecord)
                m_pRecord = m_pRecord->m_pNext;
            SkipNotInGroup();
            return *this;
        }
        void SkipNotInGroup()
        {
            while (m_pRecord && m_pRecord->m_iGroup != m_iGroup)
                m_pRecord = m_pRecord->m_pNext;
        }
        ZComponentProducerData* operator*() const { return m_pRecord; }
        explicit operator bool() const { return m_pRecord != nullptr; }

    private:
        ZComponentProducerData* m_pRecord;
        int m_iGroup;
    };

    ZComponentProducerData* m_pHead = nullptr;
    int32_t m_lCreateCount[2] = {0, 0};

private:
    void Visit(ZComponentProducerData* record, ZComponentProducerData*& list, ZComponentProducerData*& out);
};

// Registers component class T of group `GroupBase` under `name`. Ordinary components depend on
// their group manager; a manager itself (managerOfGroup) depends on nothing.
template <class T, class GroupBase, class Description>
class ZComponentRegistration {
public:
    explicit ZComponentRegistration(const char* name, const char* description = "", bool managerOfGroup = false,
                                    ZComponentGlobalList* list = nullptr)
        : m_Data(name, Description::kGroup, &Fns::Create, &Fns::Destroy, &Fns::SetInstance, description, list)
    {
        if (!managerOfGroup && m_Data.m_eKind == ZComponentProducerData::eKindComponent)
            m_Data.AddDependency(GroupBase::ComponentId());
    }

    ZComponentProducerData m_Data;

private:
    using Fns = typename Description::template MakeFunctions<T>;
};
