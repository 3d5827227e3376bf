// The level controls of M11 and M12 in process: their saves (M11's karaoke switch by name, its
// reel angle never), M11's reels, burn bones, water-box poll, disguise music and projector and
// laptop reach, M12's scripted move (no length, delayed, raised after a suitcase) with its drop
// record against a Python struct oracle, high noon and its event cameras, the uncounted victim
// and the thrown-item boxes.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/rigidbody.h"
#include "engine/events/action.h"
#include "engine/events/checkinside.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tests/levelcontrolmissiontestsupport.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/campaign/tk3levelcontrolm12.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "engine/objects/itemstate.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A receiver that keeps the 64-bit word each message brings.
class SReceiverM11M12 : public kvntest::STestGeom {
public:
    using kvntest::STestGeom::STestGeom;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2004A1;
    // Files one word per message before handing the command on to the base class, so the base's
    // own handling still takes place and its result is what the sender gets back. The command id
    // is not kept, so a test counts the messages of whatever kind arrives.
    int ClassCommand(unsigned short id, void* data) override
    {
        // Stays 0 when a message brings no data, so an empty message still counts as an entry.
        // With data, eight bytes are read from it, so whoever sends to this class must point at a
        // full 64-bit value and not at a 32-bit reference.
        uint64_t word = 0;
        if (data)
            std::memcpy(&word, data, sizeof word);
        m_Words.push_back(word);
        return kvntest::STestGeom::ClassCommand(id, data);
    }
    // In order of arrival. The size is the number of messages so far, which is how the water-box
    // test tells a repeated report from a suppressed one.
    std::vector<uint64_t> m_Words;
};
KVN_GEOM_CLASS_DEFINE(SReceiverM11M12, SReceiverM11M12::kClass, "ZSTDOBJ")

// A world whose line tests all hit one record, noting each line, its mask and the control bit 2
// of the swinging actors while it is cast.
class SSwingWorldM12 : public ZCollisionBase {
public:
    // The state at the moment of the cast. It has to be copied here because the level gives the
    // actors their control bits back once the line test returns, so a look afterwards would not
    // show what held during the cast.
    struct SCast {
        float m_vStart[3], m_vSegment[3];
        unsigned m_lMask;
        bool m_bArrangerIn, m_bAngelIn;
    };
    // Notes the line first and answers second, so a line that hits nothing is noted as well.
    // Without a hit record it returns 0 and leaves the impact info untouched; with one it names
    // that geom halfway along the line, whatever the start, direction and mask were.
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned mask, bool,
                     bool) override
    {
        SCast cast{{start[0], start[1], start[2]}, {dir[0], dir[1], dir[2]}, mask,
                   (m_pArranger->m_pBaseGeom->GetControl() & 2u) != 0, (m_pAngel->m_pBaseGeom->GetControl() & 2u) != 0};
        m_Casts.push_back(cast);
        if (!m_pHit)
            return 0;
        hit.m_pRecord = m_pHit->m_pBaseGeom;
        hit.m_fFraction = 0.5f;
        return 1;
    }
    // Both swinging actors must be set before the first cast, since their control bits are read
    // without a null check. Only m_pHit may stay null, which stands for a line that meets nothing.
    ZGEOM* m_pArranger = nullptr;
    ZGEOM* m_pAngel = nullptr;
    ZGEOM* m_pHit = nullptr;
    std::vector<SCast> m_Casts;
};

namespace {

// The constant exists for its initialiser: the registration runs during static initialisation,
// before a test body asks CreateGeom for a geom by SReceiverM11M12::kClass.
const bool s_bReceiverM11M12Registered = ZRegisterGeomClass<SReceiverM11M12>();

using L11 = ZTK3LevelControlM11;
using L12 = ZTK3LevelControlM12;

// Small builders for the tests below, on top of the mission fixture. They make items, place geoms
// and give a level its own geom; whatever they create hangs under m_pRoot.
class LevelControlM11M12 : public kvntest::LevelControlMissionTest {
protected:
    // Makes a bare item and sets no template on it, unlike FromTemplateM11M12. Tests use it where
    // only the item's class, name, reference or position matters.
    ZTK3Item* ItemM11M12(const char* name)
    {
        return static_cast<ZTK3Item*>(m_pRoot->CreateGeom(name, ZTK3Item::kClass, false));
    }
    // An item made from a hidden template of class T named `name` whose items can be shown and
    // hidden.
    template <class T>
    ZItem* FromTemplateM11M12(const char* name)
    {
        // The cast is unchecked and holds because T::kClass is the class asked for, so T must be
        // the class that is registered under its own kClass.
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        // The state event sits on a child geom of the template, not on the template itself. Its
        // permitted states are written before Init runs, so Init sees hide and show beside the
        // normal state.
        auto* state = static_cast<ZItemState*>(t->CreateGeom("Model", kvntest::STestGeom::kClass, false)->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
        return t->CreateItem(m_pRoot, 'ITEM', false, false);
    }
    template <class T>
    void OwnM11M12(T& level)
    {
        // The name matters: tests that check what the level sends to its own geom look in the log
        // under "LevelControl".
        level.m_pGeom = Object(m_pRoot, "LevelControl");
    }
    // The geom itself (not its parent) at the point, turned by m (identity without one).
    static void PutM11M12(ZGEOM* geom, float x, float y, float z, const float* m = nullptr)
    {
        // This is the unit rotation although it does not look like one. Rows are held in the order
        // z, y, x, so the first row is (0, 0, 1) and the last (1, 0, 0).
        static const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float at[3] = {x, y, z};
        geom->SetRootTM(m ? m : identity, at);
        // Applies the move at once, so that a test can read the new place without running a frame
        // first.
        EngineGeomControl.UpdateMovedGeoms();
    }
    // A box with a "CheckInside" event, for the thrown items.
    CCheckInside* InsideBoxM11M12(const char* name, ZGEOMREF& ref)
    {
        ZGEOM* box = m_pRoot->CreateGeom(name, ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
        // A box that could not be made leaves the reference at 0 and the result null, which the
        // caller asserts on before use.
        ref = box ? box->GetRef() : 0;
        // Not started: a box's check without a tracked object would end at its start.
        const auto status = ZEventBase::m_DefaultStatus;
        // The default status is a static shared by every event created afterwards. It is 0 only
        // around the one AddEvent call and is put back with no return in between, so later events
        // start as usual.
        ZEventBase::m_DefaultStatus = 0;
        auto* inside = box ? dynamic_cast<CCheckInside*>(box->AddEvent("CheckInside")) : nullptr;
        ZEventBase::m_DefaultStatus = status;
        return inside;
    }
};

TEST_F(LevelControlM11M12, SavesComeBackByteForByteAndTheReelAngleStaysOut)
{
    kvntest::STestLevelControl<L11> eleven("LevelControlM11");
    kvntest::STestLevelControl<L12> twelve("LevelControlM12");
    ASSERT_TRUE(eleven && twelve);
    ZTK3Actor* angel = Actor<ZTK3Actor>("angel");
    eleven->m_bKaraokePlaying = eleven->m_bBurnArranger = eleven->m_bAngelColiActive = true;
    eleven->m_pAngel = angel;
    // The first item added to a fresh level takes slot 0, which is why the restored actor and
    // radius are looked up at index 0 further down.
    eleven->AddItemForColiCheck(Object(m_pRoot, "bottle")->GetRef(), angel, 12.5f);
    eleven->m_fNextWaterPoll = 33.25f;
    eleven->m_fKaraokeStartTime = 7.5f;
    eleven->m_iSpare = 0xA5A5A5A5u;
    // The karaoke switch and the reel angle are statics of the class and not of this level. The
    // switch is set only now because making an M11 level clears it.
    L11::s_Music_PlayKaraoke = true;
    L11::fRotLeft = 123.0f;
    twelve->m_rMoveObject = Object(m_pRoot, "crate")->GetRef();
    twelve->m_vMoveTarget[1] = 5.0f;
    twelve->m_fMoveDuration = 2.0f;
    twelve->m_fMoveHeight = 4.0f;
    twelve->m_bHighNoon = twelve->m_bHighNoonSilenced = true;
    twelve->m_pCamera = Object(m_pRoot, "camera");
    struct SCase {
        ZTK3LevelControl* m_pSaved;
        // M11 has to come first. Each round clears the karaoke switch after taking its save, so
        // with M12 in front the M11 save would be taken with the switch already off and the check
        // for it would fail.
        const char* m_pRoutine;
    } const cases[] = {{&*eleven, "LevelControlM11"}, {&*twelve, "LevelControlM12"}};
    for (const SCase& c : cases) {
        const std::string bytes = kvntest::LevelControlSave(*c.m_pSaved);
        // Cleared between save and load, so a switch found on afterwards can only have come out of
        // the saved bytes.
        L11::s_Music_PlayKaraoke = false;
        // Held by the base type and made by routine name, so one loop serves both classes; the
        // dynamic casts below then pick the checks that fit the level that was really made.
        kvntest::STestLevelControl<ZTK3LevelControl> back(c.m_pRoutine);
        ASSERT_TRUE(back) << c.m_pRoutine;
        ASSERT_TRUE(kvntest::LevelControlLoad(*back, bytes)) << c.m_pRoutine;
        // Comparing a second save with the first covers every saved member at once. The single
        // checks after it are for values that must also arrive in the right place, such as
        // pointers to actors and geoms.
        EXPECT_EQ(kvntest::LevelControlSave(*back), bytes) << c.m_pRoutine;
        if (auto* m11 = dynamic_cast<L11*>(back.get())) {
            EXPECT_TRUE(L11::s_Music_PlayKaraoke) << "by name in the save";
            EXPECT_EQ(m11->m_pAngel, angel);
            EXPECT_EQ(m11->m_apColiActors[0], angel);
            EXPECT_FLOAT_EQ(m11->m_afColiRadius[0], 12.5f);
            EXPECT_EQ(m11->m_iSpare, 0xA5A5A5A5u);
        }
        if (auto* m12 = dynamic_cast<L12*>(back.get())) {
            EXPECT_EQ(m12->m_rMoveObject.m_rRef, twelve->m_rMoveObject.m_rRef);
            EXPECT_FLOAT_EQ(m12->m_fMoveHeight, 4.0f);
            EXPECT_TRUE(m12->HighNoonSilenced());
            EXPECT_EQ(m12->m_pCamera, twelve->m_pCamera);
        }
    }
    // The value was set before both rounds and neither level's save or load wrote to it, so it
    // still reads 123.
    EXPECT_FLOAT_EQ(L11::fRotLeft, 123.0f) << "no load touches the reels";
    // Statics outlive the levels, so they are put back here for the tests that follow.
    L11::s_Music_PlayKaraoke = false;
    L11::fRotLeft = 0.0f;
    // The load during high noon rested the event cameras.
    ZTK3CameraEventCameraClass::m_bEnabled = true;
}

TEST_F(LevelControlM11M12, M11ReelsTurnOnTheGameClockAndBurnEmittersPastTheSixthSitOnBone14)
{
    kvntest::STestLevelControl<L11> holder("LevelControlM11");
    L11& level = *holder;
    kvntest::STestGeom* left = Object(m_pRoot, "ReelLeft");
    kvntest::STestGeom* right = Object(m_pRoot, "ReelRight");
    PutM11M12(left, 10.0f, 20.0f, 30.0f);
    level.m_rProjectorReelLeft = left->GetRef();
    level.m_rProjectorReelRight = right->GetRef();
    L11::fRotLeft = 0.0f;
    // The clock runs at 1024 ticks a second, so this is five seconds.
    Step(5 * 1024);
    // The projector has not been started, so a frame must leave the angle at 0 however much time
    // has gone by.
    level.ProjectorFrameupdate();
    EXPECT_FLOAT_EQ(L11::fRotLeft, 0.0f) << "off";
    level.StartProjector(true);
    level.ProjectorFrameupdate();
    // Five seconds for 437.5 degrees is 87.5 degrees a second, and the angle is kept within one
    // turn: 437.5 - 360 = 77.5.
    EXPECT_FLOAT_EQ(L11::fRotLeft, 77.5f) << "437.5 less one turn";
    // The frame update only marks the reels as moved; their root matrices are read after this call
    // has brought them up to date.
    EngineGeomControl.UpdateMovedGeoms();
    float m[9], p[3];
    left->GetRootTM(m, p);
    EXPECT_NEAR(p[0], 10.0f, 1e-3f) << "turned in place";
    EXPECT_NEAR(p[2], 30.0f, 1e-3f);
    // The reel's axis is the base matrix's: its own y row stays (0, 1, 0) turned onto z.
    float r[9];
    right->GetRootTM(r, p);
    // Elements 3 to 5 are the second row, the y axis. Its squared length staying 1 shows that the
    // reel was turned without being stretched.
    EXPECT_NEAR(m[3] * m[3] + m[4] * m[4] + m[5] * m[5], 1.0f, 1e-5f);
    EXPECT_NEAR(r[3] * r[3] + r[4] * r[4] + r[5] * r[5], 1.0f, 1e-5f);
    L11::fRotLeft = 0.0f;
    // Pairs of emitter index and expected bone. Index 5 is the last with a bone of its own; 6 is
    // the first past the table and 9 lies well beyond it, and both fall back to 14, the bone index
    // 0 has too.
    const int bones[][2] = {{0, 14}, {1, 19}, {5, 20}, {6, 14}, {9, 14}};
    for (const auto& row : bones)
        EXPECT_EQ(L11::GetArrangerBurnBones(row[0]), row[1]) << row[0];
}

TEST_F(LevelControlM11M12, M11WaterBoxReportsTheFirstActorOncePerThreeSeconds)
{
    kvntest::STestLevelControl<L11> holder("LevelControlM11");
    L11& level = *holder;
    OwnM11M12(level);
    auto* box = static_cast<ZWaterBox*>(m_pRoot->CreateGeom("Pool", ZWaterBox::m_OldClassInfo.m_lKey, false));
    auto* receiver = static_cast<SReceiverM11M12*>(m_pRoot->CreateGeom("Bar", SReceiverM11M12::kClass, false));
    ASSERT_TRUE(box && receiver);
    level.m_rWaterBox = box->GetRef();
    level.m_rWaterBoxReceiver = receiver->GetRef();
    ZActor* first = Actor<ZTK3Actor>("first");
    // A geom that is no actor is put at the head of the list, so the poll has to pass over it to
    // reach the first actor. The second actor is there to show that only one is reported.
    box->m_GeomsInside.Add(Object(m_pRoot, "float")->GetRef());
    box->m_GeomsInside.Add(first->GetRef());
    box->m_GeomsInside.Add(Actor<ZTK3Actor>("second")->GetRef());
    // Ticks to wait before a poll and the reports expected by then. Counted from the first poll
    // the polls fall at 0, 2048, 3048, 3072 and 6144 ticks. Three seconds are 3072 ticks, so the
    // poll at 3048 is 24 ticks early and stays silent, while the one at exactly 3072 reports.
    const struct {
        int32_t m_iAfter;
        size_t m_nReports;
    } steps[] = {{0, 1}, {2048, 1}, {1000, 1}, {24, 2}, {3072, 3}};
    for (const auto& s : steps) {
        Step(s.m_iAfter);
        level.PollWaterBox();
        EXPECT_EQ(receiver->m_Words.size(), s.m_nReports) << m_pSys->m_FrameTime.secs;
    }
    // Each report carries the reference of the actor itself, widened to 64 bits, and repeats the
    // same actor while he stays first in the box.
    for (uint64_t word : receiver->m_Words)
        EXPECT_EQ(word, first->GetRef());
}

// A geom taken out of the water box leaves its list, also one that has gone meanwhile.
TEST_F(LevelControlM11M12, M11RemovedFromTheWaterBoxAlsoWhenItsGeomHasGone)
{
    kvntest::STestLevelControl<L11> holder("LevelControlM11");
    L11& level = *holder;
    auto* box = static_cast<ZWaterBox*>(m_pRoot->CreateGeom("Pool", ZWaterBox::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(box, nullptr);
    level.m_rWaterBox = box->GetRef();
    ZGEOM* kept = Object(m_pRoot, "kept");
    ZGEOM* swimmer = Object(m_pRoot, "swimmer");
    ZGEOM* gone = Object(m_pRoot, "gone");
    // Taken while the geom still exists, because the pointer cannot be used for it after Delete.
    const unsigned long goneRef = gone->GetRef();
    for (ZGEOM* geom : {kept, swimmer, gone})
        box->m_GeomsInside.Add(geom->GetRef());
    gone->Delete();
    // Makes sure of the case under test: the reference no longer resolves to a geom, so removal
    // can only succeed by comparing the stored reference and not by way of the object.
    ASSERT_EQ(ZGEOM::RefToPtr(goneRef), nullptr);
    level.RemoveFromWaterBox(swimmer->GetRef());
    level.RemoveFromWaterBox(goneRef);
    // A zero reference names nothing and must leave the list as it is; the kept geom is checked
    // afterwards.
    level.RemoveFromWaterBox(0);
    EXPECT_FALSE(box->m_GeomsInside.Exists(swimmer->GetRef()));
    EXPECT_FALSE(box->m_GeomsInside.Exists(goneRef));
    EXPECT_TRUE(box->m_GeomsInside.Exists(kept->GetRef()));
}

// M12's recursive activation: the geom named by the data is activated, and the camera flash goes
// off with it, also when no geom came.
TEST_F(LevelControlM11M12, M12RecursiveActivationAlsoSetsOffTheFlashWithoutData)
{
    for (const bool withData : {true, false}) {
        kvntest::STestLevelControl<L12> holder("LevelControlM12");
        L12& level = *holder;
        OwnM11M12(level);
        level.m_pCameraFlash = Object(m_pRoot, "flash");
        // This message brings a 32-bit reference, in contrast to M11's spitter message, which
        // brings a 64-bit one. The type of the variable must match what the handler reads through
        // the pointer.
        uint32_t door = uint32_t(Object(m_pRoot, "door")->GetRef());
        // The log is shared by all test geoms and both rounds use the same names, so an activation
        // from the first round would otherwise be counted again in the second.
        kvntest::STestGeom::Log().clear();
        level.Command(Msg("m12_sendacticaterecursive"), withData ? &door : nullptr);
        EXPECT_EQ(Got("door", "Activate"), withData ? 1 : 0) << withData;
        EXPECT_EQ(Got("flash", "Activate"), 1) << withData;
    }
}

// Each frame the flash sits on the camera item, turned half round its y axis (the camera's x
// and z axes reversed); without an item for a camera it stays where it is.
TEST_F(LevelControlM11M12, M12FlashFollowsTheCameraItemTurnedHalfRound)
{
    kvntest::STestLevelControl<L12> holder("LevelControlM12");
    L12& level = *holder;
    OwnM11M12(level);
    ZTK3Item* camera = ItemM11M12("Camera_01");
    ZGEOM* flash = Object(m_pRoot, "flash");
    float m[9];
    // An oblique angle keeps the matrix free of symmetry, so an unturned copy or one with swapped
    // rows would not pass the comparison below.
    mrotaxis(30.0f, 0.0f, 1.0f, 0.0f, m);
    PutM11M12(camera, 10.0f, 20.0f, 30.0f, m);
    PutM11M12(flash, 0.0f, 0.0f, 0.0f);
    // A plain geom that the level cannot use as an item; the flash must stay at the origin where
    // it was just put.
    level.m_pCamera = Object(m_pRoot, "NotAnItem");
    level.m_pCameraFlash = flash;
    level.FrameUpdate();
    float fm[9], fp[3];
    flash->GetRootTM(fm, fp);
    EXPECT_EQ(fp[0], 0.0f) << "a camera that is no item moves nothing";
    level.m_pCamera = camera;
    level.FrameUpdate();
    EngineGeomControl.UpdateMovedGeoms();
    flash->GetRootTM(fm, fp);
    const float sign[3] = {-1.0f, 1.0f, -1.0f};
    // The check negates the first and third column. For a turn about y alone this equals reversing
    // the z and x rows, since the middle row (0, 1, 0) has zeros in those columns.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fm[i], m[i] * sign[i % 3], 1e-5f) << i;
    EXPECT_NEAR(fp[0], 10.0f, 1e-4f);
    EXPECT_NEAR(fp[1], 20.0f, 1e-4f);
    EXPECT_NEAR(fp[2], 30.0f, 1e-4f);
}

// A remote bomb is a weapon of type 8; anything else, or nothing, is not. An exploding bomb is
// reported to the level's own geom and queues event music 60.
TEST_F(LevelControlM11M12, M12RemoteBombsAreWeaponsOfTypeEightAndAnExplosionIsReported)
{
    auto weaponOf = [&](const char* name, int type) {
        auto* kind = static_cast<ZItemTemplateWeapon*>(
            m_pRoot->CreateGeom(name, ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
        auto* weapon = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom(name, ZItemWeapon::m_OldClassInfo.m_lKey, false));
        kind->m_pBaseGeom->MakeInactive();
        // The type is written to the template only, so IsWeaponRemoteBomb has to reach it through
        // the weapon's template reference.
        kind->m_eWeaponType = type;
        weapon->SetItemTemplate(kind->GetRef());
        return weapon->GetRef();
    };
    // Type 9 sits directly beside 8 and guards against a range test in place of an equality. The
    // clock is an item but no weapon, and 0 is no reference at all; both must answer false without
    // failing.
    const struct {
        unsigned long ref;
        bool bomb;
    } rows[] = {{weaponOf("remote", 8), true}, {weaponOf("pistol", 0), false}, {weaponOf("rifle", 9), false},
                {ItemM11M12("clock")->GetRef(), false}, {0, false}};
    for (const auto& row : rows)
        EXPECT_EQ(L12::IsWeaponRemoteBomb(row.ref), row.bomb) << row.ref;

    kvntest::STestLevelControl<L12> holder("LevelControlM12");
    L12& level = *holder;
    OwnM11M12(level);
    // Clears what the music controller may hold already, so that the value read below was queued
    // by the explosion. Queued gives -1 when nothing is waiting.
    Quiet(level.m_MusicController);
    kvntest::STestGeom::Log().clear();
    level.BombExploded(ItemM11M12("bomb"));
    EXPECT_EQ(Got("LevelControl", "m12_bombexploded"), 1);
    EXPECT_EQ(Queued(level.m_MusicController), 60);
}

TEST_F(LevelControlM11M12, M11DisguiseMusicMatchesTheCiaGuestOnlyInItsOwnCase)
{
    kvntest::STestLevelControl<L11> holder("LevelControlM11");
    L11& level = *holder;
    level.MusicInit();
    ZMusicController& music = level.m_MusicController;
    // Disguise name, music location and the event music expected, with -1 for none. The same Hell
    // guest is silent at location 2 and queues 4 at location 5, so name and location decide
    // together. The heaven guest still matches with part of its name in lower case, whereas the
    // CIA guest does not.
    const struct {
        const char* m_pName;
        int m_iLocation;
        int m_iMusic;
    } cases[] = {{"TK3AS_GuestMale_01_CIA", 0, 10},    {"tk3as_guestmale_01_cia", 0, -1},
                 {"TK3AS_GuestMale_01_Hell", 2, -1},   {"TK3AS_GuestMale_01_Hell", 5, 4},
                 {"TK3AS_guestmale_01_heaven", 5, 49}, {"TK3AS_PartyGuard_01", 0, 12},
                 {"TK3AS_Chef_01", 3, 7},              {"TK3AS_Waiter_01", 5, -1}};
    for (const auto& c : cases) {
        // Needed in each round, since music queued by the row before would otherwise show up in a
        // row that expects none.
        Quiet(music);
        music.m_iLocation = c.m_iLocation;
        level.DisguiseUsed(Object(m_pRoot, c.m_pName)->GetRef());
        EXPECT_EQ(Queued(music), c.m_iMusic) << c.m_pName << " at " << c.m_iLocation;
    }
}

TEST_F(LevelControlM11M12, M11ProjectorSwitchAndLaptopAreReachedWithinTheirLimitsFacingEachOther)
{
    kvntest::STestLevelControl<L11> holder("LevelControlM11");
    L11& level = *holder;
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    Place(player, 0.0f, 0.0f, 0.0f, identity);
    float turned[9];
    mrotaxis(180.0f, 0.0f, 1.0f, 0.0f, turned);
    // The switch is reached up to and including 150 units and refused at 151; the laptop is
    // reached at 119 and refused at 121. "projectorSWITCH" shows that neither letter case nor a
    // number at the end matters. A switch that faces away is refused even at 50 units, yet it
    // counts as handled.
    const struct {
        const char* m_pName;
        float m_fAhead;   // along the player's -z
        bool m_bTurned;   // facing the player
        bool m_bHandled;
        bool m_bAllowed;
    } cases[] = {{"Projectorswitch_01", 149.0f, true, true, true}, {"projectorSWITCH", 150.0f, true, true, true},
                 {"Projectorswitch_01", 151.0f, true, true, false}, {"LaptopInfo_02", 119.0f, true, true, true},
                 {"LaptopInfo_02", 121.0f, true, true, false},      {"Projectorswitch_01", 50.0f, false, true, false},
                 {"Door_01", 10.0f, true, false, false}};
    for (const auto& c : cases) {
        ZAction action;
        action.m_pGeom = Object(m_pRoot, c.m_pName);
        // The player stands at the origin, so a negative z puts the object straight ahead of him.
        // The half turn about y makes the two face each other.
        PutM11M12(action.m_pGeom, 0.0f, 0.0f, -c.m_fAhead, c.m_bTurned ? turned : identity);
        // Starts as the opposite of what is expected, so the call has to write the flag in every
        // row, also where the answer is false as for the door.
        bool handled = !c.m_bHandled;
        EXPECT_EQ(level.CanTeskerOperateGenericAction(&action, handled), c.m_bAllowed) << c.m_pName << c.m_fAhead;
        EXPECT_EQ(handled, c.m_bHandled) << c.m_pName;
    }
}

TEST_F(LevelControlM11M12, M11SwungItemHurtsThePlayerOnceAndTheNextCheckWaitsASecond)
{
    kvntest::STestLevelControl<L11> holder("LevelControlM11");
    L11& level = *holder;
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    Place(player, 0.0f, 0.0f, 0.0f);
    ZTK3Actor* arranger = Actor<ZTK3Actor>("arranger");
    const unsigned long bottle = Object(m_pRoot, "bottle")->GetRef();
    // A hit from the side, then one on the player's own point (no direction to normalise).
    const float points[][3] = {{0.0f, 100.0f, 40.0f}, {0.0f, 0.0f, 0.0f}};
    for (const float* point : points) {
        // Filled up again for each hit, so the loss measured below belongs to one hit and the
        // first does not weaken the second.
        player->m_fHealth = player->m_fMaxHealth = 1000.0f;
        level.DamageTesker(bottle, arranger, point);
        // For the second point the vector from the player to the hit has length zero. Dividing by
        // that length would give NaN, which would then travel on with the damage.
        for (const float v : Player()->m_vLastHitSegment)
            EXPECT_TRUE(std::isfinite(v)) << "the direction handed to the damage";
        const float lost = 1000.0f - player->m_fHealth;
        // The damage is checked as a range and not as a fixed number: one hit costs between 55 and
        // 75.
        EXPECT_TRUE(lost >= 55.0f && lost <= 75.0f) << lost;
        // FrameTime.secs counts ticks despite its name, so it is divided by 1024 before the second
        // of waiting is added.
        EXPECT_FLOAT_EQ(level.m_fNextColiCheck, float(m_pSys->m_FrameTime.secs) / 1024.0f + 1.0f);
        // Moves the clock on, so the second hit must write a new time and cannot pass on the one
        // left by the first.
        Step(1024);
    }
}

// Through the level's frames: past the gate every slot of an active swinger is tested along its
// item's axis (the angel's first row from the item back, the arranger's second row from r ahead
// back to the item), the actor out of the test while its line runs and back as it was after; only
// a line ending on the player hurts, all three slots in the frame of a hit, and the next test
// waits a second.
TEST_F(LevelControlM11M12, M11FramesTestTheSwungItemsAlongTheirAxesAndWaitASecondAfterAHit)
{
    kvntest::STestLevelControl<L11> holder("LevelControlM11");
    L11& level = *holder;
    OwnM11M12(level);
    auto* player = static_cast<kvntest::STestTesker*>(Player());
    ASSERT_NE(player, nullptr);
    // Enough for the six hits of this test. At no more than 75 each they take 450 at most, so the
    // player does not die halfway.
    player->m_fHealth = player->m_fMaxHealth = 100000.0f;
    ZTK3Actor* arranger = Actor<ZTK3Actor>("arranger");
    ZTK3Actor* angel = Actor<ZTK3Actor>("angel");
    ZTK3Actor* other = Actor<ZTK3Actor>("guest");
    // The two actors start with opposite values of control bit 2. Putting both back to one fixed
    // value would therefore fail one of the two checks after the frame.
    arranger->m_pBaseGeom->SetControl(2u, 0);   // out of line tests of its own: stays so
    angel->m_pBaseGeom->SetControl(0, 2u);
    // Rows z, y, x: the first row (1, 0, 0), the second (0, 1, 0).
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ZTK3Item* bottle = ItemM11M12("bottle");
    ZTK3Item* sword = ItemM11M12("sword");
    ZTK3Item* chair = ItemM11M12("chair");
    ZTK3Item* glass = ItemM11M12("glass");
    PutM11M12(bottle, 10.0f, 20.0f, 30.0f, turned);
    PutM11M12(sword, -5.0f, 0.0f, 0.0f, turned);
    PutM11M12(chair, 0.0f, 0.0f, 7.0f, turned);
    level.m_pArranger = arranger;
    level.m_pAngel = angel;
    level.m_bArrangerColiActive = level.m_bAngelColiActive = true;
    // The order of adding is the slot order, and the last argument is the reach along the item's
    // axis. The casts and the list of damaging weapons are both expected in this order: bottle,
    // sword, chair.
    level.AddItemForColiCheck(bottle->GetRef(), arranger, 50.0f);
    level.AddItemForColiCheck(sword->GetRef(), angel, 80.0f);
    level.AddItemForColiCheck(chair->GetRef(), arranger, 30.0f);
    level.AddItemForColiCheck(glass->GetRef(), other, 40.0f);   // a fourth slot: there are three
    SSwingWorldM12 world;
    world.m_pArranger = arranger;
    world.m_pAngel = angel;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    // From here on the level's line tests go to the recording world in place of the real one.
    ZCollisionBase::s_pCollisionBase = &world;

    // A line ending on someone else: tested, nobody hurt, the next frame tests again.
    world.m_pHit = other;
    // A frame of 32 ticks is 1/32 of a second, so 32 such frames make exactly one second. The
    // count of frames after the hit relies on this.
    Step(32);
    level.FrameUpdate();
    ASSERT_EQ(world.m_Casts.size(), 3u);
    // The expected lines follow from item position, row and reach. The bottle at (10, 20, 30) with
    // reach 50 starts 50 up its y row, at y = 70, and runs 50 down to the item. The sword at x =
    // -5 belongs to the angel, so its line starts at the item and runs 80 against the first row.
    // The chair is like the bottle: from y = 30 down to 0.
    const struct {
        float m_vStart[3], m_vSegment[3];
        bool m_bArranger;
    } lines[] = {{{10.0f, 70.0f, 30.0f}, {0.0f, -50.0f, 0.0f}, true},
                 {{-5.0f, 0.0f, 0.0f}, {-80.0f, 0.0f, 0.0f}, false},
                 {{0.0f, 30.0f, 7.0f}, {0.0f, -30.0f, 0.0f}, true}};
    for (size_t i = 0; i < 3; ++i) {
        const SSwingWorldM12::SCast& cast = world.m_Casts[i];
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(cast.m_vStart[k], lines[i].m_vStart[k], 1e-4f) << "slot " << i << " start " << k;
            EXPECT_NEAR(cast.m_vSegment[k], lines[i].m_vSegment[k], 1e-4f) << "slot " << i << " segment " << k;
        }
        EXPECT_EQ(cast.m_lMask, 2u);
        // Each slot is checked against the bit of its own actor: bit 2 must be clear on him while
        // his line is cast.
        EXPECT_FALSE(lines[i].m_bArranger ? cast.m_bArrangerIn : cast.m_bAngelIn) << "slot " << i;
    }
    EXPECT_TRUE(arranger->m_pBaseGeom->GetControl() & 2u);
    EXPECT_FALSE(angel->m_pBaseGeom->GetControl() & 2u);
    EXPECT_TRUE(player->m_DamageWeapons.empty());
    // A frame without a hit on the player sets no waiting time, so the very next frame casts
    // another three lines, making six.
    Step(32);
    level.FrameUpdate();
    EXPECT_EQ(world.m_Casts.size(), 6u);

    // Lines ending on the player: all three slots hurt him in that frame.
    world.m_pHit = player;
    world.m_Casts.clear();
    Step(32);
    level.FrameUpdate();
    // Kept now, because the clock runs on below and the waiting time is counted from the frame of
    // the hit.
    const float hitAt = float(m_pSys->m_FrameTime.secs) / 1024.0f;
    EXPECT_EQ(world.m_Casts.size(), 3u);
    // The hit in slot 0 already sets the waiting time, yet slots 1 and 2 still do their damage:
    // the gate is looked at once per frame and not between the slots.
    EXPECT_EQ(player->m_DamageWeapons,
              (std::vector<unsigned long>{bottle->GetRef(), sword->GetRef(), chair->GetRef()}));
    EXPECT_FLOAT_EQ(level.m_fNextColiCheck, hitAt + 1.0f);
    // Nothing is tested until a second has passed, then all again.
    for (int frame = 0; frame < 31; ++frame) {
        // 31 frames of 32 ticks are 992 ticks, just short of the 1024 of a second. The single
        // frame after the loop reaches 1024 exactly, and a test is due at that moment and not only
        // after it.
        Step(32);
        level.FrameUpdate();
    }
    EXPECT_EQ(world.m_Casts.size(), 3u) << "within the second";
    Step(32);
    level.FrameUpdate();
    EXPECT_EQ(world.m_Casts.size(), 6u) << "a second after the hit";
    EXPECT_EQ(player->m_DamageWeapons.size(), 6u);

    // Switched off, the slots rest.
    level.m_bArrangerColiActive = level.m_bAngelColiActive = false;
    // Two seconds are more than the wait left by the last hit, so only the two switches can be
    // holding the tests back.
    Step(2048);
    level.FrameUpdate();
    EXPECT_EQ(world.m_Casts.size(), 6u);
    // The recording world is a local of this test, so the static pointer goes back to the former
    // one before it is destroyed.
    ZCollisionBase::s_pCollisionBase = before;
}

// The elevator takes an item only while the player holds the kitchen crate (a container of that
// kind) in either hand.
TEST_F(LevelControlM11M12, M11ElevatorTakesItemsOnlyWithTheKitchenCrateInAHand)
{
    kvntest::STestLevelControl<L11> holder("LevelControlM11");
    L11& level = *holder;
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    enum EHeld { kCrate, kOtherContainer, kCrateNamedItem, kNone };
    auto make = [&](EHeld held) -> ZItem* {
        switch (held) {
        case kCrate:
            return FromTemplateM11M12<ZTK3ItemTemplateContainer>("Container_CrateKitchen_01");
        case kOtherContainer:
            return FromTemplateM11M12<ZTK3ItemTemplateContainer>("Container_Briefcase_01");
        case kCrateNamedItem:
            // Has the crate's name but is a plain item without a container template, which shows
            // that the name alone does not open the elevator.
            return ItemM11M12("Container_CrateKitchen_01");
        default:
            return nullptr;
        }
    };
    // The last row puts a different container in the left hand and the crate in the right: the
    // wrong item in one hand must not end the search before the other hand is looked at.
    const struct {
        EHeld left, right;
        bool allowed;
    } rows[] = {{kCrate, kNone, true},           {kNone, kCrate, true},   {kOtherContainer, kNone, false},
                {kCrateNamedItem, kNone, false}, {kNone, kNone, false}, {kOtherContainer, kCrate, true}};
    ZGEOM* cargo = Object(m_pRoot, "cargo");
    for (const auto& row : rows) {
        // Both hands are set in every row, with null for an empty one, so nothing held in the row
        // before can decide this one.
        player->ForceLHandItem(make(row.left), true);
        player->ForceRHandItem(make(row.right), true);
        EXPECT_EQ(level.CanTKPutItemIntoElevator(cargo), row.allowed) << row.left << "/" << row.right;
    }
    player->ForceLHandItem(nullptr, true);
    player->ForceRHandItem(nullptr, true);
}

// The arranger letting go of his held item: it is hidden, the right hand emptied and the swap
// item, shown and active, forced into his left hand; for anyone else, or another item in his
// left hand, nothing changes.
TEST_F(LevelControlM11M12, M11ArrangerDroppingHisHeldItemTakesTheSwapItem)
{
    const struct {
        const char* label;
        bool arranger;    // the hook is about the arranger
        bool heldInLeft;  // his left hand holds the held item (else another)
        bool swapped;
    } rows[] = {{"the arranger", true, true, true},
                {"another actor", false, true, false},
                {"another item in his hand", true, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        kvntest::STestLevelControl<L11> holder("LevelControlM11");
        L11& level = *holder;
        ZTK3Actor* arranger = Actor<ZTK3Actor>("arranger");
        ZTK3Actor* other = Actor<ZTK3Actor>("guest");
        // Made from a template with a hide state, because the check below reads the item's state
        // and a bare item was given no such states here.
        ZItem* held = FromTemplateM11M12<ZTK3ItemTemplate>("Item_Glass_01");
        ZTK3Item* swap = ItemM11M12("torch");
        ZTK3Item* right = ItemM11M12("napkin");
        // Starts both hidden and inactive, so the control check at the end shows that the swap
        // cleared both bits, and that without a swap at least one of them remains.
        swap->Hide(true);
        swap->m_pBaseGeom->MakeInactive();
        level.m_rArranger = arranger->GetRef();
        level.m_rArrangerHeldItem = held->GetRef();
        level.m_rArrangerSwapItem = swap->GetRef();
        arranger->ForceLHandItem(row.heldInLeft ? held : ItemM11M12("cup"), true);
        arranger->ForceRHandItem(right, true);
        level.OnActorDropItemsInHand(row.arranger ? arranger->GetRef() : other->GetRef());
        // Each check compares with the row's expected outcome in place of true, so the rows
        // without a swap also prove that hands, held item and swap item were left alone.
        EXPECT_EQ(arranger->GetLHandItem() == swap, row.swapped);
        EXPECT_EQ(arranger->GetRHandItem() == nullptr, row.swapped);
        EXPECT_EQ(held->GetState() == IS_HIDE, row.swapped);
        EXPECT_EQ((swap->m_pBaseGeom->GetControl() & (ZBaseGeom::kControlHidden | ZBaseGeom::kControlInactive)) == 0,
                  row.swapped);
    }
}

// Completing objective 3 queues event music 53; the other objectives play nothing.
TEST_F(LevelControlM11M12, M11ThirdObjectivePlaysItsMusic)
{
    // The objectives on both sides of 3 are tried as well, each on a new level so that no music or
    // completed objective is carried over.
    for (int objective = 1; objective <= 4; ++objective) {
        kvntest::STestLevelControl<L11> holder("LevelControlM11");
        L11& level = *holder;
        Quiet(level.m_MusicController);
        level.CompleteObjective(objective, true);
        EXPECT_EQ(Queued(level.m_MusicController), objective == 3 ? 53 : -1) << objective;
    }
}

TEST_F(LevelControlM11M12, M11MessagesSetTheSpitterAndTheBurnAndEndTheMission)
{
    // The spitter message without data leaves the reference at 0. The burn message needs no data.
    // The death cut ends the mission as failed and the end of the escape cut as completed, while
    // the other messages leave the outcome open.
    const struct {
        const char* m_pMsg;
        bool m_bData;
        bool m_bBurn;
        bool m_bSpitter;
        ZTK3LevelControl::EMissionOutcome m_eOutcome;
    } cases[] = {{"m11_spittingperson", true, false, true, ZTK3LevelControl::kOutcomeNone},
                 {"m11_spittingperson", false, false, false, ZTK3LevelControl::kOutcomeNone},
                 {"evm11_burnarranger", false, true, false, ZTK3LevelControl::kOutcomeNone},
                 {"msgDeathCutM11", false, false, false, ZTK3LevelControl::kOutcomeFailed},
                 {"evM11_EscapeCutEnd", false, false, false, ZTK3LevelControl::kOutcomeCompleted}};
    for (const auto& c : cases) {
        kvntest::STestLevelControl<L11> holder("LevelControlM11");
        L11& level = *holder;
        OwnM11M12(level);
        level.Init();
        // 64 bits wide, as the handler for this message reads its data; the same value is compared
        // with the stored reference below.
        uint64_t spitter = Object(m_pRoot, "Spitter")->GetRef();
        level.Command(Msg(c.m_pMsg), c.m_bData ? &spitter : nullptr);
        EXPECT_EQ(level.m_bBurnArranger, c.m_bBurn) << c.m_pMsg;
        EXPECT_EQ(level.m_rSpittingPerson.m_rRef, c.m_bSpitter ? spitter : 0u) << c.m_pMsg;
        EXPECT_EQ(level.m_eMissionOutcome, c.m_eOutcome) << c.m_pMsg;
    }
}

TEST_F(LevelControlM11M12, M12MoveLandsDropsAndIsRaisedAfterASuitcase)
{
    kvntest::STestLevelControl<L12> holder("LevelControlM12");
    L12& level = *holder;
    kvntest::STestGeom* from = Object(m_pRoot, "from");
    kvntest::STestGeom* to = Object(m_pRoot, "to");
    PutM11M12(from, 0.0f, 0.0f, 0.0f);
    PutM11M12(to, 100.0f, 10.0f, 0.0f);
    // The order of rows matters. The suitcase raises the level's move height to 4 and the height
    // stays, so the crate after it is raised too although the crates before it were not. A length
    // of 0 or below puts the object on its target in the first frame at the start time, hence x =
    // 100 there and 0 for the timed moves.
    const struct {
        const char* m_pObject;
        float m_fDuration;
        int32_t m_iStepTicks;   // each frame after a 0.5 s delay
        float m_fFirstX;        // x at the first frame at the start time
        float m_fHeight;        // added to y from then on
    } moves[] = {{"crate", 0.0f, 1024, 100.0f, 0.0f},
                 {"crate", -1.0f, 1024, 100.0f, 0.0f},
                 {"crate", 2.0f, 1024, 0.0f, 0.0f},
                 {"Tourist_SuitCase_01", 2.0f, 1024, 0.0f, 4.0f},
                 {"crate", 1.0f, 512, 0.0f, 4.0f}};
    for (const auto& mv : moves) {
        kvntest::STestGeom* object = Object(m_pRoot, mv.m_pObject);
        // Off the route and away from both ends, so a frame that moves the object too early is
        // seen at once.
        PutM11M12(object, -50.0f, -50.0f, -50.0f);
        level.MoveObject(object->GetRef(), from->GetRef(), to->GetRef(), mv.m_fDuration, 0.5f);
        ASSERT_FALSE(level.MoveObjectReady()) << mv.m_pObject;
        // The delay of 0.5 s is 512 ticks. After these 256 the move is still waiting; the next 256
        // bring the clock exactly to its start.
        Step(256);
        level.MoveObject_frameupdate();
        float p[3];
        object->GetPos(p);
        EXPECT_FLOAT_EQ(p[0], -50.0f) << "before its start";
        Step(256);
        level.MoveObject_frameupdate();
        object->GetPos(p);
        EXPECT_FLOAT_EQ(p[0], mv.m_fFirstX) << mv.m_pObject << " " << mv.m_fDuration;
        // An object that is already on its target takes the target's y of 10, one at the start of
        // its way the y of 0, each with the height on top. For the suitcase that is 0 + 4 = 4.
        EXPECT_FLOAT_EQ(p[1], (mv.m_fFirstX > 0.0f ? 10.0f : 0.0f) + mv.m_fHeight);
        // The timed moves need two frames here: 2 s in steps of 1024 ticks, or 1 s in steps of
        // 512. The limit of 16 turns a move that does not finish into a failed assertion in place
        // of an endless loop.
        for (int frame = 0; frame < 16 && !level.MoveObjectReady(); ++frame) {
            Step(mv.m_iStepTicks);
            level.MoveObject_frameupdate();
        }
        ASSERT_TRUE(level.MoveObjectReady()) << mv.m_pObject;
        object->GetPos(p);
        EXPECT_FLOAT_EQ(p[0], 100.0f) << "ends at the target";
        EXPECT_FLOAT_EQ(p[1], 10.0f + mv.m_fHeight);
        // Dropped as a rigid body that got the drop's velocity: each particle's last position
        // lies 0.035 further along x than its position.
        auto* body = dynamic_cast<CRigidBody*>(object->FindEvent("QRigidBody"));
        ASSERT_NE(body, nullptr) << "dropped";
        // Without this the loop over the particles would pass for a body that has none.
        ASSERT_GT(body->m_Particles.m_iNumParticles, 0);
        for (int i = 0; i < body->m_Particles.m_iNumParticles; ++i) {
            const auto& particle = body->m_Particles.particles[i];
            EXPECT_NEAR(particle.oldx[0] - particle.x[0], 0.035f, 1e-4f) << i;
            EXPECT_NEAR(particle.oldx[1] - particle.x[1], 0.0f, 1e-4f) << i;
            EXPECT_NEAR(particle.oldx[2] - particle.x[2], 0.0f, 1e-4f) << i;
        }
    }
}

TEST_F(LevelControlM11M12, M12DropRecordMatchesAPythonStructOracle)
{
    float m[9];
    mrotaxis(30.0f, 0.0f, 1.0f, 0.0f, m);
    const float p[3] = {12.25f, -3.5f, 700.0f};
    const L12::SDropVelocity record = L12::DropVelocity(m, p);
    char pos[96];
    // Nine significant digits are enough to bring any float back unchanged, so Python packs the
    // very values the record was made from.
    std::snprintf(pos, sizeof pos, "%.9g,%.9g,%.9g", double(p[0]), double(p[1]), double(p[2]));
    std::string listOfM;
    for (float v : m) {
        char b[24];
        std::snprintf(b, sizeof b, "%.9g,", double(v));
        listOfM += b;
    }
    // The program packs 25 little-endian floats without padding: the matrix twice, the position,
    // the position with 0.035 taken from its x, and 0.035 itself. That is 100 bytes, or 200 hex
    // digits. The comma left at the end of the matrix list is valid Python.
    const std::string program = "import struct,sys\n"
                                "m=[" + listOfM + "]\n"
                                "p=[" + std::string(pos) + "]\n"
                                "q=[p[0]-0.035,p[1],p[2]]\n"
                                "sys.stdout.write(struct.pack('<9f9f3f3ff',*(m+m+p+q+[0.035])).hex())\n";
    const kvntest::SProcessResult python = kvntest::RunPython({"-c", program});
    ASSERT_EQ(python.exitCode, 0) << python.err;
    // The comparison goes over raw bytes, so padding between the members would shift or blur it;
    // this stops the build if the record stops being 25 plain floats.
    static_assert(sizeof(L12::SDropVelocity) == 25 * sizeof(float), "no padding");
    std::string ours;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        char b[3];
        // Two lower-case digits a byte, the form Python's hex() writes, so the two strings can be
        // compared directly.
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        ours += b;
    }
    EXPECT_EQ(ours, python.out);
}

TEST_F(LevelControlM11M12, M12HighNoonRestsTheEventCamerasAndSilenceCountsOnlyDuringIt)
{
    kvntest::STestLevelControl<L12> holder("LevelControlM12");
    L12& level = *holder;
    const bool before = ZTK3CameraEventCameraClass::m_bEnabled;
    for (bool own : {true, false}) {
        // Both positions of the player's switch are tried, since giving back a fixed value would
        // pass for one of them.
        ZTK3CameraEventCameraClass::m_bEnabled = own;
        // Set by hand before high noon begins. The flag alone must not count, and OnHighNoon must
        // keep it, as the next two checks show.
        level.m_bHighNoonSilenced = true;
        EXPECT_FALSE(level.HighNoonSilenced()) << "without high noon";
        level.OnHighNoon();
        EXPECT_TRUE(level.HighNoonSilenced());
        EXPECT_FALSE(ZTK3CameraEventCameraClass::m_bEnabled);
        // A second start while high noon is already on. The cameras are off by now, so remembering
        // their switch again would store false and lose the player's own setting for the round
        // where it was true.
        level.OnHighNoon();
        level.AfterHighNoon();
        EXPECT_FALSE(level.HighNoonActive());
        EXPECT_EQ(ZTK3CameraEventCameraClass::m_bEnabled, own) << "the player's own switch comes back";
    }
    ZTK3CameraEventCameraClass::m_bEnabled = before;
}

TEST_F(LevelControlM11M12, M12UncountedVictimChangesNoStatisticsAndAThrownItemReachesItsBoxes)
{
    kvntest::STestLevelControl<L12> holder("LevelControlM12");
    L12& level = *holder;
    level.MusicInit();
    ZTK3Actor* spared = Actor<ZTK3Actor>("spared");
    ZTK3Actor* other = Actor<ZTK3Actor>("other");
    for (ZTK3Actor* a : {spared, other})
        a->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagDamageFromPlayer;
    level.m_rUncountedVictim = spared->GetRef();
    // The statistics are a static of the base level class, so a copy is taken and changes are
    // judged against it and not against zero.
    const sStatStruct start = ZTK3LevelControl::m_stats;
    Quiet(level.m_MusicController);
    level.CharacterKilled(spared->GetRef());
    EXPECT_EQ(std::memcmp(&start, &ZTK3LevelControl::m_stats, sizeof start), 0);
    EXPECT_EQ(Queued(level.m_MusicController), -1);
    level.CharacterKilled(other->GetRef());
    EXPECT_NE(std::memcmp(&start, &ZTK3LevelControl::m_stats, sizeof start), 0) << "another victim counts";

    CCheckInside* weapons = InsideBoxM11M12("WeaponBox", level.m_rThrownWeaponBox);
    CCheckInside* first = InsideBoxM11M12("ItemBox1", level.m_rThrownItemBox1);
    CCheckInside* second = InsideBoxM11M12("ItemBox2", level.m_rThrownItemBox2);
    ASSERT_TRUE(weapons && first && second);
    ZTK3Item* cup = ItemM11M12("Cup_01");
    // One throw must reach both item boxes, which then track the cup; the weapon box is passed
    // over for it.
    level.TeskerThrowItem(cup);
    EXPECT_EQ(first->m_rTrackObj.m_rRef, cup->GetRef());
    EXPECT_EQ(second->m_rTrackObj.m_rRef, cup->GetRef());
    EXPECT_EQ(weapons->m_rTrackObj.m_rRef, 0u) << "a small item is no weapon";
    // A null item changes nothing: the box goes on tracking the cup from the throw before.
    level.TeskerThrowItem(nullptr);
    EXPECT_EQ(first->m_rTrackObj.m_rRef, cup->GetRef());
}

TEST_F(LevelControlM11M12, M12LoadedDuringHighNoonRestsTheCamerasAndGivesThePlayersSwitchBack)
{
    kvntest::STestLevelControl<L12> saved("LevelControlM12");
    ASSERT_TRUE(saved);
    // Only the flag is set, without OnHighNoon, so the cameras are still as they were when the
    // save is taken.
    saved->m_bHighNoon = true;
    const std::string bytes = kvntest::LevelControlSave(*saved);
    for (const bool option : {true, false}) {
        // Set before the load, which is when the switch is remembered. One and the same save gives
        // back true in one round and false in the other, so the value comes from the running game
        // and not from the save.
        ZTK3CameraEventCameraClass::m_bEnabled = option;
        kvntest::STestLevelControl<L12> back("LevelControlM12");
        ASSERT_TRUE(back && kvntest::LevelControlLoad(*back, bytes));
        EXPECT_FALSE(ZTK3CameraEventCameraClass::m_bEnabled) << "resting after the load, option " << option;
        back->AfterHighNoon();
        EXPECT_EQ(ZTK3CameraEventCameraClass::m_bEnabled, option) << "the player's own switch back";
    }
    ZTK3CameraEventCameraClass::m_bEnabled = true;
}

// A new M11 forgets an earlier level's karaoke request, and restored clocks that are not numbers
// count as due; an M12 move restored with such numbers ends instead of placing its object there.
TEST_F(LevelControlM11M12, RestoredClocksThatAreNotNumbersCountAsDueAndANewLevelForgetsTheKaraoke)
{
    // Set before the level is made, as if an earlier one had left it on.
    L11::s_Music_PlayKaraoke = true;
    kvntest::STestLevelControl<L11> eleven("LevelControlM11");
    ASSERT_TRUE(eleven);
    EXPECT_FALSE(L11::s_Music_PlayKaraoke);
    // One clock gets NaN and the other infinity. A comparison with NaN is false and the game clock
    // does not reach infinity, so a check waiting for either would stay shut; restored as 0, both
    // are due at once.
    eleven->m_fNextColiCheck = std::nanf("");
    eleven->m_fNextWaterPoll = INFINITY;
    kvntest::STestLevelControl<L11> elevenBack("LevelControlM11");
    ASSERT_TRUE(elevenBack && kvntest::LevelControlLoad(*elevenBack, kvntest::LevelControlSave(*eleven)));
    EXPECT_EQ(elevenBack->m_fNextColiCheck, 0.0f);
    EXPECT_EQ(elevenBack->m_fNextWaterPoll, 0.0f);
    kvntest::STestLevelControl<L12> twelve("LevelControlM12");
    ASSERT_TRUE(twelve);
    twelve->m_rMoveObject = Object(m_pRoot, "crate")->GetRef();
    twelve->m_fMoveDuration = 2.0f;
    // Object and length are valid and only the start time is not, so it alone must be enough to
    // make the load give up the move.
    twelve->m_fMoveStartTime = std::nanf("");
    kvntest::STestLevelControl<L12> twelveBack("LevelControlM12");
    ASSERT_TRUE(twelveBack && kvntest::LevelControlLoad(*twelveBack, kvntest::LevelControlSave(*twelve)));
    EXPECT_TRUE(twelveBack->MoveObjectReady());
    // The bad number itself must be gone too, so that neither a later move nor the next save
    // carries it on.
    EXPECT_TRUE(std::isfinite(twelveBack->m_fMoveStartTime));
}

}  // namespace
