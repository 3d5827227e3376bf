/*
 * Checks list groups, which hold references to other scene objects without being their parent,
 * along with the related group classes. Each list is made under the root by its class key, filled
 * directly, from a reference table or from a property stream, and read back by index. The order of
 * the members is part of what is checked. One test also follows a static pointer to a specially
 * named list, which is shared by all lists and so must be null again when a test ends.
 */
#include <gtest/gtest.h>

#include "engine/foundation/reftab.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/skipsavegroup.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/propstreamsupport.h"

using namespace kvntest;

namespace {
class SceneListGroup : public GeomTest {
protected:
    ZLIST* List(const char* name)
    {
        return static_cast<ZLIST*>(m_pRoot->CreateGeom(name, ZLIST::m_OldClassInfo.m_lKey, false));
    }
};
}  // namespace

TEST_F(SceneListGroup, MembersAreUniqueAndOnlyLivingOnesAreCopied)
{
    ZLIST* list = List("L");
    EXPECT_EQ(list->Script_GetCount(), 0);
    STestGeom* a = Object(m_pRoot, "A");
    STestGeom* b = Object(m_pRoot, "B");
    list->AddGeom(a);
    // Adding A again changes nothing: the count below is 2, and the log shows that A gets the
    // command once.
    list->AddGeom(a);
    list->AddGeom(b);
    EXPECT_EQ(list->Script_GetCount(), 2);
    EXPECT_EQ(list->Script_GetRefNr(0), a->GetRef());
    list->SendCommandToList(77, nullptr);
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"A:ClassCommand(77)", "B:ClassCommand(77)"}));
    list->RemoveGeom(a);
    EXPECT_EQ(list->Script_GetCount(), 1);
    EXPECT_EQ(list->Script_GetRefNr(0), b->GetRef());

    REFTAB given(32, 0);
    given.Add(a->GetRef());
    // The reference is read before Delete, since b must not be used afterwards. The table then
    // holds one living and one dead reference.
    const REF gone = b->GetRef();
    b->Delete();
    given.Add(gone);
    list->SetGeomList(&given);
    // The list held B until now; the given table replaces that content, and the dead reference is
    // left out, so only A remains.
    EXPECT_EQ(list->Script_GetCount(), 1);
    REFTAB out(32, 0);
    list->GetGeomList(out);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out.GetRefNr(0), a->GetRef());
    // A null table is accepted and empties the list.
    list->SetGeomList(nullptr);
    EXPECT_EQ(list->Script_GetCount(), 0);
}

TEST_F(SceneListGroup, TrackedListIsTheLastOneMadeWithThatName)
{
    EXPECT_EQ(ZLIST::m_TrackLinkObjectsInstance, nullptr);
    ZLIST* first = List("TrackLinkObjects");
    ZLIST* second = List("TrackLinkObjects");
    EXPECT_EQ(ZLIST::m_TrackLinkObjectsInstance, second);
    // Deleting a list with the tracked name must leave the pointer alone when it points to another
    // one.
    first->Delete();
    EXPECT_EQ(ZLIST::m_TrackLinkObjectsInstance, second);
    second->SetName("Renamed");
    second->Delete();
    EXPECT_EQ(ZLIST::m_TrackLinkObjectsInstance, nullptr);  // renamed, but the global was this one
    // Tracking must still work after the pointer was cleared, and an unrenamed list clears it too.
    ZLIST* third = List("TrackLinkObjects");
    third->Delete();
    EXPECT_EQ(ZLIST::m_TrackLinkObjectsInstance, nullptr);
}

TEST_F(SceneListGroup, GroupClassesAreRegisteredUnderTheirParents)
{
    ZGEOM* skip = m_pRoot->CreateGeom("S", ZSkipSaveGroup::m_OldClassInfo.m_lKey, false);
    ZGEOM* templ = m_pRoot->CreateGeom("T", ZTemplate::m_OldClassInfo.m_lKey, false);
    ZGEOM* inst = m_pRoot->CreateGeom("I", ZInstance::m_OldClassInfo.m_lKey, false);
    for (ZGEOM* g : {skip, templ, inst}) {
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->IsA<ZGROUP>());
    }
    EXPECT_TRUE(skip->IsA<ZSkipSaveGroup>());
    EXPECT_FALSE(templ->IsA<ZSkipSaveGroup>());
    auto* copy = static_cast<ZInstance*>(m_pRoot->CreateGeom("J", ZInstance::m_OldClassInfo.m_lKey, false));
    // Only the address matters: CopyData must hand on the same pointer, not a copy of what it
    // points to.
    int marker = 0;
    static_cast<ZInstance*>(inst)->m_pInstanceData = &marker;
    copy->CopyData(inst);
    EXPECT_EQ(copy->m_pInstanceData, &marker);
}

TEST_F(SceneListGroup, GeomListPropertyNamesMembersInScenesAndNumbersThemInSaves)
{
    using S = ISerializerStream;
    STestGeom* a = Object(m_pRoot, "A");
    STestGeom* b = Object(m_pRoot, "B");
    const std::string scene = WritePropertyStream(S::CONTENT_SCENEPROPERTIES, [](S& out) {
        // The base values come first because the list's own property follows them in the stream.
        PutGeomBase(out);
        // Must match the number of names written below, including the one that has no object.
        unsigned count = 3;
        out.ExchangeContainer(out.GetToken(nullptr), count);
        for (const char* name : {"B", "Missing", "A"})
            out.Exchange(ZToken(ZToken::Void), name);
    }, S::TYPE_TAGS | S::TYPE_NAMES | S::TYPE_STRINGTABLE);
    ZLIST* list = List("L");
    ASSERT_TRUE(ReadPropertyStream(scene, [&](ZPackedInput& in) { LoadProperties(*list, in); }));
    // "Missing" is skipped without failing the load. B comes before A, against the order they were
    // created in, so the order is taken from the stream.
    ASSERT_EQ(list->Script_GetCount(), 2);
    EXPECT_EQ(list->Script_GetRefNr(0), b->GetRef());
    EXPECT_EQ(list->Script_GetRefNr(1), a->GetRef());

    const std::string save = WritePropertyStream(S::CONTENT_SAVEGAME, [&](S& out) { SaveProperties(*list, out); });
    // A second, empty list receives the saved values, so its members can only come from the
    // stream. A and B still exist, so their saved references still resolve.
    ZLIST* copy = List("C");
    ASSERT_TRUE(ReadPropertyStream(save, [&](ZPackedInput& in) { LoadProperties(*copy, in); }));
    ASSERT_EQ(copy->Script_GetCount(), 2);
    EXPECT_EQ(copy->Script_GetRefNr(0), b->GetRef());
    EXPECT_EQ(copy->Script_GetRefNr(1), a->GetRef());
}
