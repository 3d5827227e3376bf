/*
 * Runs the component system mostly on private lists filled with fake components that log their
 * construction and destruction, so that the order of events can be compared as text. A
 * registration adds a record to a list; CreateComponents sorts the records by their dependencies
 * and creates those of one group, and DestroyComponents takes them down in reverse once the calls
 * balance. The log and the instance pointers of managers and singletons are shared by the whole
 * process, so a test has to destroy what it created and clear the log before relying on it.
 */
#include "engine/foundation/componentlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_Log;

// Each tag gives a class of its own, and with it a separate s_pInstance and a name in the log. The
// constructor does not set s_pInstance, so the pointer stays null unless SetInstancePtr is called.
template <class Tag, class Group, class Description>
class FakeComponent : public ZComponent<Group, Description> {
public:
    FakeComponent() { g_Log.push_back(std::string("+") + Tag::Name()); }
    ~FakeComponent() override { g_Log.push_back(std::string("-") + Tag::Name()); }
    static void SetInstancePtr(FakeComponent* p) { s_pInstance = p; }
    static inline FakeComponent* s_pInstance = nullptr;
};

template <class Tag, class Group>
class FakeManager : public ZComponentManager<Group> {
public:
    FakeManager() { g_Log.push_back(std::string("+") + Tag::Name()); }
    ~FakeManager() override { g_Log.push_back(std::string("-") + Tag::Name()); }
};

#define KVN_TAG(T, N) \
    struct T {        \
        static const char* Name() { return N; } \
    }
KVN_TAG(TagAudioCtrl, "ZAudioControllerManager");
KVN_TAG(TagAudio, "IAudioInterface");
KVN_TAG(TagStandard, "StandardComponent");
KVN_TAG(TagBone, "ZBoneExtendPool");
KVN_TAG(TagRigid, "ZRigidBodyPoolManager");
KVN_TAG(TagWater, "ZWaterBoxManager");
KVN_TAG(TagSysMem, "ZSysMem");
KVN_TAG(TagRuntime, "ZRuntimeComponentBase");
KVN_TAG(TagGlobal, "ZGlobalComponentBase");
KVN_TAG(TagScript, "ZScriptCComponent");
KVN_TAG(TagA, "A");
KVN_TAG(TagB, "B");
KVN_TAG(TagC, "C");

using RD = ZRuntimeComponentDescription;
using GD = ZGlobalComponentDescription;
template <class Tag>
using Runtime = FakeComponent<Tag, ZRuntimeComponentBase, RD>;
template <class Tag>
using Standard = FakeComponent<Tag, ZStandardComponentBase, RD>;

// Follows the links between the records, which sorting rewrites, so the result depends on whether
// the list has been sorted yet.
std::vector<std::string> ListNames(const ZComponentGlobalList& list)
{
    std::vector<std::string> names;
    for (ZComponentProducerData* r = list.m_pHead; r; r = r->m_pNext)
        names.push_back(r->m_pName);
    return names;
}

// The program's registrations, in the program's registration order.
struct ProgramRegistrations {
    // Must stay the first member: the registrations below take its address while they are
    // constructed, and it is destroyed after them.
    ZComponentGlobalList list;
    ZComponentRegistration<Standard<TagAudioCtrl>, ZStandardComponentBase, RD> audioCtrl{"ZAudioControllerManager", "", false, &list};
    ZComponentRegistration<Standard<TagAudio>, ZStandardComponentBase, RD> audio{"IAudioInterface", "", false, &list};
    ZComponentRegistration<FakeManager<TagStandard, ZStandardComponentBase>, ZStandardComponentBase, RD> standard{"StandardComponent", "", true, &list};
    ZComponentRegistration<Runtime<TagBone>, ZRuntimeComponentBase, RD> bone{"ZBoneExtendPool", "", false, &list};
    ZComponentRegistration<Runtime<TagRigid>, ZRuntimeComponentBase, RD> rigid{"ZRigidBodyPoolManager", "", false, &list};
    ZComponentRegistration<Runtime<TagWater>, ZRuntimeComponentBase, RD> water{"ZWaterBoxManager", "", false, &list};
    ZComponentRegistration<FakeComponent<TagSysMem, ZGlobalComponentBase, GD>, ZGlobalComponentBase, GD> sysMem{"ZSysMem", "", false, &list};
    ZComponentRegistration<FakeManager<TagRuntime, ZRuntimeComponentBase>, ZRuntimeComponentBase, RD> runtime{"ZRuntimeComponentBase", "", true, &list};
    ZComponentRegistration<FakeManager<TagGlobal, ZGlobalComponentBase>, ZGlobalComponentBase, GD> global{"ZGlobalComponentBase", "", true, &list};
    ZComponentRegistration<Runtime<TagScript>, ZRuntimeComponentBase, RD> script{"ZScriptCComponent", "", false, &list};
};

TEST(FoundationComponent, GroupsCreatedInDependencyOrderAndDestroyedInReverse)
{
    g_Log.clear();
    ProgramRegistrations p;
    p.list.CreateComponents(1);
    // Creating one group sorts the whole list. Several records were registered before their
    // manager, yet each manager now precedes its components; the log shows that group 0 was not
    // created.
    EXPECT_EQ(ListNames(p.list),
              (std::vector<std::string>{"ZRuntimeComponentBase", "ZScriptCComponent", "ZGlobalComponentBase", "ZSysMem",
                                        "ZWaterBoxManager", "ZRigidBodyPoolManager", "ZBoneExtendPool",
                                        "StandardComponent", "IAudioInterface", "ZAudioControllerManager"}));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"+ZGlobalComponentBase", "+ZSysMem"}));
    // The global manager knows its component.
    ASSERT_NE(ZComponentManager<ZGlobalComponentBase>::m_pInstance, nullptr);
    EXPECT_EQ(ZComponentManager<ZGlobalComponentBase>::m_pInstance->m_pHead, p.sysMem.m_Data.m_pComponent);

    g_Log.clear();
    p.list.CreateComponents(0);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"+ZRuntimeComponentBase", "+ZScriptCComponent", "+ZWaterBoxManager",
                                               "+ZRigidBodyPoolManager", "+ZBoneExtendPool", "+StandardComponent",
                                               "+IAudioInterface", "+ZAudioControllerManager"}));
    // Each runtime component was put first in its manager's list.
    ZComponentManagerBase* runtime = ZComponentManager<ZRuntimeComponentBase>::m_pInstance;
    ASSERT_NE(runtime, nullptr);
    // Creation ran script, water, rigid, bone, so bone is the head and script, the first one made,
    // is the tail.
    EXPECT_EQ(runtime->m_pHead, p.bone.m_Data.m_pComponent);
    EXPECT_EQ(runtime->m_pTail, p.script.m_Data.m_pComponent);
    EXPECT_EQ(runtime->m_pHead->m_pNext, p.rigid.m_Data.m_pComponent);
    EXPECT_EQ(Runtime<TagWater>::s_pInstance, nullptr);  // set only by the set-instance function

    g_Log.clear();
    p.list.DestroyComponents(0);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"-ZAudioControllerManager", "-IAudioInterface", "-StandardComponent",
                                               "-ZBoneExtendPool", "-ZRigidBodyPoolManager", "-ZWaterBoxManager",
                                               "-ZScriptCComponent", "-ZRuntimeComponentBase"}));
    EXPECT_EQ(ZComponentManager<ZRuntimeComponentBase>::m_pInstance, nullptr);
    // The record outlives its component, so its pointer and flag are reset and the record can be
    // created again.
    EXPECT_EQ(p.water.m_Data.m_pComponent, nullptr);
    EXPECT_FALSE(p.water.m_Data.m_bCreated);

    g_Log.clear();
    p.list.DestroyComponents(1);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"-ZSysMem", "-ZGlobalComponentBase"}));
    EXPECT_EQ(ZComponentManager<ZGlobalComponentBase>::m_pInstance, nullptr);
}

TEST(FoundationComponent, SecondCreateAddsNothingAndOneDestroyKeepsTheGroup)
{
    g_Log.clear();
    ProgramRegistrations p;
    p.list.CreateComponents(0);
    size_t created = g_Log.size();
    EXPECT_EQ(created, 8u);
    p.list.CreateComponents(0);
    EXPECT_EQ(g_Log.size(), created);
    EXPECT_EQ(p.list.CreateCount(0), 2);
    // Creation is counted per group: the first destroy only lowers the count from 2 to 1, the
    // second reaches 0 and takes the components down, bringing the log to 16 entries.
    p.list.DestroyComponents(0);
    EXPECT_EQ(g_Log.size(), created);  // still referenced
    EXPECT_TRUE(p.script.m_Data.m_bCreated);
    p.list.DestroyComponents(0);
    EXPECT_EQ(g_Log.size(), 2 * created);
    EXPECT_FALSE(p.script.m_Data.m_bCreated);
    // A destroy without a matching create changes nothing, and the next create works.
    p.list.DestroyComponents(0);
    // The count stays at 0 instead of falling to -1; otherwise the next create would only bring it
    // back to 0, as if nobody needed the group.
    EXPECT_EQ(p.list.CreateCount(0), 0);
    p.list.CreateComponents(0);
    EXPECT_EQ(g_Log.size(), 3 * created);
    p.list.DestroyComponents(0);
    EXPECT_EQ(g_Log.size(), 4 * created);
}

TEST(FoundationComponent, CompareIdsMatchesRunsIgnoringCase)
{
    // An id ends at a blank, a tab or the end of the string, and what follows is ignored. A comma
    // does not end it, so "ZSysMem," and "ZSysMem" differ.
    struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"ZSysMem", "zsysmem", true},   {"ZSysMem", "ZSysMem other", true}, {"ZSysMem\tx", "ZSYSMEM", true},
        {"ZSysMem", "ZSysMemX", false}, {"ZSysMem", "ZSysMe", false},      {"ZSysMem,", "ZSysMem", false},
        {"", "", true},                 {"A1", "a1", true},                 {"A1", "A2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZComponentProducerData::CompareIds(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(FoundationComponent, DescriptionsNameDependenciesAndParents)
{
    g_Log.clear();
    ZComponentGlobalList list;
    // A depends on B and C (listed with several blanks, keyword in another case); C names itself.
    ZComponentRegistration<Runtime<TagA>, ZRuntimeComponentBase, RD> a{"A", "DePenDs  B    C", true, &list};
    ZComponentRegistration<Runtime<TagC>, ZRuntimeComponentBase, RD> c{"C", "depends C", true, &list};
    ZComponentRegistration<Runtime<TagB>, ZRuntimeComponentBase, RD> b{"B", "", true, &list};
    // With true as the third argument no manager is added to the dependencies: the count is
    // exactly the two names from the description.
    ASSERT_EQ(a.m_Data.m_nDependencies, 2);
    EXPECT_TRUE(ZComponentProducerData::CompareIds(a.m_Data.GetDependency(0), "B"));
    EXPECT_TRUE(ZComponentProducerData::CompareIds(a.m_Data.GetDependency(1), "C"));
    list.CreateComponents(0);
    // The dependence of C on itself must not hold it back or loop the sort. B comes first although
    // it was registered last.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"+B", "+C", "+A"}));
    list.DestroyComponents(0);
    // The log was not cleared in between, so it still begins with the three creations.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"+B", "+C", "+A", "-A", "-C", "-B"}));
}

KVN_TAG(TagChild1, "Child1");
KVN_TAG(TagChild2, "Child2");
KVN_TAG(TagOrphan, "Orphan");

TEST(FoundationComponent, ChildrenFollowTheirParentInOrder)
{
    g_Log.clear();
    ZComponentGlobalList list;
    ZComponentRegistration<Runtime<TagChild1>, ZRuntimeComponentBase, RD> c1{"Child1", "parent B", false, &list};
    ZComponentRegistration<Runtime<TagA>, ZRuntimeComponentBase, RD> a{"A", "", true, &list};
    ZComponentRegistration<Runtime<TagOrphan>, ZRuntimeComponentBase, RD> orphan{"Orphan", "parent Nobody", false, &list};
    ZComponentRegistration<Runtime<TagChild2>, ZRuntimeComponentBase, RD> c2{"Child2", "parent B", false, &list};
    ZComponentRegistration<Runtime<TagB>, ZRuntimeComponentBase, RD> b{"B", "", true, &list};
    EXPECT_EQ(c1.m_Data.m_eKind, ZComponentProducerData::eKindChild);
    EXPECT_TRUE(ZComponentProducerData::CompareIds(c1.m_Data.GetParent(), "B"));
    list.SortDependencies();
    // Both children were registered before their parent, yet they follow it directly, in reverse
    // order of registration. Orphan names a parent that is not in the list, so it drops out of the
    // order and is not created.
    EXPECT_EQ(ListNames(list), (std::vector<std::string>{"B", "Child2", "Child1", "A"}));
    list.CreateComponents(0);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"+B", "+Child2", "+Child1", "+A"}));
    EXPECT_FALSE(orphan.m_Data.m_bCreated);
    list.DestroyComponents(0);
}

// The start value is neither null nor a real component, so a callback that never ran cannot pass
// for one that received null. It is only compared, never dereferenced.
ZComponentBase* g_pSharedSeen = reinterpret_cast<ZComponentBase*>(1);

void RecordSharedInstance(ZComponentBase* component)
{
    g_pSharedSeen = component;
}

TEST(FoundationComponent, TwoRegistrationsOfOneNameShareOneInstance)
{
    g_Log.clear();
    ZComponentGlobalList list;
    ZComponentRegistration<Runtime<TagA>, ZRuntimeComponentBase, RD> first{"A", "", true, &list};
    // The name matches the first record without regard to case, which makes this one an alias: it
    // builds nothing and only receives the shared object through its callback.
    ZComponentProducerData second("a", 0, nullptr, nullptr, &RecordSharedInstance, "", &list);
    EXPECT_TRUE(second.IsAlias());
    list.CreateComponents(0);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"+A"}));
    ASSERT_NE(first.m_Data.m_pComponent, nullptr);
    // The second record's set-instance function received the shared object.
    EXPECT_EQ(g_pSharedSeen, first.m_Data.m_pComponent);
    EXPECT_TRUE(second.m_bCreated);
    list.DestroyComponents(0);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"+A", "-A"}));
    // Destruction calls the callback again with null, so its holder is not left with a dangling
    // pointer.
    EXPECT_EQ(g_pSharedSeen, nullptr);
    EXPECT_FALSE(second.m_bCreated);
}

TEST(FoundationComponent, ProgramListHoldsTheMemoryComponentAndManagers)
{
    // This is the process-wide list, and the test only reads it. It expects nothing to be created
    // yet, so no test that runs earlier in this process may leave components created on it.
    ZComponentGlobalList& list = ZComponentGlobalList::Instance();
    struct {
        const char* name;
        int group;
    } expected[] = {{"ZGlobalComponentBase", 1}, {"ZSysMem", 1}, {"ZRuntimeComponentBase", 0}, {"StandardComponent", 0}};
    for (const auto& e : expected) {
        ZComponentProducerData* r = list.Find(e.name);
        ASSERT_NE(r, nullptr) << e.name;
        EXPECT_EQ(r->m_iGroup, e.group) << e.name;
        EXPECT_FALSE(r->m_bCreated) << e.name;
    }
    ZComponentProducerData* sysMem = list.Find("ZSysMem");
    ASSERT_EQ(sysMem->m_nDependencies, 1);
    EXPECT_STREQ(sysMem->GetDependency(0), "ZGlobalComponentBase");
}

// A component reached through an interface it implements, and one that is its own interface.
class IKitService : public ZComponent<ZRuntimeComponentBase, RD> {
public:
    virtual int Value() const = 0;
};
// KitService is the singleton of its interface, so m_pInstance has the type IKitService* and users
// can call Value without knowing the concrete class.
class KitService : public ZComponentSingleton<IKitService, ZRuntimeComponentBase> {
public:
    int Value() const override { return 7; }
};
// KitPool itself does not derive from the singleton template; the registration has to name
// KitPoolSingleton, which wraps it, for the instance pointer to be set.
class KitPool : public ZComponent<ZRuntimeComponentBase, RD> {
public:
    int m_iValue = 9;
};
using KitPoolSingleton = ZComponentSingleton<KitPool, ZRuntimeComponentBase>;

TEST(FoundationComponent, SingletonsSetTheirInstanceWhenMadeAndClearItWhenDestroyed)
{
    ZComponentGlobalList list;
    ZComponentRegistration<FakeManager<TagRuntime, ZRuntimeComponentBase>, ZRuntimeComponentBase, RD> runtime{
        "ZRuntimeComponentBase", "", true, &list};
    ZComponentRegistration<KitService, ZRuntimeComponentBase, RD> service{"KitService", "", false, &list};
    ZComponentRegistration<KitPoolSingleton, ZRuntimeComponentBase, RD> pool{"KitPool", "", false, &list};
    EXPECT_EQ(KitService::m_pInstance, nullptr);
    EXPECT_EQ(KitPoolSingleton::m_pInstance, nullptr);
    list.CreateComponents(0);
    ASSERT_NE(KitService::m_pInstance, nullptr);
    // The record stores a base pointer, so it is cast down to the concrete class and then up to
    // the interface before the addresses are compared.
    EXPECT_EQ(KitService::m_pInstance, static_cast<IKitService*>(static_cast<KitService*>(service.m_Data.m_pComponent)));
    EXPECT_EQ(KitService::m_pInstance->Value(), 7);
    ASSERT_NE(KitPoolSingleton::m_pInstance, nullptr);
    EXPECT_EQ(KitPoolSingleton::m_pInstance, static_cast<KitPool*>(pool.m_Data.m_pComponent));
    EXPECT_EQ(KitPoolSingleton::m_pInstance->m_iValue, 9);
    list.DestroyComponents(0);
    EXPECT_EQ(KitService::m_pInstance, nullptr);
    EXPECT_EQ(KitPoolSingleton::m_pInstance, nullptr);

    // Destroying an object that is no longer the instance leaves the instance alone.
    auto* first = new KitService;
    auto* second = new KitService;
    EXPECT_EQ(KitService::m_pInstance, second);
    delete first;
    EXPECT_EQ(KitService::m_pInstance, second);
    delete second;
    EXPECT_EQ(KitService::m_pInstance, nullptr);
}

// Six names, B to G, are one more than a record can hold. The record's constructor reads the
// description, so the trap fires without any call to CreateComponents.
void RegisterSixDependencies()
{
    ZComponentGlobalList list;
    ZComponentProducerData a("A", 0, nullptr, nullptr, nullptr, "depends B C D E F G", &list);
}

TEST(FoundationComponentDeathTest, SixthDependencyTraps)
{
    // The statement runs in a child process, so the abort does not end the test program, and the
    // text must appear in the child's error output.
    EXPECT_DEATH(RegisterSixDependencies(), "more than 5 dependencies");
}

}  // namespace
