/*
 * Checks the state a room holds besides its exit records: location, stream contents, attached
 * backdrops, fog colour, bounds, and the lists that drawing and lighting read. Settings go in
 * through hand-written scene streams, saved games or direct calls, and the tests read them back
 * from the room. Locations and backdrops depend on call order, because ClassInit derives them from
 * what was set before it. The bounds test replaces the global renderer while it runs.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/reftab.h"
#include "engine/foundation/sharedcom.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/propstreamsupport.h"
#include "engine/scene/zroom.h"

using namespace kvntest;

namespace {

using S = ISerializerStream;

class SceneRoomSettings : public GeomTest {
protected:
    // Hides the base fixture's helper of the same name so that a class key can be given; the cast
    // is right only if the key names ZROOM or a class derived from it.
    ZROOM* Room(ZGROUP* parent, const char* name, unsigned key = ZROOM::m_OldClassInfo.m_lKey)
    {
        return static_cast<ZROOM*>(parent->CreateGeom(name, key, false));
    }
    ZBackdrop* Backdrop(const char* name)
    {
        return static_cast<ZBackdrop*>(Room(m_pRoot, name, ZBackdrop::m_OldClassInfo.m_lKey));
    }
};

// Prims 1 and 2 are boxes of half size 1 around (0,0,0) and (10,4,-2).
class STwoBoxes : public ZPrimControlBase {
public:
    bool CalcPrimCenSize(uint32_t prim, float* centre, float* half, bool) override
    {
        // Prim numbers start at 1, so this check also keeps the index prim - 1 within the array.
        if (prim != 1 && prim != 2)
            return false;
        const float at[2][3] = {{0, 0, 0}, {10, 4, -2}};
        for (int k = 0; k < 3; ++k) {
            centre[k] = at[prim - 1][k];
            half[k] = 1.0f;
        }
        return true;
    }
};

}  // namespace

TEST_F(SceneRoomSettings, LocationComesFromTheParentsName)
{
    // The match ignores case and finds the word anywhere in the name. With both words present
    // inside wins, and a location already set is kept: Inside with eBOTH stays eBOTH.
    const struct {
        const char* parent;
        int32_t preset;
        int32_t expected;
    } cases[] = {
        {"BigInSideHall", ZROOM::eUNDEFINED, ZROOM::eINSIDE},
        {"yard_OUTSIDE_2", ZROOM::eUNDEFINED, ZROOM::eOUTSIDE},
        {"outside_to_inside", ZROOM::eUNDEFINED, ZROOM::eINSIDE},
        {"Yard", ZROOM::eUNDEFINED, ZROOM::eUNDEFINED},
        {"Inside", ZROOM::eBOTH, ZROOM::eBOTH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent);
        ZROOM* room = Room(Group(m_pRoot, c.parent), "R");
        room->m_eLocation = c.preset;
        room->ClassInit();
        EXPECT_EQ(room->m_eLocation, c.expected);
    }
}

TEST_F(SceneRoomSettings, SceneStreamFillsTheRoomInPropertyOrder)
{
    ZROOM* room = Room(m_pRoot, "R");
    // Made before the load because the stream names it by path, and the path is resolved while
    // loading.
    STestLight* env = Light(room, "Env");
    static const ZEnumItem kNames[] = {{nullptr, 0, "a"}};
    static const ZEnumInfo kEnum4 = {&kNames[0], "E", 4};
    const unsigned type = S::TYPE_TAGS | S::TYPE_NAMES | S::TYPE_STRINGTABLE;
    const std::string bytes = WritePropertyStream(S::CONTENT_SCENEPROPERTIES, [&](S& out) {
        // Values go out with a null name, so the calls below must keep to the property order for
        // the loader to match them.
        auto put = [&](auto value) { out.Exchange(static_cast<const char*>(nullptr), value); };
        auto putEnum = [&](int value) { out.ExchangeEnum(out.GetToken(nullptr), &value, 1, kEnum4); };
        PutGeomBase(out);                    // the scene-object base's entries
        put(1.0f), put(true), put(true);     // group: multiplier, shines in and out
        // The last value asks for a group that is not static, which a room does not accept, as the
        // check after the load shows.
        put(false), put(false), put(false);  // tree group: dynamic, private, static
        put(3u);                             // exits
        put(uint8_t(2));                     // neighbours
        put(17u);                            // audio environment
        putEnum(ZROOM::eNoisy);
        putEnum(ZROOM::eINSIDE);
        unsigned size = 3;
        out.ExchangeContainer(out.GetToken(nullptr), size);
        out.ExchangeRaw(ZToken::Void, const_cast<char*>("abc"), 3);
        put(true), put(true);  // NotInRoomTree, DisableAudiEvt
        put(int32_t(112)), put(int32_t(560));
        put(static_cast<const char*>("R\\Env"));
        out.BeginArray(out.GetToken(nullptr), 3);
        put(1.5f), put(2.5f), put(3.5f);
        out.EndArray();
    }, type);
    ASSERT_TRUE(ReadPropertyStream(bytes, [&](ZPackedInput& in) { LoadProperties(*room, in); }));
    EXPECT_TRUE(room->IsStaticContainer());  // a room stays a static container
    EXPECT_EQ(room->m_nExits, 3u);
    EXPECT_EQ(room->m_nNeighbors, 2u);
    EXPECT_EQ(room->m_lAudioEnvironment, 17u);
    EXPECT_EQ(room->m_eNoiseLevel, ZROOM::eNoisy);
    EXPECT_EQ(room->m_eLocation, ZROOM::eINSIDE);
    ASSERT_EQ(room->m_StaticShadowSamples.m_lSize, 3u);
    EXPECT_EQ(std::memcmp(room->m_StaticShadowSamples.m_pData, "abc", 3), 0);
    EXPECT_EQ(room->RoomControl(), ZROOM::kNotInRoomTree | ZROOM::kAudioEventsOff);
    EXPECT_EQ(room->m_iExitsOffset, 112);
    EXPECT_EQ(room->m_iNeighborsOffset, 560);
    EXPECT_EQ(room->GetEnvironmentLight(), env->m_pBaseGeom);
    EXPECT_EQ(room->m_vSceneValue[2], 3.5f);
    room->m_nExits = 0;  // no records behind the offsets here
    room->m_nNeighbors = 0;
}

TEST_F(SceneRoomSettings, SavedGamesCarryRoomStateAndDoorStates)
{
    ZROOM* room = Room(m_pRoot, "R");
    room->m_nExits = 2;
    // The trailing parentheses zero the new exits, so exit 1 is saved with flags 0.
    room->m_pExits = new ZROOM::ZExit[2]();
    room->m_pExits[0].m_nFlags = ZROOM::kExitToNeighbor | ZROOM::kExitClosed;
    room->m_iSoundGraphNode = 7;
    room->m_lLightState = ZROOM::kLightBroken;
    room->m_LightSwitches.Add(11);
    room->m_LightSwitches.Add(12);
    room->m_LightSwitches.Add(13);
    room->AddActorAwareOfBrokenLight(21);
    room->SetRoomControl(0x8, 0);
    room->m_eLocation = ZROOM::eBOTH;
    room->m_rAttached2 = 5;
    // Two parts in a row: the properties, then what the room writes itself. Reading has to take
    // them in the same order.
    const std::string bytes = WritePropertyStream(S::CONTENT_SAVEGAME, [&](S& out) {
        SaveProperties(*room, out);
        room->LoadSave(out, true);
    });

    ZROOM* other = Room(m_pRoot, "O");
    // Reads just the first part. The room's own part stays unread, and this room has no exits to
    // receive it.
    ASSERT_TRUE(ReadPropertyStream(bytes, [&](ZPackedInput& in) { LoadProperties(*other, in); }));
    EXPECT_EQ(other->m_iSoundGraphNode, 7);
    EXPECT_EQ(other->m_lLightState, ZROOM::kLightBroken);
    ASSERT_EQ(other->m_LightSwitches.Count(), 3);
    EXPECT_EQ(other->m_LightSwitches.GetRefNr(2), 13u);
    EXPECT_TRUE(other->GetIsActorAwareOfBrokenLight(21));
    EXPECT_FALSE(other->GetIsActorAwareOfBrokenLight(22));
    EXPECT_EQ(other->RoomControl(), 0x8u);
    EXPECT_EQ(other->m_eLocation, ZROOM::eBOTH);

    // The room's own part: its exits' flags and the attached geoms come back.
    room->m_pExits[0].m_nFlags = 0;
    // Exit 1 must go from closed back to the saved 0, so loading has to replace the flags and not
    // merge them.
    room->m_pExits[1].m_nFlags = ZROOM::kExitClosed;
    room->m_rAttached2 = 0;
    ASSERT_TRUE(ReadPropertyStream(bytes, [&](ZPackedInput& in) {
        LoadProperties(*room, in);
        room->LoadSave(in, false);
    }));
    EXPECT_EQ(room->m_pExits[0].m_nFlags, ZROOM::kExitToNeighbor | ZROOM::kExitClosed);
    EXPECT_EQ(room->m_pExits[1].m_nFlags, 0);
    EXPECT_EQ(room->m_rAttached2, 5u);
}

TEST_F(SceneRoomSettings, BackdropsAttachToTheRoomsOfTheirGroups)
{
    // Listed: group G (room R1, and room R2 one group deeper) and room R4 itself; room R3 is
    // in a group that is not listed, and a plain object in the list is skipped.
    ZGROUP* g = Group(m_pRoot, "G");
    ZROOM* r1 = Room(g, "R1");
    ZROOM* r2 = Room(Group(g, "Sub"), "R2");
    ZROOM* r3 = Room(Group(m_pRoot, "Other"), "R3");
    ZROOM* r4 = Room(m_pRoot, "R4");
    STestGeom* plain = Object(m_pRoot, "Plain");
    REFTAB list(32, 0);
    for (ZGEOM* object : {static_cast<ZGEOM*>(g), static_cast<ZGEOM*>(plain), static_cast<ZGEOM*>(r4)})
        list.Add(object->GetRef());
    ZBackdrop* backdrop = Backdrop("Sky");
    backdrop->SetGeomList(&list);
    EXPECT_EQ(backdrop->m_nGroups, 2u);
    // Takes the first of the room's two slots, which pushes the backdrop into the second one for
    // R1, while R2 and R4 use the first.
    r1->SetAttachedDrawBaseGeom(r3->m_pBaseGeom);
    backdrop->ClassInit();
    EXPECT_TRUE(backdrop->GroupControl() & 0x400);
    EXPECT_EQ(r1->m_rAttached1, r3->GetRef());
    EXPECT_EQ(r1->m_rAttached2, backdrop->GetRef());
    EXPECT_EQ(r2->m_rAttached1, backdrop->GetRef());
    EXPECT_EQ(r4->m_rAttached1, backdrop->GetRef());
    EXPECT_EQ(r3->m_rAttached1, 0u);

    // A third attachment is ignored; a backdrop that is moved attaches nowhere.
    r1->SetAttachedDrawBaseGeom(r4->m_pBaseGeom);
    EXPECT_EQ(r1->m_rAttached2, backdrop->GetRef());
    ZBackdrop* moved = Backdrop("Moved");
    moved->SetGeomList(&list);
    const float pos[3] = {0, 1, 0};
    // The move comes before ClassInit, which is where attaching takes place and where the
    // placement counts.
    moved->SetPos(pos);
    moved->ClassInit();
    EXPECT_EQ(r3->m_rAttached1, 0u);
    EXPECT_EQ(r4->m_rAttached2, 0u);

    REFTAB many(32, 0);
    // The same group 65 times: repeated entries count towards the limit of 64 as well.
    for (int i = 0; i < ZBackdrop::kMaxGroups + 1; ++i)
        many.Add(g->GetRef());
    EXPECT_DEATH(Backdrop("Full")->SetGeomList(&many), "more than 64 groups");
}

TEST_F(SceneRoomSettings, FogColourSwapsRedAndBlue)
{
    ZROOM* room = Room(m_pRoot, "R");
    // The colour is taken from this shared value and not from the argument. Of 0x80112233 the top
    // byte and the 22 stay, while 11 and 33 trade places.
    m_pDb->GetSceneCom()->SetVal("CameraBackgroundColor", int(0x80112233), eCOMTypeLong);
    room->SetFogColor(0xDEADBEEF);
    EXPECT_EQ(room->m_lFogColor, 0x80332211u);
}

TEST_F(SceneRoomSettings, RoomBoundsCoverItsContentsButNotInnerRooms)
{
    auto* render = new ZRenderBaseDll;
    render->m_pPrimControl = new STwoBoxes;
    g_pRenderDll = render;
    ZROOM* room = Room(m_pRoot, "R");
    const float pos[3] = {100, 0, 0};
    room->SetPos(pos);  // room space: the room's own placement does not count
    Object(room, "A")->SetPrim(1);
    ZGROUP* g = Group(room, "G");
    const float shift[3] = {0, 0, 5};
    g->SetPos(shift);
    Object(g, "B")->SetPrim(2);
    ZROOM* inner = Room(room, "Inner");
    Object(inner, "C")->SetPrim(2);
    room->CalcRoomCenSizeRecur();
    // A spans -1 to 1 on each axis. B sits at (10,4,-2) + (0,0,5) = (10,4,3). Together x runs from
    // -1 to 11, y from -1 to 5 and z from -1 to 4, which gives the centres and halves here. C is
    // left out; at z -2 it would pull the lower end down to -3.
    const float cen[3] = {5.0f, 2.0f, 1.5f}, half[3] = {6.0f, 3.0f, 2.5f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(room->m_vRoomCen[k], cen[k]);
        EXPECT_FLOAT_EQ(room->m_vRoomHalfSize[k], half[k]);
    }
    EXPECT_FLOAT_EQ(inner->m_vRoomCen[0], 10.0f);  // computed on its own
    // Cleared before the delete so that the global does not point to a renderer that is gone.
    g_pRenderDll = nullptr;
    delete render;
}

TEST_F(SceneRoomSettings, DrawListAndLightQueriesStopWhenFull)
{
    ZROOM* room = Room(m_pRoot, "R");
    STestGeom* a = Object(room, "A");
    STestGeom* b = Object(room, "B");
    STestGeom* c = Object(room, "C");
    // The objects drew themselves into the custom list when made; that list is set aside.
    const unsigned long custom = room->m_lCustomDrawList;
    room->m_lCustomDrawList = 0;
    // A reference to the head of the room's list: adding and removing return the head to use from
    // then on, and it has to be stored back.
    unsigned long& prims = room->m_lPrimDrawList;
    prims = m_pBuffer->AddGeoms(prims, a->m_pBaseGeom, a->m_pBaseGeom);
    prims = m_pBuffer->AddGeoms(prims, c->m_pBaseGeom, c->m_pBaseGeom);
    ZBaseGeom* out[4] = {};
    // Static lists give their entries in pairs. With space for three, the first pair fits and the
    // second would need a fourth place, so it is not half written.
    EXPECT_EQ(room->GetStaticPrimDrawGeomsListsRecur(out, out + 3) - out, 2);  // one whole pair
    EXPECT_EQ(out[0], a->m_pBaseGeom);
    EXPECT_EQ(out[1], a->m_pBaseGeom);
    EXPECT_EQ(room->GetStaticCustomDrawGeomsListsRecur(out, out + 4) - out, 0);
    prims = m_pBuffer->RemoveGeoms(prims, a->m_pBaseGeom, a->m_pBaseGeom);
    prims = m_pBuffer->RemoveGeoms(prims, c->m_pBaseGeom, c->m_pBaseGeom);
    room->m_lCustomDrawList = custom;

    unsigned long& dynamic = room->m_lDynamicDrawList;
    for (STestGeom* g : {a, b, c})
        dynamic = m_pBuffer->AddGeoms(dynamic, g->m_pBaseGeom, g->m_pBaseGeom);
    b->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCollected;
    // Dynamic lists give one entry per record. B is marked as collected and passed over, which
    // leaves A and C.
    ZBaseGeom** end = room->GetDynamicDrawGeomsLists(out, out + 4);
    ASSERT_EQ(end - out, 2);
    EXPECT_EQ(out[1], c->m_pBaseGeom);
    EXPECT_EQ(room->GetDynamicDrawGeomsLists(out, out + 1) - out, 1);
    b->m_pBaseGeom->m_lControl &= ~ZBaseGeom::kControlCollected;
    for (STestGeom* g : {a, b, c})
        dynamic = m_pBuffer->RemoveGeoms(dynamic, g->m_pBaseGeom, g->m_pBaseGeom);

    // Dynamic lights: a light, and the lights of a group marked as holding one.
    STestLight* lamp = Light(room, "Lamp");
    ZGROUP* group = Group(room, "Carried");
    STestLight* torch = Light(group, "Torch");
    group->GroupContainsLight();
    // The plain object is there to be skipped. Torch is not added itself; it is reached through
    // its group, which was marked above as containing a light.
    for (ZGEOM* g : {static_cast<ZGEOM*>(a), static_cast<ZGEOM*>(lamp), static_cast<ZGEOM*>(group)})
        room->AddDynamicGeomToRoom(g->m_pBaseGeom);
    room->AddDynamicGeomToRoom(lamp->m_pBaseGeom);
    EXPECT_EQ(room->GetDynamicGeoms()->Count(), 3);
    end = room->GetDynamicLightsInRoom(out, out + 4);
    ASSERT_EQ(end - out, 2);
    EXPECT_EQ(out[0], lamp->m_pBaseGeom);
    EXPECT_EQ(out[1], torch->m_pBaseGeom);
    EXPECT_EQ(room->GetDynamicLightsInRoom(out, out + 1) - out, 1);
}
