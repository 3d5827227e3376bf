/*
 * Checks how geom classes are registered, numbered and created. The first test fills a private
 * ZFactory with hand-made records and walks its buckets. The second uses the global factory:
 * constructing a TestSysInterface gives each registered class an id and a mask, and the masked
 * comparison then answers whether one class derives from another. The last creates objects by
 * class number and checks that type, size and property info agree with the records.
 */
#include "engine/objects/zbound.h"
#include "engine/objects/zlight.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <string>
#include <vector>

namespace kvntest {
namespace {

// Records need somewhere to point for their id and mask. All the hand-made ones share this pair,
// since the test that uses them looks at neither.
struct SIds {
    static unsigned m_Id;
    static unsigned m_Mask;
};
unsigned SIds::m_Id = 0;
unsigned SIds::m_Mask = 0;

// The null last argument leaves the record without a producer function, so it serves for
// registration and lookup only.
ZGEOMCLASSINFO MakeRecord(const char* name, unsigned number, const char* parent)
{
    return ZGEOMCLASSINFO(name, 64, number, parent, &SIds::m_Id, &SIds::m_Mask, nullptr);
}

// Lists the records in iteration order as name@bucket, so one comparison covers both the order and
// the bucket of each record.
std::vector<std::string> Walk(const ZFactory<ZGEOM>& factory)
{
    std::vector<std::string> names;
    for (auto c = factory.Begin(); !(c == factory.End()); c = factory.Next(c))
        names.push_back(std::string(c.m_pRecord->m_pName) + "@" + std::to_string(c.m_iBucket));
    return names;
}

TEST(SceneClassRegistry, FirstRegistrationOfANumberWinsAndIterationFollowsBuckets)
{
    ZFactory<ZGEOM> factory;
    EXPECT_TRUE(factory.Begin() == factory.End());
    ZGEOMCLASSINFO a = MakeRecord("A", 0x10000F, "ZGEOM");
    ZGEOMCLASSINFO b = MakeRecord("B", 0x20001F, "ZGEOM");
    ZGEOMCLASSINFO twin = MakeRecord("Twin", 0x10000F, "ZGEOM");
    ZGEOMCLASSINFO c = MakeRecord("C", 0x100002, "ZGEOM");
    EXPECT_TRUE(a.Register(factory));
    EXPECT_TRUE(b.Register(factory));
    // Twin has the same number as A, so it is refused, and the lookup below must still return the
    // address of A's record.
    EXPECT_FALSE(twin.Register(factory));
    EXPECT_EQ(factory.FindById(0x10000F), &a);
    // 0x10000F and 0x20001F both end in hex digit F and share bucket 15, where B, registered
    // later, comes before A.
    EXPECT_EQ(Walk(factory), (std::vector<std::string>{"B@15", "A@15"})) << "newest first in a bucket";
    EXPECT_TRUE(c.Register(factory));
    EXPECT_EQ(Walk(factory), (std::vector<std::string>{"C@2", "B@15", "A@15"}));
    // 0x100012 ends in the same digit as C's 0x100002, so a match on the bucket alone would
    // wrongly return C.
    EXPECT_EQ(factory.FindById(0x100012), nullptr);
}

TEST(SceneClassRegistry, IdsComeFromTheRegisteredClassTree)
{
    // Before the start-up assignment a class answers id 0.
    ZBOUND::m_Id = 0;
    ZBOUND::m_Mask = 0;
    ZGEOMCLASSINFO* bound = ZGEOM::GetFactory().FindById(0x20001C);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(*bound->m_pId, 0u);
    TestSysInterface sys;  // assigns the ids and masks of every registered class

    struct SCase {
        unsigned id, mask;
        const char* what;
        unsigned classId, classMask;
        bool isA;
    };
    // The table copies the ids and masks when it is built, so it has to come after the
    // construction of sys.
    const SCase cases[] = {
        {ZGROUP::m_Id, ZGROUP::m_Mask, "group is a geom", ZGEOM::m_Id, ZGEOM::m_Mask, true},
        {ZROOM::m_Id, ZROOM::m_Mask, "room is a tree group", ZTreeGroup::m_Id, ZTreeGroup::m_Mask, true},
        {ZROOM::m_Id, ZROOM::m_Mask, "room is a group", ZGROUP::m_Id, ZGROUP::m_Mask, true},
        {ZEditorGroup::m_Id, ZEditorGroup::m_Mask, "editor group is a group", ZGROUP::m_Id, ZGROUP::m_Mask, true},
        {ZBOUND::m_Id, ZBOUND::m_Mask, "bound is a standard object", ZSTDOBJ::m_Id, ZSTDOBJ::m_Mask, true},
        {ZBOUND::m_Id, ZBOUND::m_Mask, "bound is no group", ZGROUP::m_Id, ZGROUP::m_Mask, false},
        {ZGROUP::m_Id, ZGROUP::m_Mask, "group is no room", ZROOM::m_Id, ZROOM::m_Mask, false},
        {STestLight::m_Id, STestLight::m_Mask, "test light is a light", ZLIGHT::m_Id, ZLIGHT::m_Mask, true},
        {ZLIGHT::m_Id, ZLIGHT::m_Mask, "light is no standard object", ZSTDOBJ::m_Id, ZSTDOBJ::m_Mask, false},
    };
    // A class's mask selects the id bits that its whole subtree shares, so an object belongs to
    // the class if those bits equal the class id.
    for (const SCase& c : cases)
        EXPECT_EQ((c.id & c.classMask) == c.classId, c.isA) << c.what;
    EXPECT_NE(ZGROUP::m_Mask, 0u);
    // With mask 0 the comparison becomes 0 == ZGEOM::m_Id, which holds for each id as long as
    // ZGEOM's own id is 0.
    EXPECT_EQ(ZGEOM::m_Mask, 0u) << "every class is a geom";
}

using SceneClassRegistryObjects = GeomTest;

TEST_F(SceneClassRegistryObjects, ProducersMakeObjectsOfTheirClassAndSize)
{
    ZGEOM* group = m_pRoot->CreateGeom("G", 0x100001, false);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsA<ZGROUP>());
    EXPECT_STREQ(group->GetOldClassInfo()->m_pName, "ZGROUP");
    // The record states the size by hand at registration, so it has to match the real type.
    EXPECT_EQ(group->GetOldClassInfo()->m_lInstanceSize, sizeof(ZGROUP));
    EXPECT_EQ(group->GetGeomType(), 0x100001u);
    ZGEOM* editor = m_pRoot->CreateGeom("E", 0x10002B, false);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsA<ZEditorGroup>());
    // Compares addresses: the object must return the class's own static Info, not an equal copy.
    EXPECT_EQ(&editor->GetProperties(), &ZEditorGroup::Info);
    EXPECT_EQ(ZEditorGroup::Info.m_pBase, &ZGROUP::Info);
    // The light base class makes no object; its record stays bare.
    EXPECT_EQ(m_pRoot->CreateGeom("L", 0x80800004, false), nullptr);
}

}  // namespace
}  // namespace kvntest
