// Scene objects created from scenes the synthetic scene kit writes: the tree, classes, control
// words, properties, events, defines and light lists come out as described, and damaged data
// (cut blocks, offsets and indices out of range, an unknown define type) fails cleanly.
#include "engine/foundation/reftab.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/kitdescription.h"
#include "engine/scene/tests/scenetakedown.h"

#include "engine/foundation/tests/streamtestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A standard object with two scene properties.
class SKitGeom : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    // The id and mask live in statics whose addresses are handed to the class info below, so the
    // object reports whatever is stored there at the time of the call.
    unsigned GetObjectId() const override { return m_Id; }
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override
    {
        id = m_Id;
        mask = m_Mask;
    }
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    int m_iCount = 0;
    float m_fSpeed = 0.0f;

    static unsigned m_Id;
    static unsigned m_Mask;
    static ZGEOMCLASSINFO m_OldClassInfo;
    static const RTP::ZPropertyInfo Info;
    // The scene description names this class by the same key in decimal: 0x2007F5 is 2099189.
    static constexpr unsigned kClass = 0x2007F5;
};

unsigned SKitGeom::m_Id = 0;
unsigned SKitGeom::m_Mask = 0;
// Joins the class key to the name, object size, base class name and creating function, which lets
// a scene that holds only the key produce an SKitGeom.
ZGEOMCLASSINFO SKitGeom::m_OldClassInfo("SKitGeom", sizeof(SKitGeom), SKitGeom::kClass, "ZSTDOBJ", &SKitGeom::m_Id,
                                        &SKitGeom::m_Mask, &ZFactoryProducer<SKitGeom>::Create);

// One function serves both directions, since the stream itself decides whether the value is read
// or written. The cast does no checking, so the node may only be attached to the property info of
// SKitGeom.
void ExchangeCount(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    stream.Exchange(stream.GetToken(node.m_pName), reinterpret_cast<SKitGeom&>(object).m_iCount);
}
void ExchangeSpeed(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    stream.Exchange(stream.GetToken(node.m_pName), reinterpret_cast<SKitGeom&>(object).m_fSpeed);
}
const RTP::ZPropertyOps s_CountOps = {&ExchangeCount, &ExchangeCount};
const RTP::ZPropertyOps s_SpeedOps = {&ExchangeSpeed, &ExchangeSpeed};
const RTP::ZPropertyBase s_Speed = {nullptr, nullptr, 1, &s_SpeedOps};
// Links to s_Speed as the next node, which is why that one is defined first. The chain thus runs
// from Count to Speed.
const RTP::ZPropertyBase s_Count = {&s_Speed, nullptr, 1, &s_CountOps};
// Initialising this constant performs the registration before main runs. It must stay below
// m_OldClassInfo, because objects within one source file are initialised in the order of their
// definitions.
const bool s_bKitGeomRegistered = ZRegisterGeomClass<SKitGeom>();

}  // namespace

// Names the base class's info as its parent, so properties of ZSTDOBJ are found as well as the two
// added here.
const RTP::ZPropertyInfo SKitGeom::Info = {&s_Count, &ZSTDOBJ::Info, "SKitGeom"};

namespace {

using SKitFiles = kvntest::SKitBuild;
using kvntest::BuildKitScene;

// A scene database without geom buffer or root, the state CreateGeoms starts from; the scene
// it made is torn down afterwards.
class CSceneRun {
public:
    // Resets the default statuses and the move queue, which are global and may carry values from
    // an earlier test. With the queue disabled, position changes made during creation are not
    // queued.
    CSceneRun()
    {
        m_pSys = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("test");
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
    }
    // The order matters: the scene's objects go first, while the database and system interface
    // still exist. The static buffer belongs to m_Static, so the database lets go of it before
    // being deleted.
    ~CSceneRun()
    {
        kvntest::DeleteLoadedScene(*m_pDb);
        m_pDb->m_pStaticBuffer = nullptr;
        m_pDb->m_lStaticSize = 0;
        delete m_pDb;
        delete m_pSys;
        EngineGeomControl.Clear();
    }
    // The run owns two raw pointers that its destructor deletes, so a copy would delete them
    // twice.
    CSceneRun(const CSceneRun&) = delete;
    CSceneRun& operator=(const CSceneRun&) = delete;

    // The static buffer is the engine's own, as in a scene load.
    bool Create(const SKitFiles& files)
    {
        // A private copy that lives as long as the run. Extra data is used in place, so objects
        // keep pointers into this string and it must not be changed or resized after creation.
        m_Static = files.statics;
        return kvntest::CreateKitGeoms(*m_pDb, m_Static, files, m_Created, m_Dynamic);
    }
    // Needs a root, so call it only after a successful Create. Path parts are separated by a
    // backslash.
    ZGEOM* Find(const char* path) { return m_pDb->m_pRoot->FindGeom(path); }

    kvntest::TestSysInterface* m_pSys;
    ZEngineDataBase* m_pDb;
    std::string m_Static;
    REFTAB32 m_Created;
    ZMakeGeomDynamicList m_Dynamic;
};

// Walks the sibling chain from the first child, so the result shows the order of the tree and not
// that of the description. Records without an object appear under their display name "<NONAME>".
std::vector<std::string> ChildNames(const ZGROUP* group)
{
    std::vector<std::string> names;
    for (ZBaseGeom* r = group->m_pFirstChild; r; r = r->Next())
        names.push_back(r->DisplayName());
    return names;
}

// Covers one case of each kind in a single scene. Class 5369 is not registered and leaves a bare
// record, control 278528 is 0x44000, and 16384 is 0x4000. Names such as Nowhere and
// KitNoSuchRoutine deliberately match nothing. The doubled backslashes are JSON escapes, since the
// raw string passes them on unchanged.
const char* const kScene = R"({
  "scene": "Kit", "stored": true,
  "objects": [
    {"name": "Hall", "class": "ZGROUP", "group_control": 4, "children": [
      {"name": "Lamp", "class": 2099189, "list_type": 1, "light_list": ["Crate"],
       "properties": [{"name": "Invisible", "type": "bool", "value": true},
                      {"name": "Count", "type": "int32", "value": 42},
                      {"name": "Speed", "type": "float", "value": 2.5}],
       "events": [{"name": "KitNoSuchRoutine", "properties": [{"name": "X", "type": "int32", "value": 1}]},
                  {"name": "GeomTestRoutine", "properties": [{"name": "Value", "type": "int32", "value": 7}]}]},
      {"name": "Side", "class": "ZROOM", "children": [
        {"name": "Crate", "class": "ZSTDOBJ", "control": 16384, "extra": {"id": 77, "data": "01020304"}}]},
      {"name": "Empty", "class": "ZGROUP"},
      {"name": "Mover", "class": "ZSTDOBJ", "control": 278528}]},
    {"name": "Odd", "class": 5369, "list_type": 1},
    {"name": "Yard", "class": "ZSTDOBJ"}],
  "defines": [{"name": "KitInts", "type": 2, "data": [4, -5, 6]},
              {"name": "KitFloats", "type": 3, "data": [0.5]},
              {"name": "KitText", "type": 12, "data": "hello"},
              {"name": "KitFile", "type": 14, "data": "a.txt"},
              {"name": "KitTarget", "type": 16, "data": "Hall\\Side\\Crate"},
              {"name": "KitNobody", "type": 16, "data": ""},
              {"name": "KitList", "type": 17, "data": ["Yard", "Nowhere", "Hall"]}]
})";

class SceneGeomCreate : public ::testing::Test {};

TEST_F(SceneGeomCreate, ObjectsComeOutAsDescribed)
{
    SKitFiles files;
    ASSERT_TRUE(BuildKitScene(kScene, files));
    CSceneRun run;
    ASSERT_TRUE(run.Create(files));
    ZEngineDataBase& db = *run.m_pDb;

    // Names, parents and order; rooms, groups and a bare record for a class the program lacks.
    // A record without object keeps no name.
    EXPECT_EQ(ChildNames(db.m_pRoot), (std::vector<std::string>{"Hall", "<NONAME>", "Yard"}));
    auto* hall = static_cast<ZGROUP*>(run.Find("Hall"));
    ASSERT_NE(hall, nullptr);
    // Groups and rooms go to the front of the child list and plain objects to its end. From Lamp,
    // Side, Empty, Mover this gives Side, then Empty before it, with Lamp and Mover behind.
    EXPECT_EQ(ChildNames(hall), (std::vector<std::string>{"Empty", "Side", "Lamp", "Mover"}));
    EXPECT_TRUE(run.Find("Hall\\Side")->IsA<ZROOM>());
    EXPECT_TRUE(run.Find("Hall\\Empty")->IsA<ZGROUP>());
    EXPECT_EQ(db.m_pRoot->m_pFirstChild->Next()->m_pGeom, nullptr);
    // The description's group_control value ends up in the top byte of the control word.
    EXPECT_EQ(hall->GroupControl() >> 24, 4u);
    // Counts the bare record of Odd too: Hall, Lamp, Side, Crate, Empty, Mover, Odd and Yard.
    EXPECT_EQ(run.m_Created.Count(), 8);
    EXPECT_EQ(g_iLoadPropertiesTotal, 8);
    EXPECT_EQ(g_iLoadPropertiesProgress, 9);  // the root as well

    // Properties and events by name; the unknown routine's data was skipped.
    auto* lamp = static_cast<SKitGeom*>(run.Find("Hall\\Lamp"));
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(lamp->IsA<SKitGeom>());
    EXPECT_EQ(lamp->m_iCount, 42);
    EXPECT_EQ(lamp->m_fSpeed, 2.5f);
    EXPECT_EQ(lamp->FindEvent("KitNoSuchRoutine"), nullptr);
    // This event is listed after the unknown one, so finding its value intact shows that exactly
    // the unknown event's data was passed over.
    auto* routine = static_cast<kvntest::STestRoutine*>(lamp->FindEvent("GeomTestRoutine"));
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(routine->m_iValue, 7);

    // Control words: the dynamic object waits in the list without its dynamic and room bits.
    ZBaseGeom* mover = run.Find("Hall\\Mover")->m_pBaseGeom;
    ASSERT_EQ(run.m_Dynamic.Count(), 1);
    EXPECT_EQ(run.m_Dynamic[0].m_rGeom, db.m_pGeomBuffer->GeomPtrToRef(mover));
    // The list entry keeps the control word as described, while the record itself has both bits
    // removed until the object is made dynamic.
    EXPECT_EQ(run.m_Dynamic[0].m_lControl & 0x44000u, 0x44000u);
    EXPECT_EQ(mover->m_lControl & 0x44000u, 0u);
    ZBaseGeom* crate = run.Find("Hall\\Side\\Crate")->m_pBaseGeom;
    EXPECT_TRUE(crate->m_lControl & ZBaseGeom::kControlAutoRoom);

    // Extra data in place in the static buffer.
    const ZGeomExData* ex = crate->m_pGeom->m_pExData;
    ASSERT_NE(ex, nullptr);
    ASSERT_NE(ex->m_pExtraInitData, nullptr);
    EXPECT_GE(reinterpret_cast<const char*>(ex->m_pExtraInitData), run.m_Static.data());
    // Copied out because the chunk may start at any byte. The length counts the eight header bytes
    // as well, so four data bytes give 12, and bytes 01 02 03 04 read as a little-endian word give
    // 0x04030201.
    uint32_t chunk[3];
    std::memcpy(chunk, ex->m_pExtraInitData, sizeof chunk);
    EXPECT_EQ(chunk[0], 77u);
    EXPECT_EQ(chunk[1], 12u);
    EXPECT_EQ(chunk[2], 0x04030201u);

    // The light lists connect the two records both ways; list members get both light bits.
    ASSERT_NE(db.m_pLightTable, nullptr);
    ZBaseGeom* lampRecord = lamp->m_pBaseGeom;
    EXPECT_EQ(lampRecord->m_lControl & 0x8080u, 0x8080u);
    // Only Lamp names Crate in the description; the entry in the other direction is added during
    // creation. Mover takes part in no list and keeps list id 0.
    EXPECT_TRUE(db.m_pLightTable->IsNodeInList(lampRecord->ListId(), crate));
    EXPECT_TRUE(db.m_pLightTable->IsNodeInList(crate->ListId(), lampRecord));
    EXPECT_FALSE(db.m_pLightTable->IsNodeInList(crate->ListId(), mover));
    EXPECT_EQ(mover->ListId(), 0u);

    // Defines.
    CSharedCom& com = *db.GetSceneCom();
    int ints[3] = {};
    EXPECT_NE(com.GetVal("KitInts", ints, sizeof ints), 0);
    EXPECT_EQ(ints[0], 4);
    EXPECT_EQ(ints[1], -5);
    EXPECT_EQ(ints[2], 6);
    float half = 0.0f;
    EXPECT_NE(com.GetVal("KitFloats", &half), 0);
    EXPECT_EQ(half, 0.5f);
    EXPECT_STREQ(com.GetVal("KitText"), "hello");
    EXPECT_STREQ(com.GetVal("KitFile"), "a.txt");
    // Both start at -1, so the 0 found for the empty target name must have been written by GetVal
    // and was not there before.
    int target = -1, nobody = -1;
    EXPECT_NE(com.GetVal("KitTarget", &target), 0);
    EXPECT_EQ(static_cast<unsigned long>(target), db.m_pGeomBuffer->GeomPtrToRef(crate));
    EXPECT_NE(com.GetVal("KitNobody", &nobody), 0);
    EXPECT_EQ(nobody, 0);
    // Exactly large enough for the size word and three refs: 4 + 3 * 4 = 16 bytes. The unknown
    // name in the middle keeps its place as a 0 ref, so the later entries do not move up.
    uint32_t list[4] = {};
    EXPECT_NE(com.GetVal("KitList", reinterpret_cast<int*>(list), sizeof list), 0);
    EXPECT_EQ(list[0], 16u);  // 4 + 4 per ref
    EXPECT_EQ(list[1], db.GetREFByName("Yard"));
    EXPECT_EQ(list[2], 0u);
    EXPECT_EQ(list[3], db.GetREFByName("Hall"));

    // The default camera: the scene has two rooms.
    ZCAMERA* camera = db.CreateDefaultCam(nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(run.Find("DefaultCam"), camera);
    float position[3];
    camera->GetPos(position);
    EXPECT_EQ(position[0], 0.0f);
    EXPECT_EQ(position[1], 50.0f);
    EXPECT_EQ(position[2], -200.0f);
    EXPECT_EQ(camera->m_lFlags, 0x4400000u | ZCAMERA::kActive) << "a new camera is active";
    EXPECT_EQ(camera->m_lBackColor, 0x404040u);
    EXPECT_EQ(camera->m_lFlags2, 0x40000000u);
    EXPECT_NE(camera->FindEvent("PreviewCamera"), nullptr);
}

TEST_F(SceneGeomCreate, FlatIndexPlacesEveryObjectUnderTheRoot)
{
    SKitFiles files;
    ASSERT_TRUE(BuildKitScene(R"({"scene": "Kit", "stored": true, "objects": [
        {"name": "A", "class": "ZSTDOBJ"}, {"name": "B", "class": "ZGROUP"},
        {"name": "C", "class": "ZSTDOBJ"}]})",
                              files));
    CSceneRun run;
    ASSERT_TRUE(run.Create(files));
    // B is the only group and therefore moves ahead of A, while A and C keep their order.
    EXPECT_EQ(ChildNames(run.m_pDb->m_pRoot), (std::vector<std::string>{"B", "A", "C"}));
    // No object carries a light list, so no table is made and users of the pointer must expect
    // null.
    EXPECT_EQ(run.m_pDb->m_pLightTable, nullptr);
    // A single room: the default camera gets the single-room flag too.
    ZCAMERA* camera = run.m_pDb->CreateDefaultCam(nullptr);
    ASSERT_NE(camera, nullptr);
    // Differs from the flags in the two-room scene by 0x10000 alone.
    EXPECT_EQ(camera->m_lFlags, 0x4410000u | ZCAMERA::kActive);
}

// Room, tree-group and backdrop properties set by a description, and the exit and neighbour
// records the kit placed in the static buffer, resolved to the objects they name.
TEST_F(SceneGeomCreate, RoomsTakeTheirSettingsExitsAndNeighbours)
{
    // The description mixes enumerator names with plain numbers: Inside gives its location by name
    // and Outside as 1, and both must arrive as enumerators. Exits and neighbours name rooms that
    // may come later in the list, so they can only be resolved once all objects exist.
    SKitFiles files;
    ASSERT_TRUE(BuildKitScene(R"({"scene": "Kit", "stored": true, "root_settings": {"NoiseLevel": "eQuiet"},
      "objects": [
        {"name": "Inside", "class": "ZROOM",
         "settings": {"NoiseLevel": "eNoisy", "Location": "eINSIDE", "AudioEnvironment": 9, "NotInRoomTree": true,
                      "DisableAudiEvt": true, "EnvironmentLight": "Inside\\Lamp", "StaticShadowSamples": "0a0b0c",
                      "SceneValue": [1.5, 2.5, 3.5]},
         "exits": [{"corners": [[0, 0, 0], [0, 1, 0], [0, 1, 1], [0, 0, 1]], "to": "Outside", "twin": 1, "gate": 3},
                   {"corners": [[1, 0, 0], [1, 1, 0], [1, 1, 1], [1, 0, 1]], "closed": true}],
         "neighbours": [{"room": "Outside", "geoms": ["Post", "Outside"]}],
         "children": [{"name": "Lamp", "class": "ZSTDOBJ"}]},
        {"name": "Outside", "class": "ZROOM", "settings": {"Location": 1},
         "exits": [{"corners": [[0, 0, 0], [0, 1, 0], [0, 1, 1], [0, 0, 1]], "to": "Inside"}],
         "children": [{"name": "Post", "class": "ZSTDOBJ"}]},
        {"name": "Tree", "class": "ZTreeGroup", "settings": {"Private": true}},
        {"name": "Far", "class": "ZBackdrop",
         "settings": {"GeomList": ["Tree", "Nowhere", "Outside\\Post", "Inside"]}}]})",
                              files));
    CSceneRun run;
    ASSERT_TRUE(run.Create(files));
    ZEngineDataBase& db = *run.m_pDb;
    // The root takes its settings from root_settings, as it has no entry of its own among the
    // objects.
    EXPECT_EQ(db.m_pRoot->m_eNoiseLevel, ZROOM::eQuiet);
    EXPECT_TRUE(db.m_pRoot->IsDynamicContainer());

    auto* inside = static_cast<ZROOM*>(run.Find("Inside"));
    auto* outside = static_cast<ZROOM*>(run.Find("Outside"));
    ASSERT_TRUE(inside && inside->IsA<ZROOM>() && outside && outside->IsA<ZROOM>());
    EXPECT_EQ(inside->m_eNoiseLevel, ZROOM::eNoisy);
    EXPECT_EQ(inside->m_eLocation, ZROOM::eINSIDE);
    // Outside sets only its location, so this is the value a room has when the description says
    // nothing about noise.
    EXPECT_EQ(outside->m_eNoiseLevel, ZROOM::eNormal);
    EXPECT_EQ(outside->m_eLocation, ZROOM::eOUTSIDE);
    EXPECT_EQ(inside->m_lAudioEnvironment, 9u);
    // Two separate boolean properties end up as bits of one control word, and comparing the whole
    // word shows that no other bit was set.
    EXPECT_EQ(inside->RoomControl(), ZROOM::kNotInRoomTree | ZROOM::kAudioEventsOff);
    EXPECT_EQ(outside->RoomControl(), 0u);
    EXPECT_EQ(inside->GetEnvironmentLight(), run.Find("Inside\\Lamp")->m_pBaseGeom);
    EXPECT_EQ(outside->GetEnvironmentLight(), nullptr);
    ASSERT_EQ(inside->m_StaticShadowSamples.m_lSize, 3u);
    // The hex text "0a0b0c" becomes three raw bytes, two digits to a byte.
    EXPECT_EQ(std::memcmp(inside->m_StaticShadowSamples.m_pData, "\x0a\x0b\x0c", 3), 0);
    EXPECT_EQ(inside->m_vSceneValue[2], 3.5f);
    EXPECT_TRUE(inside->IsStaticContainer());  // rooms always are

    // Exits: widened out of the static buffer and resolved.
    ASSERT_EQ(inside->m_nExits, 2u);
    const ZROOM::ZExit& door = inside->m_pExits[0];
    EXPECT_EQ(door.m_pNeighbor, outside);
    EXPECT_EQ(door.m_nTwin, 1u);
    EXPECT_EQ(door.m_nGate, 3u);
    EXPECT_EQ(door.m_nFlags, ZROOM::kExitToNeighbor | ZROOM::kExitsResolved);
    // Corner 2 was given as [0, 1, 1], so its second and third components are both 1. This catches
    // corners read with a wrong stride or order.
    EXPECT_EQ(door.m_Corners[2][1], 1.0f);
    EXPECT_EQ(door.m_Corners[2][2], 1.0f);
    // A closed exit without a target has just this flag; the resolved flag belongs to exits that
    // found their neighbour.
    EXPECT_EQ(inside->m_pExits[1].m_nFlags, ZROOM::kExitClosed);
    EXPECT_EQ(inside->m_pExits[1].m_pNeighbor, nullptr);
    EXPECT_EQ(inside->m_pExits[1].m_Corners[3][0], 1.0f);
    ASSERT_EQ(outside->m_nExits, 1u);
    EXPECT_EQ(outside->m_pExits[0].m_pNeighbor, inside);

    // Neighbours: the neighbour room and its geoms drawn with this room.
    ASSERT_EQ(inside->m_nNeighbors, 1u);
    EXPECT_EQ(inside->m_pNeighbors[0].m_pNeighbor, outside);
    ASSERT_EQ(inside->m_pNeighbors[0].m_nCount, 2u);
    // The order of the description is kept, and each geom is stored as a ref and not as a pointer,
    // so it has to be looked up before use.
    EXPECT_EQ(inside->m_pNeighbors[0].m_pGeoms[0], db.GetREFByName("Outside\\Post"));
    EXPECT_EQ(inside->m_pNeighbors[0].m_pGeoms[1], db.GetREFByName("Outside"));
    EXPECT_EQ(outside->m_nNeighbors, 0u);

    // Tree-group flags and the backdrop's groups (the missing one and the plain object skipped).
    auto* tree = static_cast<ZTreeGroup*>(run.Find("Tree"));
    EXPECT_TRUE(tree->IsPrivate());
    EXPECT_FALSE(tree->IsStaticContainer());
    EXPECT_FALSE(tree->IsDynamicContainer());
    auto* far = static_cast<ZBackdrop*>(run.Find("Far"));
    ASSERT_TRUE(far->IsA<ZBackdrop>());
    // Four names were given and two are kept, moved together without a gap. This is unlike a
    // define list, where an unknown name leaves a 0 in its place.
    ASSERT_EQ(far->m_nGroups, 2u);
    EXPECT_EQ(far->m_apGroups[0], tree);
    EXPECT_EQ(far->m_apGroups[1], inside);
}

// Copies the bytes because the offset need not be aligned for a 32-bit read. Nothing is checked
// here: at + 4 must not exceed the data's size.
uint32_t Word(const std::string& data, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, data.data() + at, 4);
    return v;
}

// Overwrites four bytes in place and never extends the string, so the caller must make sure that
// they exist.
void SetWord(std::string& data, uint32_t at, uint32_t value)
{
    std::memcpy(&data[at], &value, 4);
}

TEST_F(SceneGeomCreate, DamagedDataFailsCleanly)
{
    SKitFiles good;
    ASSERT_TRUE(BuildKitScene(kScene, good));
    const std::string& o = good.objects;
    // The header holds byte offsets to the tables, so each position is found by following the
    // block itself. These offsets stay valid for every damaged copy, because a copy starts out
    // identical to the good data.
    const uint32_t index = Word(o, kGeomHeaderIndex);
    const uint32_t groups = Word(o, kGeomHeaderGroupCounts);
    // The index starts with its count, so the first entry is at index + 4. The low 24 bits of an
    // entry give the record's position in words, hence the factor 4; bits from 25 up tell how many
    // levels to go up, which one case below sets to 3.
    const uint32_t firstRecord = (Word(o, index + 4) & 0xFFFFFF) * 4;
    const uint32_t lights = Word(o, kGeomHeaderLightTable);
    // Without a light table the offset would be 0, and the light table case would overwrite the
    // start of the block instead.
    ASSERT_NE(lights, 0u);
    using Damage = std::function<void(SKitFiles&)>;
    // Each case changes one thing in otherwise good data, so a failed creation can be traced to
    // that change. The lambdas with [&] use the offsets computed above and run within this
    // function, while those are still alive.
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"no header", [](SKitFiles& f) { f.objects.resize(kGeomHeaderBytes - 1); }},
        {"index past the end", [](SKitFiles& f) { SetWord(f.objects, kGeomHeaderIndex, 0xFFFFFFF0); }},
        {"index count too large", [&](SKitFiles& f) { SetWord(f.objects, index, 0x10000000); }},
        {"class counts too many", [](SKitFiles& f) { SetWord(f.objects, Word(f.objects, 0x10), 0x7FFFFFFF); }},
        {"record-count table cut", [&](SKitFiles& f) { SetWord(f.objects, groups, 1); }},
        {"a level larger than the table", [&](SKitFiles& f) { SetWord(f.objects, groups + 4, 0xFFFFFFFF); }},
        {"a level without the object's slot", [&](SKitFiles& f) { SetWord(f.objects, groups + 4, 0); }},
        {"record past the end", [&](SKitFiles& f) { SetWord(f.objects, index + 4, 0xFFFFFF); }},
        {"going up past the top", [&](SKitFiles& f) { SetWord(f.objects, index + 4, (firstRecord / 4) | 3u << 25); }},
        {"name outside the static buffer", [&](SKitFiles& f) { SetWord(f.objects, firstRecord, 0x7FFFFFFF); }},
        {"extra data outside", [&](SKitFiles& f) { SetWord(f.objects, firstRecord + 0x20, 0xFFFFFFF8); }},
        {"list-type group 3", [&](SKitFiles& f) { f.objects[firstRecord + 0x35] = 3; }},
        {"old number 0", [&](SKitFiles& f) { SetWord(f.objects, firstRecord + 0x30, 0); }},
        {"old number above the highest", [&](SKitFiles& f) { SetWord(f.objects, firstRecord + 0x30, 99); }},
        {"highest number beyond the data", [](SKitFiles& f) { SetWord(f.objects, 0x3c, 0xFFFFFFFF); }},
        {"light table past the end", [&](SKitFiles& f) { SetWord(f.objects, lights, 0x7FFFFFFF); }},
        {"event memory beyond bounds", [](SKitFiles& f) { SetWord(f.objects, 0x1c, 0xFFFFFFFF); }},
        {"property stream not packed", [](SKitFiles& f) { f.properties[0] = 'X'; }},
        {"property stream cut", [](SKitFiles& f) { f.properties.resize(f.properties.size() / 2); }},
    };
    for (const auto& c : cases) {
        // A fresh copy and a fresh run for each case keep one case's damage from reaching the
        // next. The run's destructor also has to take down whatever was built before the failure.
        SKitFiles files = good;
        c.damage(files);
        CSceneRun run;
        EXPECT_FALSE(run.Create(files)) << c.what;
    }
    // Every cut of either block, in steps.
    for (size_t n = 0; n < good.objects.size(); n += 37) {
        SKitFiles files = good;
        files.objects.resize(n);
        CSceneRun run;
        EXPECT_FALSE(run.Create(files)) << "objects cut at " << n;
    }
    // The condition n + 1 < size leaves out the cut that removes just the last byte, so no claim
    // is made about that one.
    for (size_t n = 0; n + 1 < good.properties.size(); n += 29) {
        SKitFiles files = good;
        files.properties.resize(n);
        CSceneRun run;
        EXPECT_FALSE(run.Create(files)) << "properties cut at " << n;
    }
}

TEST_F(SceneGeomCreate, UnknownDefineTypeFails)
{
    SKitFiles files;
    ASSERT_TRUE(BuildKitScene(R"({"scene": "Kit", "stored": true, "objects": [{"name": "A", "class": "ZSTDOBJ"}],
        "defines": [{"name": "Odd", "type": 99}]})",
                              files));
    {
        // The braces end this run before the second one is set up, so two databases never exist at
        // the same time.
        CSceneRun run;
        EXPECT_FALSE(run.Create(files));
    }
    // The property stream names more objects than the objects data holds.
    SKitFiles more = files;
    ASSERT_TRUE(BuildKitScene(R"({"scene": "Kit", "stored": true, "objects": [{"name": "A", "class": "ZSTDOBJ"},
        {"name": "B", "class": "ZSTDOBJ"}]})",
                              more));
    SKitFiles fewer;
    ASSERT_TRUE(BuildKitScene(R"({"scene": "Kit", "stored": true, "objects": [{"name": "A", "class": "ZSTDOBJ"}]})",
                              fewer));
    // The property stream still describes A and B, while objects and static data now come from the
    // scene with A alone. The blocks are each well formed and fail only in combination.
    more.objects = fewer.objects;
    more.statics = fewer.statics;
    CSceneRun second;
    EXPECT_FALSE(second.Create(more));
}

// Extra data may start at any byte of the static buffer: an 8-byte chunk ending exactly at the
// buffer's end is put in place whatever its alignment; one byte further it lies outside.
TEST_F(SceneGeomCreate, ExtraDataAtAnyOffsetInsideTheStaticBuffer)
{
    SKitFiles good;
    ASSERT_TRUE(BuildKitScene(R"({"scene": "Kit", "stored": true, "objects": [
        {"name": "A", "class": "ZSTDOBJ", "extra": {"id": 1, "data": ""}}]})",
                              good));
    // Follows the header to the index and its first entry to the record of A, whose word at 0x20
    // holds the offset of the extra data.
    const uint32_t record = (Word(good.objects, Word(good.objects, kGeomHeaderIndex) + 4) & 0xFFFFFF) * 4;
    const struct {
        uint32_t offset;
        bool loads;
    } cases[] = {{82, true}, {81, true}, {83, false}};
    // With 90 bytes, offset 82 ends exactly at the end (82 + 8 = 90), 81 is odd and ends one byte
    // earlier, and 83 would need 91 bytes.
    for (const auto& c : cases) {
        SKitFiles files = good;
        // The test writes its chunk from byte 81 onwards, so the kit's own eight bytes must end by
        // then to stay untouched.
        ASSERT_LE(Word(files.objects, record + 0x20) + 8, 81u);  // the kit's own chunk lies before
        files.statics.resize(90, '\0');
        SetWord(files.statics, c.offset, 0x11223344);
        // The length word lies at offset + 4. For 83 it would cover bytes 87 to 90, one past the
        // buffer, so only the id is written there.
        if (c.offset + 8 <= 90)
            SetWord(files.statics, c.offset + 4, 8);
        SetWord(files.objects, record + 0x20, c.offset);
        CSceneRun run;
        // An assertion and not a mere expectation, because the lines below use the created object
        // and would fail on a scene that did not load.
        ASSERT_EQ(run.Create(files), c.loads) << c.offset;
        if (!c.loads)
            continue;
        const ZGeomExData* ex = run.Find("A")->m_pExData;
        ASSERT_TRUE(ex && ex->m_pExtraInitData) << c.offset;
        EXPECT_EQ(reinterpret_cast<const char*>(ex->m_pExtraInitData), run.m_Static.data() + c.offset);
        EXPECT_EQ(ex->m_pExtraInitData->Id(), 0x11223344u);
        // The length includes the header, so a chunk of eight bytes has no data behind it.
        EXPECT_EQ(ex->m_pExtraInitData->Length(), 8u);
        EXPECT_EQ(ex->m_pExtraInitData->CountData(), 0u);
    }
}

// The root is a room like any other: given the same exit and neighbour records as an ordinary
// room, it ends with the same resolved exits and neighbours.
TEST_F(SceneGeomCreate, RootExitsAndNeighboursResolveLikeAnyRoom)
{
    // The same text is inserted for the root and for Plain, so any difference in the results comes
    // from how the two are handled. The third exit leads to an object that exists but is not a
    // room.
    const std::string exits = R"([
        {"corners": [[0, 0, 0], [0, 1, 0], [0, 1, 1], [0, 0, 1]], "to": "Beyond", "twin": 1, "gate": 3},
        {"corners": [[1, 0, 0], [1, 1, 0], [1, 1, 1], [1, 0, 1]], "closed": true},
        {"corners": [[2, 0, 0], [2, 1, 0], [2, 1, 1], [2, 0, 1]], "to": "Post"}])";
    const std::string neighbours = R"([{"room": "Beyond", "geoms": ["Post", "Beyond"]},
                                       {"room": "Post", "geoms": []}])";
    SKitFiles files;
    ASSERT_TRUE(BuildKitScene(R"({"scene": "Kit", "stored": true, "root_exits": )" + exits +
                                  R"(, "root_neighbours": )" + neighbours + R"(, "objects": [
        {"name": "Plain", "class": "ZROOM", "exits": )" + exits + R"(, "neighbours": )" + neighbours + R"(},
        {"name": "Beyond", "class": "ZROOM", "children": [{"name": "Post", "class": "ZSTDOBJ"}]}]})",
                              files));
    CSceneRun run;
    ASSERT_TRUE(run.Create(files));
    ZROOM* root = run.m_pDb->m_pRoot;
    auto* plain = static_cast<ZROOM*>(run.Find("Plain"));
    auto* beyond = static_cast<ZROOM*>(run.Find("Beyond"));
    ASSERT_TRUE(plain && plain->IsA<ZROOM>() && beyond && beyond->IsA<ZROOM>());

    // The ordinary room as the reference: the door to Beyond, a closed exit, and an exit whose
    // neighbour is no room and so leads nowhere.
    ASSERT_EQ(plain->m_nExits, 3u);
    ASSERT_NE(plain->m_pExits, nullptr);
    EXPECT_EQ(plain->m_pExits[0].m_pNeighbor, beyond);
    EXPECT_EQ(plain->m_pExits[0].m_nFlags, ZROOM::kExitToNeighbor | ZROOM::kExitsResolved);
    // The flags stay 0, so this exit differs from the closed one: it is neither closed nor
    // resolved.
    EXPECT_EQ(plain->m_pExits[2].m_nFlags, 0u);
    EXPECT_EQ(plain->m_pExits[2].m_pNeighbor, nullptr);

    // Must come before the loop, which counts by Plain's exits and uses the same index for the
    // root's array.
    ASSERT_EQ(root->m_nExits, plain->m_nExits);
    ASSERT_NE(root->m_pExits, nullptr);
    // An offset of -1 marks that the records in the static buffer have been dealt with and the
    // pointer arrays are to be used.
    EXPECT_EQ(root->m_iExitsOffset, -1);
    EXPECT_EQ(root->m_iNeighborsOffset, -1);
    for (uint32_t i = 0; i < plain->m_nExits; ++i) {
        const ZROOM::ZExit& a = root->m_pExits[i];
        const ZROOM::ZExit& b = plain->m_pExits[i];
        EXPECT_EQ(std::memcmp(a.m_Corners, b.m_Corners, sizeof a.m_Corners), 0) << i;
        // Comparing pointers is enough, since both rooms name objects of the same scene.
        EXPECT_EQ(a.m_pNeighbor, b.m_pNeighbor) << i;
        EXPECT_EQ(a.m_nTwin, b.m_nTwin) << i;
        EXPECT_EQ(a.m_nFlags, b.m_nFlags) << i;
        EXPECT_EQ(a.m_nGate, b.m_nGate) << i;
    }
    ASSERT_EQ(root->m_nNeighbors, 2u);
    ASSERT_EQ(plain->m_nNeighbors, 2u);
    ASSERT_TRUE(root->m_pNeighbors && plain->m_pNeighbors);
    EXPECT_EQ(plain->m_pNeighbors[0].m_pNeighbor, beyond);
    for (unsigned i = 0; i < 2; ++i) {
        const ZROOM::ZNeighbor& a = root->m_pNeighbors[i];
        const ZROOM::ZNeighbor& b = plain->m_pNeighbors[i];
        EXPECT_EQ(a.m_pNeighbor, b.m_pNeighbor) << i;
        // The counts have to agree before the geoms are compared, as the inner loop reads both
        // arrays up to the root's count.
        ASSERT_EQ(a.m_nCount, b.m_nCount) << i;
        for (uint32_t g = 0; g < a.m_nCount; ++g)
            EXPECT_EQ(a.m_pGeoms[g], b.m_pGeoms[g]) << i << " " << g;
    }
    EXPECT_EQ(root->m_pNeighbors[0].m_pGeoms[0], run.m_pDb->GetREFByName("Beyond\\Post"));
    // The entry for Post remains in the array although it lists no geoms, so code that walks the
    // neighbours must accept a count of 0.
    EXPECT_EQ(root->m_pNeighbors[1].m_nCount, 0u);
}

}  // namespace
