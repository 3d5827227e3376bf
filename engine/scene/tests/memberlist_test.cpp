/*
 * Checks CListUser, a store of record lists whose members sit partly in static words, as single
 * entries or ranges, and partly in nodes from a pool. The first fixture packs a store block by
 * hand, so a test picks its lists and the room for run-time lists and nodes, then reads lists back
 * as slot numbers. The second gives each of the 60 records a list of its own and passes new member
 * sets through the store's catch buffer. Its tests rest on one rule: if a reaches b, then b
 * reaches a.
 */
#include "engine/scene/memberlist.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

namespace kvntest {
namespace {

// A scene with 60 plain records at slots 1 to 60 and a light-list store built from words.
class SceneMemberList : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        for (int i = 1; i <= 60; ++i) {
            STestGeom* x = Object(m_pRoot, "r");
            ASSERT_EQ(m_pBuffer->SlotOf(x->m_pBaseGeom), unsigned(i));
        }
    }
    void TearDown() override
    {
        // The store goes before the base fixture's teardown, because its lists refer to that
        // fixture's records.
        delete m_pStore;
        GeomTest::TearDown();
    }
    static ZBaseGeom* Rec(int slot) { return ZGeomBuffer::m_Instance->Record(slot); }
    // The scene data's member value of a slot (a direct ref less 96), with flags.
    static uint32_t Member(int slot, uint32_t flags = 0) { return uint32_t(112 * slot - 96) | flags; }

    // Builds the store from static lists (each a list of member values) with room for the
    // given run-time lists and nodes; remembers each static list's number.
    void Build(const std::vector<std::vector<uint32_t>>& lists, unsigned runtimeLists, unsigned nodes)
    {
        // Four header words come first, so the first list gets number 4 and no list ever has
        // number 0.
        std::vector<uint32_t> words(4, 0);
        m_Lists.clear();
        for (const auto& list : lists) {
            m_Lists.push_back(unsigned(words.size()));
            words.push_back(0);
            // An empty list still needs an end mark: a lone word with only bit 0 set.
            if (list.empty()) {
                words.push_back(1);
                continue;
            }
            // Member values are multiples of 16 (slot 10 gives 112 * 10 - 96 = 1024), so the low
            // bits are free for flags. Bit 0 closes the list.
            for (size_t i = 0; i < list.size(); ++i)
                words.push_back(list[i] | (i + 1 == list.size() ? 1u : 0u));
        }
        // The part sizes count words, not bytes: the static part with its header, then four words
        // a node and two a run-time list. The block must be large enough for all three.
        words[0] = uint32_t(words.size());
        words[1] = 4 * nodes;
        words[2] = 2 * runtimeLists;
        words.resize(words.size() + 4 * nodes + 2 * runtimeLists, 0);
        uint8_t* block = new uint8_t[words.size() * 4];
        std::memcpy(block, words.data(), words.size() * 4);
        // This overwrites the old pointer, so a test that builds more than once has to delete the
        // previous store first.
        m_pStore = new CListUser(block, unsigned(words.size() * 4));
        m_pStore->ConvertOffsetsToRefs();
    }
    std::vector<int> Members(unsigned list)
    {
        unsigned n = 0;
        ZBaseGeom** members = m_pStore->UnfoldList(&n, list);
        std::vector<int> out;
        for (unsigned i = 0; i < n; ++i)
            out.push_back(int(m_pBuffer->SlotOf(members[i])));
        return out;
    }
    // PriUnfoldList packs two counts into its result: static members in the low 16 bits, node
    // members in the high 16.
    std::pair<unsigned, unsigned> Split(unsigned list)
    {
        ZBaseGeom* buffer[CListUser::kWorkEntries];
        unsigned counts = m_pStore->PriUnfoldList(buffer, list);
        return {counts & 0xFFFF, counts >> 16};
    }

    CListUser* m_pStore = nullptr;
    std::vector<unsigned> m_Lists;
};

TEST_F(SceneMemberList, ScenesListsUnfoldWithTheirRanges)
{
    Build({{Member(10, CListUser::kRange), Member(19)}, {Member(3), Member(5, CListUser::kCarried)}, {}}, 2, 4);
    EXPECT_EQ(Members(m_Lists[0]), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(Members(m_Lists[1]), (std::vector<int>{3, 5}));
    EXPECT_TRUE(Members(m_Lists[2]).empty());
    EXPECT_TRUE(m_pStore->IsNodeInList(m_Lists[0], Rec(14)));
    EXPECT_FALSE(m_pStore->IsNodeInList(m_Lists[0], Rec(20)));
    // Starts at a nonzero value to show that the call itself writes the 0.
    unsigned n = 7;
    EXPECT_EQ(m_pStore->UnfoldList(&n, 0), nullptr);
    EXPECT_EQ(n, 0u);
    // In words: 4 of header, then a leading word per list plus 2, 2 and 1 entries, which makes 12
    // words or 48 bytes.
    EXPECT_EQ(m_pStore->GetStaticSize(), 4u * (4 + 3 + 3 + 2));
}

TEST_F(SceneMemberList, ListsNamingMissingRecordsAreEmptied)
{
    // One bad entry empties its whole list, so the valid slot 3 goes too, while the third list is
    // untouched.
    Build({{Member(3), Member(kSlots + 5)}, {Member(7, CListUser::kRange), Member(8)}, {Member(4)}}, 0, 0);
    EXPECT_TRUE(Members(m_Lists[0]).empty()) << "a record past the table";
    EXPECT_TRUE(Members(m_Lists[1]).empty()) << "a range of fewer than three records";
    EXPECT_EQ(Members(m_Lists[2]), (std::vector<int>{4}));
}

TEST_F(SceneMemberList, PartSizesThatDoNotFitLeaveTheStoreEmpty)
{
    // The header claims 100 static words in a block of 4. The later calls must then cope with a
    // store that has no lists.
    uint32_t words[4] = {100, 4, 2, 0};
    uint8_t* block = new uint8_t[sizeof(words)];
    std::memcpy(block, words, sizeof(words));
    CListUser store(block, sizeof(words));
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_EQ(store.AddRuntimeMember(Rec(1)), 0u);
    store.ConvertOffsetsToRefs();
}

struct SRemoval {
    const char* what;
    int first, last;     // the range
    int removed;
    std::vector<int> members;
    unsigned statics, dynamics;
    int result;
};

TEST_F(SceneMemberList, RemovingFromRangesKeepsTheLargerSideStatic)
{
    // The larger side stays in the static words and the other moves to nodes: 1..10 without 7
    // keeps 1..6 and moves 8, 9 and 10. On a tie the lower side stays. A range needs three
    // records, so two static survivors become single entries, and those are the rows that return
    // 2.
    const SRemoval cases[] = {
        {"middle of three", 10, 12, 11, {10, 12}, 2, 0, 2},
        {"first of ten", 1, 10, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10}, 9, 0, 0},
        {"seventh of ten", 1, 10, 7, {1, 2, 3, 4, 5, 6, 8, 9, 10}, 6, 3, 0},
        {"second of ten", 1, 10, 2, {3, 4, 5, 6, 7, 8, 9, 10, 1}, 8, 1, 0},
        {"last of four", 1, 4, 4, {1, 2, 3}, 3, 0, 0},
        {"third of four", 1, 4, 3, {1, 2, 4}, 2, 1, 2},
        {"second of four", 1, 4, 2, {3, 4, 1}, 2, 1, 2},
        {"middle of five", 1, 5, 3, {1, 2, 4, 5}, 2, 2, 2},
    };
    for (const SRemoval& c : cases) {
        SCOPED_TRACE(c.what);
        delete m_pStore;
        Build({{Member(c.first, CListUser::kRange), Member(c.last)}}, 0, 8);
        EXPECT_EQ(m_pStore->DisconnectFromStaticList(m_Lists[0], Rec(c.removed)), c.result);
        EXPECT_EQ(Members(m_Lists[0]), c.members);
        EXPECT_EQ(Split(m_Lists[0]), std::make_pair(c.statics, c.dynamics));
    }
}

TEST_F(SceneMemberList, RemovingSingleEntries)
{
    Build({{Member(1), Member(3), Member(5)}}, 0, 2);
    // Taking out 3 with 5 still behind it returns 4, while taking out the last entry returns 0.
    EXPECT_EQ(m_pStore->DisconnectFromStaticList(m_Lists[0], Rec(3)), 4);
    EXPECT_EQ(Members(m_Lists[0]), (std::vector<int>{1, 5}));
    EXPECT_EQ(m_pStore->DisconnectFromStaticList(m_Lists[0], Rec(5)), 0);
    EXPECT_EQ(Members(m_Lists[0]), (std::vector<int>{1}));
    EXPECT_EQ(m_pStore->DisconnectFromStaticList(m_Lists[0], Rec(9)), 1) << "not found";
    EXPECT_EQ(m_pStore->DisconnectFromStaticList(m_Lists[0], Rec(1)), 0);
    EXPECT_TRUE(Members(m_Lists[0]).empty());
}

TEST_F(SceneMemberList, NodeChainsStayPacked)
{
    Build({{}}, 0, 3);
    ZBaseGeom* batch[5] = {Rec(1), Rec(2), Rec(3), Rec(4), Rec(5)};
    // A node holds three members, so five need two nodes.
    EXPECT_EQ(m_pStore->ConnectBatchToList(m_Lists[0], batch, 5), 5u);
    EXPECT_EQ(Members(m_Lists[0]), (std::vector<int>{5, 4, 3, 2, 1})) << "last element first";
    EXPECT_EQ(m_pStore->NodesInUse(), 2u);
    EXPECT_EQ(m_pStore->DisconnectFromDynamicList(m_Lists[0], Rec(4)), 0);
    EXPECT_EQ(Members(m_Lists[0]), (std::vector<int>{5, 3, 2, 1}));
    EXPECT_EQ(m_pStore->DisconnectFromDynamicList(m_Lists[0], Rec(1)), 0);
    EXPECT_EQ(m_pStore->NodesInUse(), 1u) << "the emptied last node is freed";
    ZBaseGeom* more[8] = {Rec(6), Rec(7), Rec(8), Rec(9), Rec(10), Rec(11), Rec(12), Rec(13)};
    // Three members are left in one node. The two free nodes take six more, and the last two of
    // the batch find no room.
    EXPECT_EQ(m_pStore->ConnectBatchToList(m_Lists[0], more, 8), 6u) << "the node pool runs out";
}

// Records 41..60 get run-time lists; the scene's lists of records 1..40 hold ranges.
class SceneMemberListCatch : public SceneMemberList {
protected:
    void SetUp() override
    {
        SceneMemberList::SetUp();
        std::vector<std::vector<uint32_t>> lists;
        for (int i = 1; i <= 40; ++i)
            lists.push_back({});
        // Only record 1 starts with members: six from the range and one single, all static.
        lists[0] = {Member(41, CListUser::kRange), Member(46), Member(50)};  // record 1 reaches 41..46, 50
        Build(lists, 32, 400);
        for (int i = 1; i <= 40; ++i)
            Rec(i)->m_lLightWord = m_Lists[i - 1];
        // These lists start without static entries, so their links back to record 1 have to live
        // in nodes.
        for (int i = 41; i <= 60; ++i)
            Rec(i)->m_lLightWord = m_pStore->AddRuntimeMember(Rec(i));
        // The scene's lists are symmetric: 41..46 and 50 reach record 1.
        for (int i : {41, 42, 43, 44, 45, 46, 50})
            m_pStore->ConnectToList(Rec(i)->ListId(), Rec(1));
    }
    void Catch(ZBaseGeom* light, std::vector<int> slots)
    {
        unsigned capacity = 0;
        ZBaseGeom** buffer = m_pStore->GetCatchBuffer(&capacity);
        EXPECT_EQ(capacity, 512u);
        for (size_t i = 0; i < slots.size(); ++i)
            buffer[i] = Rec(slots[i]);
        // Old marks are cleared on all records, so any mark seen afterwards comes from this catch.
        for (int i = 1; i <= 60; ++i)
            Rec(i)->m_lControl &= ~ZBaseGeom::kControlLightChanged;
        m_pStore->AnalyzeCatch(unsigned(slots.size()), light);
    }
    // Static members unfold before node members, so the raw order depends on storage. Sorting lets
    // tests compare membership alone.
    std::vector<int> Sorted(unsigned list)
    {
        std::vector<int> m = Members(list);
        std::sort(m.begin(), m.end());
        return m;
    }
    bool Marked(int slot) { return (Rec(slot)->m_lControl & ZBaseGeom::kControlLightChanged) != 0; }
    void ExpectSymmetric()
    {
        for (int a = 1; a <= 60; ++a) {
            for (int b : Members(Rec(a)->ListId()))
                ASSERT_TRUE(m_pStore->IsNodeInList(Rec(b)->ListId(), Rec(a))) << a << " reaches " << b;
        }
    }
};

TEST_F(SceneMemberListCatch, SameCatchChangesNothingButMarks)
{
    // The same seven members in reverse order: the split stays 7 and 0, so the range was not
    // broken up.
    Catch(Rec(1), {50, 46, 45, 44, 43, 42, 41});
    EXPECT_EQ(Sorted(Rec(1)->ListId()), (std::vector<int>{41, 42, 43, 44, 45, 46, 50}));
    EXPECT_EQ(Split(Rec(1)->ListId()), std::make_pair(7u, 0u));
    for (int s : {1, 41, 42, 43, 44, 45, 46, 50})
        EXPECT_TRUE(Marked(s)) << s;
    EXPECT_FALSE(Marked(47));
    ExpectSymmetric();
}

TEST_F(SceneMemberListCatch, EmptyCatchDisconnectsBothWays)
{
    Catch(Rec(1), {});
    EXPECT_TRUE(Members(Rec(1)->ListId()).empty());
    // Records that drop out of the catch are marked too, since their own lists changed.
    for (int s : {41, 46, 50}) {
        EXPECT_FALSE(m_pStore->IsNodeInList(Rec(s)->ListId(), Rec(1)));
        EXPECT_TRUE(Marked(s));
    }
    ExpectSymmetric();
}

TEST_F(SceneMemberListCatch, NewMembersAreConnectedBothWays)
{
    // Slot 55 is caught twice but joins once. 43 to 46 and 50 are left out, which cuts into the
    // static range.
    Catch(Rec(1), {41, 42, 55, 55, 2});
    EXPECT_EQ(Sorted(Rec(1)->ListId()), (std::vector<int>{2, 41, 42, 55}));
    EXPECT_TRUE(m_pStore->IsNodeInList(Rec(55)->ListId(), Rec(1)));
    EXPECT_TRUE(m_pStore->IsNodeInList(Rec(2)->ListId(), Rec(1)));
    EXPECT_FALSE(m_pStore->IsNodeInList(Rec(43)->ListId(), Rec(1)));
    ExpectSymmetric();
}

TEST_F(SceneMemberListCatch, RandomCatchesKeepMembershipSymmetric)
{
    // The seed is fixed, but the standard leaves the distribution's algorithm open, so another
    // library may give other steps.
    std::mt19937 rng(125);
    std::uniform_int_distribution<int> slot(1, 60);
    for (int step = 0; step < 1500; ++step) {
        const int light = slot(rng);
        // Four of the six outcomes are catches, of 0 to 11 slots with repeats allowed.
        switch (rng() % 6) {
        case 0:
            m_pStore->DisconnectNodeFromNode(Rec(light), Rec(slot(rng)));
            break;
        case 1:
            m_pStore->DisconnectFromAllMembers(Rec(light));
            break;
        default: {
            std::vector<int> catchSlots;
            for (int k = int(rng() % 12); k > 0; --k)
                catchSlots.push_back(slot(rng));
            Catch(Rec(light), catchSlots);
            std::set<int> want(catchSlots.begin(), catchSlots.end());
            // A light may turn up in its own catch but never becomes its own member.
            want.erase(light);
            std::vector<int> got = Sorted(Rec(light)->ListId());
            ASSERT_EQ(got, std::vector<int>(want.begin(), want.end())) << step;
            break;
        }
        }
        if (step % 50 == 0)
            ExpectSymmetric();
    }
    ExpectSymmetric();
    // Removing a run-time record must also take it out of the lists of records 1 to 40.
    for (int i = 41; i <= 60; ++i)
        m_pStore->RemoveRuntimeMember(Rec(i));
    EXPECT_EQ(m_pStore->RuntimeListsInUse(), 0u);
    for (int i = 1; i <= 40; ++i) {
        for (int m : Members(Rec(i)->ListId()))
            EXPECT_LE(m, 40) << "no record keeps a member that left";
    }
}

}  // namespace
}  // namespace kvntest
