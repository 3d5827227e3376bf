// Music locations, adopted visibility and the preview camera.
#include <gtest/gtest.h>

#include "engine/events/adoptvisibility.h"
#include "engine/events/musiclocations.h"
#include "engine/events/previewcamera.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/sound/locationcontroller.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace kvntest;

namespace {

// The music controller, noting what it is told.
class SMusicLog : public ZMusicControllerBase {
public:
    void SetLocation(unsigned location, bool inside) override { m_Told.emplace_back(location, inside); }
    std::vector<std::pair<unsigned, bool>> m_Told;
};

// Each test starts with a TestSynthSound installed as the system's sound module, an SMusicLog
// receiving its location changes, and "Ear" as the listener. The fixture owns the module and the
// log as raw pointers and deletes both in TearDown.
class MusicLocations : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        m_pSound = new TestSynthSound;
        m_pSys->m_pSoundModule = m_pSound;
        m_pMusic = new SMusicLog;
        m_pSound->SetMusicController(m_pMusic);
        m_pEar = Object(m_pRoot, "Ear");
        m_pSound->SetPlayerListener(*m_pEar);
    }
    void TearDown() override
    {
        // The scene goes first, while the sound module and its controller are still alive for
        // anything its objects do on the way out. The controller is then unhooked before its
        // deletion, so the module never holds a dangling pointer.
        DeleteScene();
        m_pSound->SetMusicController(nullptr);
        delete m_pMusic;
        m_pSys->m_pSoundModule = nullptr;
        delete m_pSound;
        EventsTest::TearDown();
    }
    ZGEOM* Room(ZGROUP* parent, const char* name)
    {
        return parent->CreateGeom(name, ZROOM::m_OldClassInfo.m_lKey, false);
    }
    ZBoxPrimitive* Volume(const char* name, float x)
    {
        auto* box = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom(name, ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
        box->Setscale(100.0f, 100.0f, 100.0f);
        Move(box, x);
        return box;
    }
    static void Move(ZGEOM* geom, float x)
    {
        const float at[3] = {x, 0.0f, 0.0f};
        geom->SetPos(at);
    }
    // Builds a location from a mixed list of rooms and volumes, held as refs rather than pointers.
    // The "Tunes" object is made on first use and carries every location of the test. A null
    // result means the location did not stay after it was set up.
    ZMusicLocations* Location(std::vector<ZGEOM*> entries, uint32_t number)
    {
        return Add<ZMusicLocations>(m_pDesk ? m_pDesk : (m_pDesk = Object(m_pRoot, "Tunes")), "MusicLocationDef",
                                    [&](ZMusicLocations& m) {
                                        for (ZGEOM* e : entries)
                                            m.m_aLocations.Add(e->GetRef());
                                        m.m_iMusicLocation = number;
                                    });
    }

    TestSynthSound* m_pSound = nullptr;
    SMusicLog* m_pMusic = nullptr;
    ZGEOM* m_pEar = nullptr;
    ZGEOM* m_pDesk = nullptr;
};

using Told = std::vector<std::pair<unsigned, bool>>;

}  // namespace

TEST_F(MusicLocations, ALocationOfRoomsNumbersThemAndGoes)
{
    ZGEOM* hall = Room(m_pRoot, "Hall");
    ZGEOM* cellar = Room(m_pRoot, "Cellar");
    // Null here is the success case: with only rooms to number, the location writes 4 into both
    // and leaves, having nothing to follow per frame.
    EXPECT_EQ(Location({hall, cellar}, 4), nullptr);
    EXPECT_EQ(static_cast<ZROOM*>(hall)->m_lMusicLocation, 4u);
    EXPECT_EQ(static_cast<ZROOM*>(cellar)->m_lMusicLocation, 4u);
    // Volumes without a sound module: it goes as well.
    m_pSys->m_pSoundModule = nullptr;
    EXPECT_EQ(Location({Volume("Box", 0.0f)}, 5), nullptr);
    // Put back so that TearDown deletes the scene with the module in place again.
    m_pSys->m_pSoundModule = m_pSound;
}

TEST_F(MusicLocations, OneVolumeReportsEnteringAndLeavingOnce)
{
    // The list mixes a box and a room, and only the box counts as a volume, hence a count of 1.
    // One volume is enough for the location to stay.
    ZMusicLocations* location = Location({Volume("Box", 0.0f), Room(m_pRoot, "Hall")}, 7);
    ASSERT_NE(location, nullptr);
    ASSERT_NE(location->m_pVolumes, nullptr);
    EXPECT_EQ(location->m_pVolumes->Count(), 1);
    // The ear starts outside, so the two updates at 500 report nothing. On the way in to the box's
    // centre at 0 a single true is told, and the two updates at 300 give a single false: only
    // changes are reported, not the state of each frame.
    for (float x : {500.0f, 500.0f, 105.0f, 50.0f, 0.0f, 300.0f, 300.0f})
        Move(m_pEar, x), location->FrameUpdate();
    EXPECT_EQ(m_pMusic->m_Told, (Told{{7, true}, {7, false}}));
    EXPECT_FALSE(location->m_bInside);
}

TEST_F(MusicLocations, AListenerInTheSecondOfTwoVolumesKeepsTheLocationOn)
{
    // The ear sits in the second entry, so a location that judged by the first volume alone would
    // never report 3. Repeated frames also show that missing West does not switch off what East
    // switched on.
    ZMusicLocations* location = Location({Volume("West", -1000.0f), Volume("East", 1000.0f)}, 3);
    ASSERT_NE(location, nullptr);
    Move(m_pEar, 1000.0f);
    for (int i = 0; i < 4; ++i)
        location->FrameUpdate();
    // No update runs between the two positions, so the location never sees the ear outside both
    // boxes and the log keeps its one entry.
    Move(m_pEar, -1000.0f);  // across into the first: still inside
    location->FrameUpdate();
    EXPECT_EQ(m_pMusic->m_Told, (Told{{3, true}}));
    EXPECT_TRUE(location->m_bInside);
}

TEST_F(MusicLocations, AdoptionActsOnlyForARoomAtTheOrigin)
{
    ZGROUP* wing = Group(m_pRoot, "Wing");
    // Hall lies directly in Wing and Cellar one group deeper, so the checks on both show that
    // adoption reaches nested groups.
    ZGEOM* hall = Room(wing, "Hall");
    ZGROUP* annex = Group(wing, "Annex");
    ZGEOM* cellar = Room(annex, "Cellar");
    ZGEOM* moved = Room(m_pRoot, "Moved");
    // Ten units off the origin are enough to stop the adoption: the event stays on the room and
    // Hall's attachment remains 0.
    Move(moved, 10.0f);
    auto groups = [&](ZAdoptVisibility& a) { a.m_aGroups.Add(wing->GetRef()); };
    EXPECT_NE(Add<ZAdoptVisibility>(moved, "AdoptVisibility", groups), nullptr);  // stays, did nothing
    EXPECT_EQ(static_cast<ZROOM*>(hall)->m_rAttached1, 0u);
    ZGEOM* shell = Room(m_pRoot, "Shell");
    // This room was never moved. The event writes the room's ref into the rooms of the group and
    // then removes itself, so Add gives null. The longer name creates the same class as the one
    // above.
    EXPECT_EQ(Add<ZAdoptVisibility>(shell, "ZROOM_AdoptVisibility", groups), nullptr);  // acted and went
    EXPECT_EQ(static_cast<ZROOM*>(hall)->m_rAttached1, shell->GetRef());
    EXPECT_EQ(static_cast<ZROOM*>(cellar)->m_rAttached1, shell->GetRef());
}

TEST_F(MusicLocations, ThePreviewCameraLosesItsRoll)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Preview", ZCAMERA::kClass, false));
    const float c = std::sqrt(0.5f);
    // Looking along +z, rolled 45 degrees about it.
    const float rolled[9] = {0, 0, 1, -c, c, 0, c, c, 0}, at[3] = {1, 2, 3};
    // The first row is the viewing direction, (0, 0, 1). The other two are turned by 45 degrees, c
    // being both its sine and its cosine.
    camera->m_pBaseGeom->SetRootTM(rolled, at);
    auto* preview = Add<ZPreviewCamera>(camera, "PreviewCamera");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->m_lEventFlags & ZEventBase::kWhilePaused);
    preview->FrameUpdate();
    float matrix[9], position[3];
    camera->m_pBaseGeom->GetRootTM(matrix, position);
    // The viewing row is unchanged while the other two return to (0, 1, 0) and (1, 0, 0): only the
    // turn about the line of sight is taken out.
    const float upright[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(matrix[i], upright[i], 1e-6f) << i;
    EXPECT_EQ(position[2], 3.0f);
}

// The kit scene: a location of two rooms numbers them and goes; one of a volume goes without a
// sound module; the room at the origin adopted by the rooms of its group.
TEST(MusicKitScene, LevelDataLocationsAndAdoption)
{
    SLoadedKitScene kit;
    ASSERT_TRUE(LoadKitScene(kit, "eventscene.py' actions", "ActionScene"));
    auto* db = kit.db;
    auto* hall = static_cast<ZROOM*>(db->m_pRoot->FindGeom("Wing\\Hall"));
    auto* cellar = static_cast<ZROOM*>(db->m_pRoot->FindGeom("Wing\\Cellar"));
    ZGEOM* tunes = db->m_pRoot->FindGeom("Tunes");
    ZGEOM* shell = db->m_pRoot->FindGeom("Shell");
    ASSERT_TRUE(hall && cellar && tunes && shell);
    EXPECT_EQ(hall->m_lMusicLocation, 4u);
    EXPECT_EQ(cellar->m_lMusicLocation, 4u);
    ZEventBase* events[4];
    // Both events came from the level data and have already acted, so neither object has one left
    // to collect.
    EXPECT_EQ(tunes->CollectEvents(events, 4), 0u);
    EXPECT_EQ(shell->CollectEvents(events, 4), 0u);
    // Same outcome as the fixture test, including the nested search's result on each room, but
    // reached by loading alone with no call from the test.
    EXPECT_EQ(hall->m_rAttached1, shell->GetRef());
    EXPECT_EQ(cellar->m_rAttached1, shell->GetRef());
    FreeKitScene(kit);
}
