/*
 * Tests the group's side of the scene tree: child order and links, path lookup, subtree walks,
 * bounds, containment, duplication and commands sent down the tree. Each test builds a small named
 * hierarchy under the fixture's root and compares it as a list of names or as exact coordinates.
 * Many expected orders rest on one rule, that groups are put in front of their siblings and
 * objects at the end. Within a test the steps build on one another, so moving one changes the
 * numbers after it.
 */
#include "engine/objects/zbound.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace kvntest {
namespace {

using SceneGroup = GeomTest;

TEST_F(SceneGroup, GroupsComeFirstInReverseAttachOrder)
{
    // The list grows as A, then B A, then B A X, then C B A X, and ends as C B A X Y. New groups
    // go to the front, so later groups come before earlier ones.
    ZGROUP* parent = Group(m_pRoot, "P");
    Group(parent, "A");
    Group(parent, "B");
    Object(parent, "X");
    Group(parent, "C");
    Object(parent, "Y");
    EXPECT_EQ(Children(parent), (std::vector<std::string>{"C", "B", "A", "X", "Y"}));
    EXPECT_EQ(parent->m_nChildCount, 5);
    EXPECT_EQ(parent->m_pLastChild->GetName(), std::string("Y"));

    // Detaching repairs the links; attaching elsewhere detaches first.
    ZGROUP* other = Group(m_pRoot, "O");
    ZGEOM* b = parent->FindGeom("B");
    // B is taken from between C and A, so both neighbours have to be joined again and the old
    // parent's count drops to 4.
    other->AttachGeom(b, false);
    EXPECT_EQ(Children(parent), (std::vector<std::string>{"C", "A", "X", "Y"}));
    EXPECT_EQ(Children(other), (std::vector<std::string>{"B"}));
    EXPECT_EQ(b->ParentGroup(), other);
    EXPECT_EQ(parent->m_nChildCount, 4);
}

// A group never takes itself or a group that holds it (a script can ask for either): the tree
// stays as it was instead of closing into a loop that every walk up or down would follow for ever.
TEST_F(SceneGroup, AGroupRefusesItselfAndTheGroupsThatHoldIt)
{
    ZGROUP* outer = Group(m_pRoot, "Outer");
    ZGROUP* inner = Group(outer, "Inner");
    ZGROUP* deepest = Group(inner, "Deepest");
    // Outer is two levels above deepest, so the refusal has to look up the whole chain and not
    // just at the parent.
    deepest->AttachGeom(outer, false);
    deepest->AttachGeom(deepest, false);
    EXPECT_EQ(outer->ParentGroup(), m_pRoot);
    EXPECT_EQ(deepest->ParentGroup(), inner);
    EXPECT_TRUE(Children(deepest).empty());
    EXPECT_EQ(Children(inner), (std::vector<std::string>{"Deepest"}));
    // Taking a group from beside it still works.
    ZGROUP* beside = Group(m_pRoot, "Beside");
    deepest->AttachGeom(beside, false);
    EXPECT_EQ(beside->ParentGroup(), deepest);
}

TEST_F(SceneGroup, AttachingFollowsTheGroupsHiddenAndInactiveStates)
{
    ZGROUP* g = Group(m_pRoot, "G");
    STestGeom* visible = Object(g, "V");
    EXPECT_FALSE(visible->m_pBaseGeom->m_lControl & (ZBaseGeom::kControlHidden | ZBaseGeom::kControlInactive));
    // Written straight to the control word, so V, which is attached already, is not told. The
    // states are taken over at the moment of attaching.
    g->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlHidden | ZBaseGeom::kControlInactive;
    STestGeom* x = Object(g, "X");
    EXPECT_TRUE(x->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_TRUE(x->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    m_pDb->m_bRestoringGame = true;
    STestGeom* y = Object(g, "Y");
    EXPECT_FALSE(y->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden) << "not while a save is restored";
    // Put back so that later work on the same database sees the normal state.
    m_pDb->m_bRestoringGame = false;
}

struct SFind {
    const char* path;
    const char* want;  // the found object's total name, null for none
};

TEST_F(SceneGroup, FindGeomPaths)
{
    // ROOT
    //   A (group): B1, b2, Sub (group): Leaf
    //   root (group): A (group): Z
    //   M (master group): X
    //   W (load-world group): Q
    //   Plain, <NONAME>
    ZGROUP* a = Group(m_pRoot, "A");
    Object(a, "B1");
    Object(a, "b2");
    ZGROUP* sub = Group(a, "Sub");
    Object(sub, "Leaf");
    // This child has the root's name apart from case, and it holds an A of its own. A path that
    // begins with root can therefore mean two places.
    ZGROUP* lower = Group(m_pRoot, "root");
    Object(Group(lower, "A"), "Z");
    ZGROUP* master = Group(m_pRoot, "M");
    master->SetGroupControl(ZGROUP::kMasterGroup, 0);
    Object(master, "X");
    ZGROUP* world = Group(m_pRoot, "W");
    world->SetGroupControl(ZGROUP::kLoadWorldGroup, 0);
    Object(world, "Q");
    Object(m_pRoot, "Plain");
    Object(m_pRoot, nullptr);

    // Case is ignored and the first match in child order wins, so a\b* gives B1 and not b2. A
    // wildcard works in the last component only, which is why A*\B1 fails. A path must name each
    // level, so A\Leaf fails. A leading root name is tried as the root first: ROOT\A finds the
    // root's A, while root\A\Z has no match there and is found below the child called root.
    const SFind cases[] = {
        {"ROOT", "ROOT"},
        {"root", "ROOT"},
        {"ROOT\\A", "A"},
        {"ROOT\\A\\B1", "A\\B1"},
        {"root\\A\\Z", "root\\A\\Z"},
        {"a\\b*", "A\\B1"},
        {"A*\\B1", nullptr},
        {"A\\SUB\\leaf", "A\\Sub\\Leaf"},
        {"A\\Leaf", nullptr},
        {"M\\X", nullptr},
        {"W\\Q", nullptr},
        {"M", nullptr},
        {"Pla*", "Plain"},
        {"<NONAME>", "<NONAME>"},
        {"", nullptr},
        {"Missing\\X", nullptr},
    };
    for (const SFind& c : cases) {
        SCOPED_TRACE(c.path);
        ZGEOM* found = m_pRoot->FindGeom(c.path);
        if (!c.want) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        // The root is compared separately because CalcTotalName(false) leaves the root's name out.
        EXPECT_EQ(std::string(found->CalcTotalName(false).GetText()), std::string(c.want == std::string("ROOT") ? "" : c.want));
    }
    EXPECT_EQ(m_pRoot->FindGeom(nullptr), nullptr);
    EXPECT_STREQ(m_pRoot->FindMasterGeom("M\\X")->GetName(), "X");
    EXPECT_STREQ(m_pRoot->FindMasterGeom("m")->GetName(), "M");
    EXPECT_STREQ(m_pRoot->FindLoadWorldGeom("W\\Q")->GetName(), "Q");
    // Each lookup keeps to its own kind of group: a load-world path is not found through the
    // master lookup, and FindGeom finds neither kind.
    EXPECT_EQ(m_pRoot->FindMasterGeom("W\\Q"), nullptr);
    // With a start record only the last component counts, among the siblings after it.
    ZGEOM* b1 = a->FindGeom("B1");
    // The part before the last separator is ignored here, so a component that does not exist does
    // no harm. The start record itself is not considered, so looking for B1 after B1 finds
    // nothing.
    EXPECT_STREQ(a->FindGeom("whatever\\b*", b1->m_pBaseGeom)->GetName(), "b2");
    EXPECT_EQ(a->FindGeom("B1", b1->m_pBaseGeom), nullptr);
    EXPECT_STREQ(m_pRoot->FindGeom("ROOT")->CalcTotalName(true).GetText(), "ROOT");
    EXPECT_STREQ(sub->CalcTotalName(true).GetText(), "ROOT\\A\\Sub");
}

TEST_F(SceneGroup, SubtreeWalks)
{
    ZGROUP* top = Group(m_pRoot, "T");
    Object(top, "Y");
    ZGROUP* g1 = Group(top, "G1");
    Object(g1, "X");
    ZROOM* room = static_cast<ZROOM*>(top->CreateGeom("R", ZROOM::m_OldClassInfo.m_lKey, false));
    Object(room, "InRoom");
    // Runs a walk to its end. The cursor starts at the group itself, is advanced by each call and
    // must be null once the walk returns null.
    auto walk = [&](auto next) {
        std::vector<std::string> names;
        const ZBaseGeom* cursor = top->m_pBaseGeom;
        while (ZBaseGeom* r = next(&cursor))
            names.push_back(r->DisplayName());
        EXPECT_EQ(cursor, nullptr);
        return names;
    };
    // Parents come before their children. R was made last and so stands in front of G1, and the
    // plain object Y comes after both.
    EXPECT_EQ(walk([&](const ZBaseGeom** c) { return top->RecurGetNext(c); }),
              (std::vector<std::string>{"R", "InRoom", "G1", "X", "Y"}));
    // The room itself is still returned; only its contents are left out.
    EXPECT_EQ(walk([&](const ZBaseGeom** c) { return top->RecurGetNextExclRoom(c); }),
              (std::vector<std::string>{"R", "G1", "X", "Y"}));
    EXPECT_EQ(walk([&](const ZBaseGeom** c) { return top->RecurGetNextGroup(c); }),
              (std::vector<std::string>{"R", "G1"}));
    ZGROUP* empty = Group(m_pRoot, "E");
    const ZBaseGeom* cursor = empty->m_pBaseGeom;
    EXPECT_EQ(empty->RecurGetNext(&cursor), nullptr);
    EXPECT_TRUE(ZGROUP::ForGroupsCheck(g1->m_pBaseGeom));
    EXPECT_FALSE(ZGROUP::ForNotGroupsCheck(g1->m_pBaseGeom));
    // Null counts as neither a group nor a non-group, so the two checks are not opposites of each
    // other.
    EXPECT_FALSE(ZGROUP::ForGroupsCheck(nullptr));
    EXPECT_FALSE(ZGROUP::ForNotGroupsCheck(nullptr));
}

TEST_F(SceneGroup, BoundsFromTheChildren)
{
    ZGROUP* g = Group(m_pRoot, "G");
    // A group without children gets radius 0 but a size of kMinSize, so its box does not collapse
    // to nothing.
    g->CalcCenSize();
    EXPECT_EQ(g->m_pBaseGeom->m_fRadius, 0.0f);
    EXPECT_EQ(g->m_pBaseGeom->m_Size[0], ZBaseGeom::kMinSize);

    auto place = [&](const char* name, float x, float half) {
        STestGeom* o = Object(g, name);
        const float p[3] = {x, 0, 0};
        const float s[3] = {half, half, half};
        o->m_pBaseGeom->SetPos(p);
        o->m_pBaseGeom->SetSize(s);
        // Twice the half size is more than the cube's half diagonal of about 1.73 times, so the
        // sphere encloses the box.
        o->m_pBaseGeom->SetRadius(half * 2);
        return o;
    };
    place("A", 10, 1);
    place("MOVETOCREATION", 500, 1);
    place("movetocreation", -10, 1);
    STestGeom* dynamic = place("D", 900, 1);
    dynamic->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlDynamic;
    g->CalcCenSize();
    // The children counted are A, from 9 to 11, and the lower-case movetocreation, from -11 to -9,
    // which gives centre 0 and half size 11. The upper-case name is skipped, as is the dynamic
    // object at 900, so the name test minds case.
    EXPECT_EQ(g->m_pBaseGeom->m_Cen[0], 0.0f);
    EXPECT_EQ(g->m_pBaseGeom->m_Size[0], 11.0f);
    EXPECT_EQ(g->m_vGroupSize[0], 11.0f);
    dynamic->m_pBaseGeom->m_lControl &= ~ZBaseGeom::kControlDynamic;

    float c[3], s[3];
    g->GetCenSizeRecur(c, s, false);
    // With D counted the range is -11 to 901, and its middle is 445.
    EXPECT_EQ(c[0], 445.0f) << "every child but skipped ones counts here";
    dynamic->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlHidden;
    g->GetCenSizeRecur(c, s, true);
    // D is hidden now and left out, while MOVETOCREATION still counts: the range -11 to 501 has
    // its middle at 245.
    EXPECT_EQ(c[0], 245.0f);

    // The root with its display bit starts from a 5,000-unit floor.
    g->Delete();
    m_pRoot->m_GeomControl |= ZGEOM::kDisplayed;
    ZGROUP* lone = Group(m_pRoot, "L");
    (void)lone;
    m_pRoot->CalcCenSize();
    // The size is a half size, so the floor of 5,000 shows up as 2,500 along x. The floor does not
    // reach y, which stays at the minimum.
    EXPECT_EQ(m_pRoot->m_pBaseGeom->m_Size[0], 2500.0f);
    EXPECT_EQ(m_pRoot->m_pBaseGeom->m_Size[1], ZBaseGeom::kMinSize);
}

TEST_F(SceneGroup, ResetGroupPositionMovesTheOriginOnce)
{
    ZGROUP* g = Group(m_pRoot, "G");
    STestGeom* x = Object(g, "X");
    const float cen[3] = {4, 0, 0};
    g->m_pBaseGeom->SetCen(cen);
    // The origin moves to the centre at 4 and the child is moved back by 4, so nothing shifts as
    // seen from the parent. The second call finds the centre at 0 and changes nothing.
    g->ResetGroupPosition(true);
    g->ResetGroupPosition(true);
    EXPECT_EQ(g->m_pBaseGeom->m_Pos[0], 4.0f);
    EXPECT_EQ(g->m_pBaseGeom->m_Cen[0], 0.0f);
    EXPECT_EQ(x->m_pBaseGeom->m_Pos[0], -4.0f);
    // Passing false undoes the move: the group returns to 0 and the child gets its 4 units back.
    g->ResetGroupPosition(false);
    EXPECT_EQ(g->m_pBaseGeom->m_Pos[0], 0.0f);
    EXPECT_EQ(x->m_pBaseGeom->m_Pos[0], 0.0f);
}

TEST_F(SceneGroup, BoundTableAndContainment)
{
    ZGROUP* g = Group(m_pRoot, "G");
    EXPECT_EQ(g->m_pBoundTable, nullptr);
    ZGEOM* bound = g->CreateGeom("B", ZBOUND::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(g->m_pBoundTable, nullptr);
    EXPECT_EQ(g->m_pBoundTable->Count(), 1);
    g->DetachGeom(bound->m_pBaseGeom, false);
    EXPECT_EQ(g->m_pBoundTable, nullptr) << "the last ref gone, the table goes";
    g->AttachGeom(bound, false);

    const float half[3] = {10, 10, 10};
    // Set by hand instead of computed, so the group's own box reaches 10 units each way and the
    // small box at 1 lies well within it.
    std::memcpy(g->m_vGroupSize, half, sizeof(half));
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float inside[3] = {1, 1, 1};
    const float small[3] = {1, 1, 1};
    // The one bound is a standard object without an inside of its own: it refuses.
    EXPECT_FALSE(g->CheckBoxInside(identity, inside, small));
    // The ref is read before the delete, since it is needed later as one that no longer leads to
    // an object.
    const unsigned long ref = bound->GetRef();
    bound->Delete();  // deleting detaches: the table goes with it
    EXPECT_EQ(g->m_pBoundTable, nullptr);
    // With no bound table the group's own box decides, and the answer turns to yes.
    EXPECT_TRUE(g->CheckBoxInside(identity, inside, small));
    // A stale ref met in the walk is deleted on the spot.
    g->LinkBound(ref);
    // Linking the same ref twice leaves one entry.
    g->LinkBound(ref);
    EXPECT_EQ(g->m_pBoundTable->Count(), 1);
    // A table that exists changes the answer even when its one ref is stale. The entry is removed
    // during this call but the table stays, now empty, so the checks below also run with a table.
    EXPECT_FALSE(g->CheckBoxInside(identity, inside, small));
    EXPECT_EQ(g->m_pBoundTable->Count(), 0);
    const float outside[3] = {50, 0, 0};
    EXPECT_FALSE(g->CheckBoxInside(identity, outside, small));
    EXPECT_FALSE(g->CheckPointInside(outside, 0));
    EXPECT_FLOAT_EQ(g->GetPointInsideDistance(inside), 1e38f) << "with a table of no live bounds";
}

TEST_F(SceneGroup, DuplicationCopiesTheSubtree)
{
    ZGROUP* source = Group(m_pRoot, "S");
    ZGROUP* inner = Group(source, "I");
    STestGeom* leaf = Object(inner, "Leaf");
    const float p[3] = {3, 4, 5};
    leaf->m_pBaseGeom->SetPos(p);
    // A nameless child, to show that copying does not depend on names.
    Object(source, nullptr);
    ZGROUP* target = Group(m_pRoot, "T");
    ZGEOM* copy = source->Duplicate(target, "Copy", true);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Copy");
    ZGEOM* copiedLeaf = static_cast<ZGROUP*>(copy)->FindGeom("I\\Leaf");
    ASSERT_NE(copiedLeaf, nullptr);
    EXPECT_NE(copiedLeaf, leaf);
    EXPECT_EQ(copiedLeaf->m_pBaseGeom->m_Pos[2], 5.0f);
    EXPECT_EQ(Children(static_cast<ZGROUP*>(copy)), (std::vector<std::string>{"I", "<NONAME>"}));
    // With false as the last argument only the group itself is copied, without its children.
    EXPECT_EQ(Children(static_cast<ZGROUP*>(source->Duplicate(target, nullptr, false))), std::vector<std::string>{});

    // Duplicating into the group itself copies the children as they were.
    ZGEOM* self = source->Duplicate(source, "Self", true);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(Children(static_cast<ZGROUP*>(self)), (std::vector<std::string>{"I", "<NONAME>"}));

    // CreateParentsRecur builds the chain of the source's ancestors under a target.
    ZGROUP* dest = Group(m_pRoot, "D");
    // Passed by reference: it goes in as the group to start from and comes back as the deepest
    // group of the chain, here D\S\I.
    ZGROUP* at = dest;
    dest->CreateParentsRecur(inner, at, false);
    EXPECT_STREQ(at->CalcTotalName(false).GetText(), "D\\S\\I");
    ZGROUP* again = dest;
    dest->CreateParentsRecur(inner, again, false);
    EXPECT_EQ(again, at) << "an existing chain is reused";
}

TEST_F(SceneGroup, CommandsAndActivationReachTheSubtree)
{
    ZGROUP* g = Group(m_pRoot, "G");
    Object(g, "A");
    Object(Group(g, "Sub"), "B");
    // The log is shared by all test objects, so it is emptied before each part that is compared.
    STestGeom::Log().clear();
    g->SendCommandRecursive(7, nullptr, nullptr);
    // B comes before A because the group Sub stands in front of the object A in the child list.
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"B:ClassCommand(7)", "A:ClassCommand(7)"}));
    // The group is made inactive first so that activation has something to change, and the log is
    // cleared afterwards so that it holds just the activation calls.
    g->m_pBaseGeom->MakeInactive();
    STestGeom::Log().clear();
    g->MakeActiveRecursive();
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"B:Activate(1)", "A:Activate(1)"}));
    g->SetMoving(true);
    EXPECT_TRUE(g->FindGeom("A")->IsMovingObject());
    EXPECT_TRUE(g->FindGeom("Sub\\B")->IsMovingObject());
}

}  // namespace
}  // namespace kvntest
