/*
 * Checks how a geometry record reacts when its control bits change: what spreads to children or
 * ancestors, when the object is called, and how room, draw and light lists are joined and left.
 * The tests build small trees under the fixture's root room, seed or set control words, then read
 * back the bits, the shared activation log and the in-use counters. A record is stamped at
 * creation with the database's loading or run-time state, so the place of MarkRunTime before or
 * after Object decides what a test sees. Light tables and static buffers put into the database are
 * taken out again at the end of the test.
 */
#include "engine/scene/basegeom.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <cstring>

namespace kvntest {
namespace {

using SceneBaseGeom = GeomTest;

constexpr uint32_t kInactive = ZBaseGeom::kControlInactive;
constexpr uint32_t kHidden = ZBaseGeom::kControlHidden;
constexpr uint32_t kDynamic = ZBaseGeom::kControlDynamic;
constexpr uint32_t kAuto = ZBaseGeom::kControlAutoRoom;
constexpr uint32_t kOwnerDraw = ZBaseGeom::kControlOwnerDraw;
constexpr uint32_t kDynParent = ZBaseGeom::kControlDynamicParent;
// Objects made before MarkRunTime carry this mark, so the table test keeps it when it seeds
// control words and masks it out when it compares X's result.
constexpr uint32_t kLoading = ZBaseGeom::kControlMadeLoading;

// One SetControl request on a group X that has a child object C, under a group G in the root
// room, and what it leaves behind.
struct SControlCase {
    // Printed through SCOPED_TRACE, so a failing check names its row.
    const char* what;
    uint32_t groupStart;   // G's control before
    uint32_t start;        // X's control before (C starts with X's 0x400 and, when X is
                           // dynamic, with X as its dynamic parent)
    uint32_t set;
    // A bit in both masks is flipped, while a bit in one mask alone is switched on or off. With
    // kHidden in both, X goes from 0 to hidden in one row and from hidden to 0 in the next.
    uint32_t clear;
    uint32_t want;         // X's control after (without 0x8000000)
    uint32_t childWant;    // C's bits 0x400, 0x200000 and 0x40000000 afterwards
    const char* log;       // C's activations, "" for none
    bool inRoomList;       // X's child C is in the root room's list of dynamic drawables
    uint32_t groupWant;    // G's collision bits afterwards (the root gets those set here)
};

// Each row gets a fresh G, X and C, because a request on X can change records above and below it.
// The checks therefore look at X, its child, its parent, the root and the room's draw list after a
// single SetControl call.
TEST_F(SceneBaseGeom, SetControlTable)
{
    // Some rows show a request that the tree overrides. Clearing kInactive on X has no effect
    // while G is inactive, and kDynamic is refused while X has a dynamic parent. Leaving dynamic
    // mode also drops kAuto, although the clear mask does not name it.
    const SControlCase cases[] = {
        {"plain bit", 0, 0, 0x10000, 0, 0x10000, 0, "", false, 0},
        {"hide", 0, 0, kHidden, kHidden, kHidden, 0, "", false, 0},
        {"show by flipping", 0, kHidden, kHidden, kHidden, 0, 0, "", false, 0},
        {"deactivate reaches the children", 0, 0, kInactive, 0, kInactive, kInactive, "C:Activate(0)", false, 0},
        {"activate reaches the children", 0, kInactive, 0, kInactive, 0, 0, "C:Activate(1)", false, 0},
        {"no activation under an inactive parent", kInactive, kInactive, 0, kInactive, kInactive, kInactive, "",
         false, 0},
        {"owner draw reaches the children", 0, 0, kOwnerDraw, 0, kOwnerDraw, kOwnerDraw, "", false, 0},
        {"dynamic makes a dynamic parent", 0, 0, kDynamic, 0, kDynamic, kDynParent, "", true, 0},
        {"static again drops automatic rooms", 0, kDynamic | kAuto, 0, kDynamic, 0, 0, "", false, 0},
        {"no dynamic under a dynamic parent", 0, kDynParent, kDynamic, 0, kDynParent, 0, "", false, 0},
        {"collision bits go to the ancestors", 0, 0, 0x05, 0, 0x05, 0, "", false, 0x05},
        {"clearing collision bits stays below", 0x05, 0x05, 0, 0x05, 0, 0, "", false, 0x05},
        {"exact word", 0, 0x12345, 0x20, ~0x20u, 0x20, 0, "", false, 0x20},
    };
    for (const SControlCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZGROUP* g = Group(m_pRoot, "G");
        ZGROUP* x = Group(g, "X");
        STestGeom* child = Object(x, "C");
        // The start state is written straight into the control words. Going through SetControl
        // here would already spread bits to C and to the ancestors before the call under test.
        g->m_pBaseGeom->m_lControl = (g->m_pBaseGeom->m_lControl & kLoading) | c.groupStart;
        x->m_pBaseGeom->m_lControl = (x->m_pBaseGeom->m_lControl & kLoading) | c.start;
        ZBaseGeom* cr = child->m_pBaseGeom;
        cr->m_lControl = (cr->m_lControl & kLoading) | (c.start & kInactive);
        // A dynamic X implies two things in C, the bit and the pointer to X. Both are seeded by
        // hand, since the direct write above set neither.
        if (c.start & kDynamic) {
            cr->m_lControl |= kDynParent;
            cr->SetDynamicParentPtr(x->m_pBaseGeom);
        }
        // The log is shared by all test objects and outlives a row, so it is emptied right before
        // the call whose activations are compared.
        STestGeom::Log().clear();
        x->m_pBaseGeom->SetControl(c.set, c.clear);
        EXPECT_EQ(x->m_pBaseGeom->m_lControl & ~kLoading, c.want);
        EXPECT_EQ(cr->m_lControl & (kInactive | kOwnerDraw | kDynParent), c.childWant);
        if (c.childWant & kDynParent) {
            EXPECT_EQ(cr->GetDynamicParent(), x->m_pBaseGeom);
        }
        // Joining the entries into one string lets a single comparison check both the number of
        // activations and their order.
        std::string log;
        for (const std::string& line : STestGeom::Log())
            log += (log.empty() ? "" : " ") + line;
        EXPECT_EQ(log, c.log);
        // The list is searched for C and not for X: when the group turns dynamic, it is the
        // drawable below it that enters the room's list.
        EXPECT_EQ(m_pBuffer->Exists(m_pRoot->m_lDynamicDrawList, cr), c.inRoomList);
        EXPECT_EQ(g->m_pBaseGeom->m_lControl & 0xFF, c.groupWant);
        // Collision bits in the set mask climb all the way to the root. With 0x05 set on X, both G
        // and the root end with 0x05; clearing 0x05 on X takes nothing from G.
        EXPECT_EQ(m_pRoot->m_pBaseGeom->m_lControl & 0xFF, c.set & 0xFF);
        // Deleting G takes X and C with it. The two checks below then prove that a dynamic C left
        // the draw list and gave its room list back.
        g->Delete();
        // The root is kept from row to row, so collision bits pushed up to it must be removed or
        // the next row's root check would see them.
        m_pRoot->m_pBaseGeom->m_lControl &= ~0xFFu;
        EXPECT_EQ(m_pRoot->m_lDynamicDrawList, 0u);
        EXPECT_EQ(m_pBuffer->RoomListsInUse(), 0u);
    }
}

// The object is called on a change of state, not on every request: the second MakeInactive finds
// the record inactive already and adds nothing to the log.
TEST_F(SceneBaseGeom, ActivationCallsTheObject)
{
    STestGeom* x = Object(m_pRoot, "X");
    x->m_pBaseGeom->MakeInactive();
    x->m_pBaseGeom->MakeInactive();
    x->m_pBaseGeom->MakeActive();
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"X:Activate(0)", "X:Activate(1)"}));
}

// Follows one drawable through dynamic, hidden, shown and static. The nearest room above X is the
// root, since G is a plain group, so the room list holds exactly that one entry.
TEST_F(SceneBaseGeom, DynamicChildrenJoinTheirRoomAndItsDrawList)
{
    ZGROUP* g = Group(m_pRoot, "G");
    STestGeom* x = Object(g, "X");
    ZBaseGeom* r = x->m_pBaseGeom;
    r->MakeDynamic(true);
    ZBaseGeomRoomList* list = r->GetRoomListPtr();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_nCount, 1);
    EXPECT_EQ(list->m_apRooms[0], m_pRoot);
    EXPECT_TRUE(m_pBuffer->Exists(m_pRoot->m_lDynamicDrawList, r));
    EXPECT_EQ(m_pBuffer->RoomListsInUse(), 1u);
    r->Hide(true);  // leaves dynamic mode: out of the room and its list
    EXPECT_EQ(r->GetRoomListPtr(), nullptr);
    EXPECT_FALSE(m_pBuffer->Exists(m_pRoot->m_lDynamicDrawList, r));
    EXPECT_EQ(m_pBuffer->RoomListsInUse(), 0u);
    // Showing the record brings it back into the draw list without another MakeDynamic call, so
    // the wish to be dynamic survives being hidden.
    r->Hide(false);
    EXPECT_TRUE(m_pBuffer->Exists(m_pRoot->m_lDynamicDrawList, r));
    r->MakeDynamic(false);
    EXPECT_EQ(m_pBuffer->RoomListsInUse(), 0u);
    EXPECT_EQ(m_pRoot->m_lDynamicDrawList, 0u);
}

// A light list is given to a record that has the member bit, has a prim and was made at run time.
// The test removes one condition at a time and watches ListId and the table's in-use count.
TEST_F(SceneBaseGeom, RunTimeLightListMembership)
{
    // A store with an empty static part and room for four run-time lists and four nodes.
    uint32_t* block = reinterpret_cast<uint32_t*>(new uint8_t[4 * (5 + 16 + 8)]());
    // The three sizes add up to the 29 words allocated, 116 bytes. The trailing parentheses of the
    // new expression zero the block, so words not written here are 0.
    block[0] = 5;
    block[1] = 16;
    block[2] = 8;
    block[4] = 0;
    m_pDb->m_pLightTable = new CListUser(block, 4 * (5 + 16 + 8));
    // Must come before Object, because X would otherwise be stamped as loading and get no list.
    m_pDb->MarkRunTime();
    STestGeom* x = Object(m_pRoot, "X");
    ZBaseGeom* r = x->m_pBaseGeom;
    // The list id shares this word with other light data in the top byte; the pattern 0x55 shows
    // whether joining a list overwrites it.
    r->m_lLightWord = 0x55000000;
    r->SetControl(ZBaseGeom::kControlLightMember, 0);
    EXPECT_EQ(r->ListId(), 0u) << "no prim: no list";
    // Takes the member bit off again, so that the next request is a real change and is made with a
    // prim in place.
    r->SetControl(0, ZBaseGeom::kControlLightMember);
    r->m_lPrim = 7;
    // A new record starts with this bit set. It is cleared here so that finding it later proves
    // that joining the list set it.
    r->m_lControl &= ~ZBaseGeom::kControlLightChanged;
    r->SetControl(ZBaseGeom::kControlLightMember, 0);
    EXPECT_NE(r->ListId(), 0u);
    EXPECT_EQ(r->m_lLightWord & 0xFF000000, 0x55000000u) << "top byte kept";
    EXPECT_TRUE(r->m_lControl & ZBaseGeom::kControlLightChanged);
    EXPECT_EQ(m_pDb->m_pLightTable->RuntimeListsInUse(), 1u);
    r->SetControl(0, ZBaseGeom::kControlLightMember);
    EXPECT_EQ(r->ListId(), 0u);
    EXPECT_EQ(m_pDb->m_pLightTable->RuntimeListsInUse(), 0u);

    // Records made while loading never get one.
    m_pDb->MarkNonRunTime();
    // Y is created in the loading state, but its request is made after the switch back to run
    // time. So the record's own mark decides, not the state of the database at the time of the
    // call.
    STestGeom* y = Object(m_pRoot, "Y");
    m_pDb->MarkRunTime();
    y->m_pBaseGeom->m_lPrim = 7;
    y->m_pBaseGeom->SetControl(ZBaseGeom::kControlLightMember, 0);
    EXPECT_EQ(y->m_pBaseGeom->ListId(), 0u);
    delete m_pDb->m_pLightTable;
    m_pDb->m_pLightTable = nullptr;
}

TEST_F(SceneBaseGeom, NamesInsideTheStaticBufferAreKeptByPointer)
{
    // Two names in one buffer: "inside" and its terminator take bytes 0 to 6, so "other" starts at
    // offset 7.
    static char staticData[] = "inside\0other";
    m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(staticData);
    m_pDb->m_lStaticSize = sizeof(staticData);
    STestGeom* x = Object(m_pRoot, staticData);
    // Compares addresses, not text: the record points into the buffer and makes no copy.
    EXPECT_EQ(x->GetName(), staticData);
    char outside[] = "outside";
    x->SetName(outside);
    EXPECT_NE(x->GetName(), outside);
    EXPECT_STREQ(x->GetName(), "outside");
    // The argument is the record's own copy of the name, so releasing the old text before reading
    // the new one would lose it.
    x->SetName(x->GetName());  // renaming to itself keeps the text
    EXPECT_STREQ(x->GetName(), "outside");
    x->SetName(staticData + 7);
    EXPECT_EQ(x->GetName(), staticData + 7);
    // Deleted while the static buffer is still registered, because the name points into it at this
    // moment.
    x->Delete();
    m_pDb->m_pStaticBuffer = nullptr;
    m_pDb->m_lStaticSize = 0;
}

TEST_F(SceneBaseGeom, ConstructionMarksRunTimeOrLoading)
{
    STestGeom* loading = Object(m_pRoot, "L");
    EXPECT_EQ(loading->m_pBaseGeom->m_lControl, ZBaseGeom::kControlLightChanged | kLoading);
    m_pDb->MarkRunTime();
    STestGeom* run = Object(m_pRoot, "R");
    EXPECT_EQ(run->m_pBaseGeom->m_lControl, ZBaseGeom::kControlLightChanged | ZBaseGeom::kControlChanged);
    // Stored with the z row first and the x row last, so the ones of an identity stand at indices
    // 2, 4 and 6.
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(run->m_pBaseGeom->m_Mat, identity, sizeof(identity)), 0);
}

TEST_F(SceneBaseGeom, CopyDataKeepsItsOwnLoadingMark)
{
    m_pDb->MarkRunTime();
    STestGeom* source = Object(m_pRoot, "S");
    ZBaseGeom* s = source->m_pBaseGeom;
    // The source gets the loading mark by hand, although it was made at run time; the copy must
    // take over the other bits but not this one.
    s->m_lControl |= kLoading | 0x10000 | kHidden;
    const float pos[3] = {1, 2, 3};
    s->SetPos(pos);
    // SetSize raises the zero to kMinSize, and the copy is expected to hold the raised value.
    const float size[3] = {0, 4, 5};
    s->SetSize(size);
    STestGeom* target = Object(m_pRoot, "T");
    ZBaseGeom* t = target->m_pBaseGeom;
    t->CopyData(s);
    EXPECT_FALSE(t->m_lControl & kLoading);
    EXPECT_TRUE(t->m_lControl & 0x10000);
    EXPECT_TRUE(t->m_lControl & kHidden) << "hidden is set again through SetControl";
    EXPECT_EQ(t->m_Pos[2], 3.0f);
    EXPECT_EQ(t->m_Size[0], ZBaseGeom::kMinSize);
}

TEST_F(SceneBaseGeom, SavedLightListIds)
{
    // Words 0 to 7 are the static part, so an id below 8 names a static list and 8 is the first
    // run-time id.
    uint32_t* block = reinterpret_cast<uint32_t*>(new uint8_t[4 * (8 + 4 + 2)]());
    block[0] = 8;  // one static list at word 4: [chain, end mark], padding
    block[1] = 4;
    block[2] = 2;
    block[5] = 1;
    m_pDb->m_pLightTable = new CListUser(block, 4 * (8 + 4 + 2));
    STestGeom* x = Object(m_pRoot, "X");
    ZBaseGeom* r = x->m_pBaseGeom;
    struct SCase {
        uint32_t word;
        // Run-time ids are saved as 0xFFFFFFFF, static ids and 0 as they are. The first word is
        // 0x83000004: id 4 in the low 24 bits, 3 in bits 24 to 30 and 1 in bit 31.
        unsigned savedId;
    } cases[] = {{4 | 0x03000000 | 0x80000000u, 4}, {8, 0xFFFFFFFFu}, {0, 0}};
    for (const SCase& c : cases) {
        r->m_lLightWord = c.word;
        std::vector<unsigned> saved;
        // Capture the three light fields as a saving stream would.
        struct SCapture : ISerializerStream {
            std::vector<unsigned>* out;
            void Skip() override {}
            bool IsSaving() const override { return true; }
            void ExchangeContainer(ZToken, unsigned&) override {}
            void ExchangeRaw(ZToken, void*, unsigned) override {}
            void ExchangeREF(ZToken, IREFConverter&) override {}
            void ExchangeReftab(ZToken, REFTAB&) override {}
            ZToken GetToken(const char*) override { return ZToken(); }
            void BeginArray(ZToken, unsigned) override {}
            void EndArray() override {}
            void ExchangeHeader(ZToken, EPropertyType) override {}
            void ExchangeFooter(EPropertyType) override {}
            void ExchangeData(bool&) override {}
            void ExchangeData(int&) override {}
            // Only unsigned values are recorded, in the order LoadSave passes them; the other
            // overloads are empty just to complete the interface.
            void ExchangeData(unsigned int& v) override { out->push_back(v); }
            void ExchangeData(short&) override {}
            void ExchangeData(unsigned short&) override {}
            void ExchangeData(char&) override {}
            void ExchangeData(unsigned char&) override {}
            void ExchangeData(float&) override {}
            void ExchangeData(double&) override {}
            void ExchangeData(const char*&) override {}
            void ExchangeData(zstring&) override {}
            void ExchangeData(void*, const ZEnumInfo&) override {}
            void ExchangeData(ZBitfieldBase&, const ZEnumInfo&) override {}
            void ExchangeData(ZSerializable&) override {}
        } capture;
        capture.out = &saved;
        r->LoadSave(capture, true);
        // Stops the test if the number of values is wrong, since the checks below index into the
        // vector.
        ASSERT_EQ(saved.size(), 3u);
        EXPECT_EQ(saved[0], c.savedId);
        EXPECT_EQ(saved[1], (c.word >> 24) & 0x7F);
        EXPECT_EQ(saved[2], c.word >> 31);
    }
    delete m_pDb->m_pLightTable;
    m_pDb->m_pLightTable = nullptr;
}

}  // namespace
}  // namespace kvntest
