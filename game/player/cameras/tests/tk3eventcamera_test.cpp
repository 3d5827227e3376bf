// The event camera's stack: refusals and the HUD mark, ids and the shown shot, hiding, subjects
// that go, the full stack, the shots that move or end by themselves, the level-data routine and
// the saved stack.
#include "game/player/cameras/tests/tk3cameratestsupport.h"

#include "engine/actors/iklnkobj.h"
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/basegeom.h"
#include "game/actors/fightcontroller.h"
#include "game/actors/tk3actor.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/cameras/tk3eventcameraatgeom.h"
#include "game/player/cameras/tk3overlaycamera.h"
#include "game/player/items/tk3itembomb.h"
#include "host/mods/modsettings.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testrender.h"
#include "host/gpu/gpudevice.h"
#include "engine/render/oldview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

// A guard of a set combat strength.
class SEventCameraFighter : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201180;  // a class number no other test uses
    float GetCombatStrength() override { return 3.0f; }
};

// A body whose camera bone stands where the test puts it (in the body's own space).
class SEventCameraBoned : public ZIKLNKOBJ {
public:
    using ZIKLNKOBJ::ZIKLNKOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201183;  // a class number no other test uses
    int GetBoneNrFromId(int id) const override { return id == ZTK3CameraEventCameraClass::kCameraBone ? 2 : -1; }
    bool GetIKBoneMatPos(int bone, float* matrix, float* position) const override
    {
        if (bone != 2)
            return false;
        std::memcpy(matrix, m_mBone, sizeof m_mBone);
        std::memcpy(position, m_vBone, sizeof m_vBone);
        return true;
    }
    // Rows z, y, x: the bone's x axis points along +x.
    float m_mBone[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vBone[3] = {};
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SEventCameraFighter, kvntest::SEventCameraFighter::kClass, "ZTK3Actor")
KVN_GEOM_CLASS_DEFINE(kvntest::SEventCameraBoned, kvntest::SEventCameraBoned::kClass, "ZIKLNKOBJ")

namespace {

using EC = ZTK3CameraEventCameraClass;
using kvntest::SEventCameraFighter;
using kvntest::STestGeom;

const bool s_bEvCamFighterRegistered = ZRegisterGeomClass<SEventCameraFighter>();
const bool s_bEvCamBonedRegistered = ZRegisterGeomClass<kvntest::SEventCameraBoned>();

class EventCameraShots : public kvntest::TK3CameraTest {
protected:
    void SetUp() override
    {
        TK3CameraTest::SetUp();
        EC::StaticReset();
        Fps(60);
        m_Game.m_LevelLinking.SetCurrentLevel("M01");
        m_pSubject = Group(m_pRoot, "SubjectGroup")->CreateGeom("Subject", STestGeom::kClass, false);
        m_pSubject->m_pBaseGeom->SetCen(0.0f, 30.0f, 0.0f);
    }
    void TearDown() override
    {
        // The drawn picture as the settings give it, as before.
        const SSettingsSDL* settings = Settings();
        GpuViewCompute(0, 0, settings->m_lWindowWidth, settings->m_lWindowHeight, settings->m_lResolutionScale);
        EC::StaticReset();
        g_lDisableEventCamera = 0;
        TK3CameraTest::TearDown();
    }
    void Fps(int fps) { m_pSys->m_fDeltaFrameTime = 1.0f / float(fps); }
    int Marks() const { return ZOSD::Instance() ? ZOSD::Instance()->m_nPipMarks : -1; }
    // Game time moves on by `seconds` in frames of 1/64 s, the camera stepping each frame.
    // The drawn picture of a window of that size: the inset slides in its pixels.
    static void Picture(int width, int height) { GpuViewCompute(width, height, width, height, 1); }
    // The pixels of the picture a rectangle of the render's units (x0, y0, x1, y1) covers:
    // left, top, width, height.
    static std::array<int, 4> Pixels(float x0, float y0, float x1, float y1)
    {
        std::array<int, 4> rect{};
        GpuScissorRect(x0, y0, x1, y1, true, rect.data());
        return rect;
    }
    void Run(float seconds)
    {
        const int frames = int(seconds * 64.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            m_pSys->SetTime(m_pSys->m_FrameTime.secs + 16);
            m_pSys->m_fDeltaFrameTime = 1.0f / 64.0f;
            EC::FrameUpdate();
        }
    }
    ZGEOM* m_pSubject = nullptr;
};

TEST_F(EventCameraShots, RefusalsFollowTheLevelTheFightAndTheFrameRate)
{
    ASSERT_NE(ZOSD::Instance(), nullptr);
    ASSERT_EQ(g_pGameData->GetPlayer(0), m_pHero) << "the player is the fight's target";
    // Elsewhere: 20 frames a second is too few; the mark tells the player.
    Fps(20);
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0);
    EXPECT_EQ(Marks(), 1);
    EXPECT_EQ(ZOSD::Instance()->m_iPipMarkType, EC::kEventTopView);
    Fps(24);
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0) << "24 is too few still";
    EXPECT_EQ(Marks(), 2);
    Fps(60);
    const int id = EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView);
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(EC::IsEventCameraRunning());
    EXPECT_EQ(Marks(), 2) << "no mark for a shot taken";
    EC::PopEvent(id);
    EXPECT_FALSE(EC::IsEventCameraRunning());

    // A guard attacking the player.
    ZGEOM* box = m_pRoot->CreateGeom("Fight", STestGeom::kClass, false);
    auto* fight = dynamic_cast<ZFightController*>(box->AddEvent("FightController"));
    ASSERT_NE(fight, nullptr);
    fight->Init();
    auto* guard = Actor<SEventCameraFighter>("guard");
    ASSERT_NE(guard, nullptr);
    fight->AttackingTarget(guard->GetRef(), 1, m_pHero->GetRef());
    ASSERT_GT(fight->GetAttackerStrength(m_pHero->GetRef()), 0.0f);
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0);
    EXPECT_EQ(Marks(), 3) << "refused with the mark outside the tutorial";
    m_Game.m_LevelLinking.SetCurrentLevel("M00");
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0);
    EXPECT_EQ(Marks(), 3) << "the tutorial refuses silently";
    fight->SignOff(guard->GetRef());
    Fps(10);
    EXPECT_NE(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0) << "the tutorial has no frame-rate rule";
    EC::RemoveAllEvents();

    // The switch, the debug global and the option store.
    m_Game.m_LevelLinking.SetCurrentLevel("M01");
    Fps(60);
    g_lDisableEventCamera = 1;
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0);
    g_lDisableEventCamera = 0;
    EC::Enable(false);
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0);
    const char* stored = nullptr;
    ASSERT_TRUE(m_pSys->GetOption("PipCamEnabled", &stored));
    EXPECT_STREQ(stored, "0");
    EC::StaticReset();
    EXPECT_FALSE(EC::IsEnabled()) << "read back from the option store";
    EC::Enable(true);
    EXPECT_NE(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0);
}

TEST_F(EventCameraShots, TheNewestShotShowsAndPopsFallBack)
{
    ZGEOM* b = m_pRoot->CreateGeom("B", STestGeom::kClass, false);
    ZGEOM* c = m_pRoot->CreateGeom("C", STestGeom::kClass, false);
    const int i1 = EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView);
    const int i2 = EC::PushEvent(b->GetRef(), EC::kEventSideView);
    const int i3 = EC::PushEvent(c->GetRef(), EC::kEventAttached);
    EXPECT_EQ(std::vector<int>({i1, i2, i3}), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(EC::TopId(), 3);
    EC::PopEvent(3);
    EXPECT_EQ(EC::TopId(), 2);
    EXPECT_EQ(EC::GetCurrentEventCameraType(), EC::kEventSideView);
    EC::PopEvent(1);
    EXPECT_EQ(EC::TopId(), 2) << "popping a shot below changes nothing on screen";
    EXPECT_EQ(EC::Count(), 1);
    EC::PopEvent(0);
    EC::PopEvent(77);
    EXPECT_EQ(EC::Count(), 1);
    // A subject deleted while its shot shows: the shot goes, the one below comes back.
    const int i4 = EC::PushEvent(c->GetRef(), EC::kEventAttached);
    ASSERT_EQ(EC::TopId(), i4);
    c->Delete();
    EXPECT_TRUE(EC::IsEventCameraRunning());
    EXPECT_EQ(EC::TopId(), 2);
    b->Delete();
    EXPECT_FALSE(EC::IsEventCameraRunning());
    EXPECT_EQ(EC::Count(), 0);
}

// The second geom of a dead-body or look-at shot (the body, the geom looked at) is its subject
// too: deleted under the shot, the shot pops; a shot pushed without one keeps showing.
TEST_F(EventCameraShots, ADeletedSecondGeomPopsItsShot)
{
    for (const int type : {int(EC::kEventDeadBody), int(EC::kEventAttachedLookAt)}) {
        SCOPED_TRACE(type);
        EC::StaticReset();
        ZGEOM* second = m_pRoot->CreateGeom("Second", STestGeom::kClass, false);
        second->m_pBaseGeom->SetCen(80.0f, 30.0f, 0.0f);
        const int alone = EC::PushEvent(m_pSubject->GetRef(), type);
        const int id = EC::PushEvent(m_pSubject->GetRef(), type, second->GetRef());
        ASSERT_NE(alone, 0);
        ASSERT_NE(id, 0);
        Run(1.0f / 64.0f);
        EXPECT_TRUE(EC::IsEventCameraRunning());
        EXPECT_EQ(EC::TopId(), id);
        second->Delete();
        EXPECT_TRUE(EC::IsEventCameraRunning());
        EXPECT_EQ(EC::TopId(), alone) << "the shot of the deleted geom went";
        Run(1.0f / 64.0f);
        EXPECT_EQ(EC::TopId(), alone) << "the shot without a second geom stays";
    }
}

// Popping the shot below the shown one leaves the shown shot as it was: its field of view, its
// secondary overlay, its camera and its rectangle, also for the kinds whose pop restores the
// base field of view.
TEST_F(EventCameraShots, PoppingTheShotBelowLeavesTheShownShotAsItWas)
{
    struct SCase {
        int type;
        float fov;
        bool overlay;
    };
    const SCase cases[] = {{EC::kEventDeadBody, 100.0f, false}, {EC::kEventSecurityCamera, 25.0f, true},
                           {EC::kEventSideView, 67.0f, false}};
    ZGEOM* b = m_pRoot->CreateGeom("B", STestGeom::kClass, false);
    b->m_pBaseGeom->SetCen(100.0f, 30.0f, 0.0f);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        EC::StaticReset();
        const int below = EC::PushEvent(m_pSubject->GetRef(), c.type);
        const int shown = EC::PushEvent(b->GetRef(), c.type);
        ASSERT_NE(below, 0);
        ASSERT_NE(shown, 0);
        Run(0.25f);
        ASSERT_NEAR(EC::Fov(), c.fov, 1e-4f);
        const bool overlay = EC::m_bSecOverlay;
        EXPECT_EQ(overlay, c.overlay);
        std::array<float, 9> mat;
        std::array<float, 3> pos;
        std::array<float, 4> rect;
        std::copy_n(EC::CameraMatrix(), 9, mat.begin());
        std::copy_n(EC::CameraPosition(), 3, pos.begin());
        std::copy_n(EC::ViewRect(), 4, rect.begin());
        EC::PopEvent(below);
        EXPECT_EQ(EC::TopId(), shown);
        EXPECT_NEAR(EC::Fov(), c.fov, 1e-4f) << "the shown shot keeps its field of view";
        EXPECT_EQ(EC::m_bSecOverlay, overlay) << "and its secondary overlay";
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(EC::CameraMatrix()[i], mat[i], 1e-4f) << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(EC::CameraPosition()[i], pos[i], 1e-2f) << i;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(EC::ViewRect()[i], rect[i], 1e-2f) << i;
        Run(1.0f / 64.0f);
        EXPECT_NEAR(EC::Fov(), c.fov, 1e-4f) << "and the next frame too";
    }
}

TEST_F(EventCameraShots, HidesNestAndTheEleventhPushIsRefused)
{
    EC::HideEventCamera();
    EC::HideEventCamera();
    EC::ShowEventCamera();
    EXPECT_TRUE(EC::IsHidden());
    // A push while hidden is taken, and the mark shows the player what he misses.
    const int marks = Marks();
    EXPECT_NE(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0);
    EXPECT_EQ(Marks(), marks + 1);
    EXPECT_FALSE(EC::IsShowing());
    EC::ShowEventCamera();
    EXPECT_FALSE(EC::IsHidden());
    EXPECT_TRUE(EC::IsShowing());
    for (int i = 1; i < EC::kMaxEvents; ++i)
        ASSERT_NE(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0) << i;
    m_pCapture->m_Lines.clear();
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0);
    EXPECT_EQ(LogLines("eventcamera: push of a shot of kind 3 refused"), 1);
    EXPECT_EQ(EC::Count(), EC::kMaxEvents);
    EXPECT_EQ(EC::TopId(), 10) << "the shots that stand are kept";
}

TEST_F(EventCameraShots, ShotsMoveTowardTheirDistancesAndHold)
{
    ZGEOM* body = Group(m_pRoot, "BodyGroup")->CreateGeom("Body", STestGeom::kClass, false);
    Place(m_pSubject, 0.0f, 0.0f, 0.0f);
    Place(body, 300.0f, 0.0f, 0.0f);
    body->m_pBaseGeom->SetCen(0.0f, 20.0f, 0.0f);
    float bodyCen[3];
    body->m_pBaseGeom->GetCen(bodyCen);
    EC::PushEvent(m_pSubject->GetRef(), EC::kEventDeadBody, body->GetRef());
    EXPECT_EQ(EC::Top()->m_eViewPosition, EC::kViewBottom);
    EXPECT_FLOAT_EQ(EC::Fov(), 100.0f);
    Run(0.1f);
    const float held[3] = {EC::CameraPosition()[0], EC::CameraPosition()[1], EC::CameraPosition()[2]};
    EXPECT_NEAR(held[0], 300.0f + bodyCen[0], 1e-3f) << "above the body";
    EXPECT_NEAR(held[1], 230.0f, 1e-3f) << "200 above the body's head, at the subject's head height";
    EXPECT_NEAR(EC::CameraMatrix()[1], -1.0f, 1e-5f) << "looking straight down";
    Place(body, -500.0f, 40.0f, 90.0f);
    Place(m_pSubject, 80.0f, 0.0f, 0.0f);
    Run(0.5f);
    EXPECT_NEAR(EC::CameraPosition()[0], held[0], 1e-4f) << "the first place is kept";
    EXPECT_NEAR(EC::CameraPosition()[1], held[1], 1e-4f);
    EC::RemoveAllEvents();

    EC::PushEvent(m_pSubject->GetRef(), EC::kEventSniper);
    EXPECT_NEAR(EC::Top()->m_fCurDist, 150.0f, 1.0f);
    EXPECT_EQ(EC::Top()->m_eViewPosition, EC::kViewRight);
    Run(2.0f);
    const float after2 = EC::Top()->m_fCurDist;
    EXPECT_LT(after2, 150.0f);
    EXPECT_GT(after2, 100.0f);
    Run(60.0f);
    EXPECT_NEAR(EC::Top()->m_fCurDist, 100.0f, 0.01f);
    EXPECT_GE(EC::Top()->m_fCurDist, 100.0f) << "never past 100";
    EC::RemoveAllEvents();
    EC::PushEvent(m_pSubject->GetRef(), EC::kEventFrontView);
    Run(30.0f);
    EXPECT_NEAR(EC::Top()->m_fCurDist, 50.0f, 0.01f);
}

TEST_F(EventCameraShots, TheBombShotFollowsItsScheduleAndEndsAtFourSeconds)
{
    struct SStep {
        float t, pitch, yaw, dist;
    };
    EC::PushEvent(m_pSubject->GetRef(), EC::kEventBomb);
    float at = 0.0f;
    for (const SStep& s : {SStep{0.5f, 72.0f, 0.0f, 51.0f}, SStep{1.5f, 60.0f, 22.5f, 76.0f},
                           SStep{2.5f, 45.0f, 45.0f, 100.0f}}) {
        Run(s.t - at);
        at = s.t;
        ASSERT_EQ(EC::GetCurrentEventCameraType(), EC::kEventBomb) << s.t;
        EXPECT_NEAR(EC::Top()->m_fAnglePitch * 57.29578f, s.pitch, 0.01f) << s.t;
        EXPECT_NEAR(EC::Top()->m_fAngleYaw * 57.29578f, s.yaw, 0.01f) << s.t;
        EXPECT_NEAR(EC::Top()->m_fCurDist, s.dist, 0.02f) << s.t;
    }
    // The camera stands 100 from the bomb along the shot's angles.
    float cen[3], m[9], p[3];
    m_pSubject->m_pBaseGeom->GetCen(cen);
    m_pSubject->GetRootTM(m, p);
    for (int i = 0; i < 3; ++i)
        cen[i] += p[i];
    float d[3] = {EC::CameraPosition()[0] - cen[0], EC::CameraPosition()[1] - cen[1], EC::CameraPosition()[2] - cen[2]};
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 100.0f, 0.5f);
    Run(1.4f);
    EXPECT_TRUE(EC::IsEventCameraRunning());
    Run(0.1f);
    EXPECT_FALSE(EC::IsEventCameraRunning()) << "popped at 4 s";
}

TEST_F(EventCameraShots, TheInsetSlidesInFromTheRightOrTheBottom)
{
    Picture(640, 480);  // no render module: the rectangle is in the picture's own pixels
    EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView);
    EC::FrameUpdate();
    const float w0 = EC::ViewRect()[2] - EC::ViewRect()[0];
    EXPECT_NEAR(w0, 10.0f, 1e-3f) << "a 10-pixel strip first";
    Run(0.0625f);
    ZRender* render = m_pSys->m_pRenderList;
    const float full = render && render->GetSizeX() ? float(render->GetSizeX()) : 640.0f;
    EXPECT_NEAR(EC::ViewRect()[2] - EC::ViewRect()[0], full / 6.0f, 1.0f) << "half way";
    Run(0.0625f);
    EXPECT_NEAR(EC::ViewRect()[2] - EC::ViewRect()[0], full / 3.0f, 1e-3f);
    EXPECT_GE(EC::m_fSlideProgress, 1.0f);
    EC::RemoveAllEvents();
    EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView, 0, nullptr, EC::kViewBottom);
    Run(0.25f);
    EXPECT_NEAR(EC::ViewRect()[3] - EC::ViewRect()[1], EC::ViewRect()[3] / 3.0f, 1e-3f) << "a band a third high";
}

TEST_F(EventCameraShots, TheLevelRoutineShowsItsShotForItsDuration)
{
    ZGEOM* post = m_pRoot->CreateGeom("CamPost", STestGeom::kClass, false);
    auto* routine = static_cast<ZEventCameraAtGeom*>(post->AddEvent("EventCameraAtGeom"));
    ASSERT_NE(routine, nullptr);
    routine->m_rCameraGeom = post->GetRef();
    routine->m_rLookAtGeom = m_pSubject->GetRef();
    routine->m_iDuration = 3;
    routine->Command(ZEventCameraAtGeom::m_msgActivate.Id(), nullptr);
    ASSERT_NE(routine->m_iEventId, 0);
    EXPECT_EQ(EC::GetCurrentEventCameraType(), EC::kEventAttachedLookAt);
    EXPECT_FLOAT_EQ(EC::Fov(), 90.0f);
    for (int i = 0; i < 3 * 64 - 1; ++i) {
        m_pSys->m_fDeltaFrameTime = 1.0f / 64.0f;
        routine->FrameUpdate();
    }
    EXPECT_TRUE(EC::IsEventCameraRunning());
    routine->FrameUpdate();
    EXPECT_FALSE(EC::IsEventCameraRunning()) << "popped after 3 s";
    EXPECT_EQ(routine->m_iEventId, 0);
}

// The saved hidden flag comes back as it was stored, also where it and the hide count disagree
// (outside data); a hide count out of bounds reads 0 and shows the camera.
TEST_F(EventCameraShots, TheSavedHiddenFlagComesBackAsStored)
{
    struct SCase {
        int counter;
        bool hidden;
        int loadedCounter;
        bool loadedHidden;
    };
    const SCase cases[] = {{-1, true, -1, true}, {-1, false, -1, false}, {0, true, 0, true}, {0, false, 0, false},
                           {-40, true, 0, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " " << c.hidden);
        EC::StaticReset();
        EC::m_lHiddenCounter = c.counter;
        EC::m_bHidden = c.hidden;
        kvnfuzz::SStringOut out;
        {
            ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME,
                                 false);
            EC::LoadSaveStack(stream, true);
            stream.End();
        }
        EC::StaticReset();
        kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(out.m_Data.data()), out.m_Data.size());
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        EC::LoadSaveStack(stream, false);
        EXPECT_EQ(EC::m_lHiddenCounter, c.loadedCounter);
        EXPECT_EQ(EC::IsHidden(), c.loadedHidden);
    }
}

TEST_F(EventCameraShots, TheSavedStackComesBackAndAnOversizedOneIsRefused)
{
    EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView);
    EC::PushEvent(m_pSubject->GetRef(), EC::kEventSecurityCamera);
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        EC::LoadSaveStack(stream, true);
        stream.End();
    }
    auto load = [&](const std::string& bytes) {
        kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        EC::LoadSaveStack(stream, false);
    };
    EC::StaticReset();
    load(out.m_Data);
    ASSERT_EQ(EC::Count(), 2);
    EXPECT_EQ(EC::TopId(), 2);
    EXPECT_EQ(EC::GetCurrentEventCameraType(), EC::kEventSecurityCamera);
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 3) << "ids go on after the loaded ones";

    // The same bytes with a stack size of 11.
    EC::StaticReset();
    EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView);
    kvnfuzz::SStringOut big;
    {
        ZPackedOutput stream(big, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        int size = 11, zero = 0;
        bool no = false;
        uint32_t none = 0;
        stream.Exchange("m_pCameraAddAlwaysDrawGeom", none);
        stream.Exchange("m_eViewPosition", zero);
        stream.Exchange("m_lHiddenCounter", zero);
        stream.Exchange("m_bHidden", no);
        stream.Exchange("StackSize", size);
        stream.End();
    }
    m_pCapture->m_Lines.clear();
    load(big.m_Data);
    EXPECT_EQ(LogLines("eventcamera: saved stack of 11 shots refused"), 1);
    EXPECT_EQ(EC::Count(), 0);
    EXPECT_FALSE(EC::IsEventCameraRunning());
}

// The scene's "TK3EventCamera" geom is the camera the inset is drawn through: it joins the game's
// view after the main camera, its share of the view slides from a 10-pixel strip at the right to
// a third of a 1280x720 picture in 0.125 s, it takes the shot's transform and field of view, is
// drawn only while a shot shows and the camera is not hidden, and its saved game carries the
// stack.
TEST_F(EventCameraShots, TheEventCameraGeomDrawsTheShotIntoItsInsetView)
{
    kvntest::TestRender render;
    render.SetSize(512, 448);  // the program's render: 512 x 448 units over the picture
    Picture(1280, 720);
    render.Attach();
    struct SDetach {
        ZSysInterface* system;
        ~SDetach() { system->m_pRenderList = nullptr; }
    } detach{m_pSys};
    ZRenderViewBase* view = render.CreateView(ZTK3CameraClass::kMainView, 1);
    ASSERT_NE(view, nullptr);
    const uint32_t whole[4] = {0, 0, 512, 448};
    view->SetViewport(whole);
    auto* main = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Main", ZCAMERA::kClass, false));
    view->AddCamera(main);
    auto* cam = static_cast<EC*>(m_pRoot->CreateGeom("TK3EventCamera", EC::kClass, false));
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(cam->IsA<ZTK3CameraClass>());
    EXPECT_EQ(EC::Instance(), cam);
    EXPECT_NE(cam->m_lFlags & ZTK3CameraClass::kGameCameraFlag, 0u);
    EXPECT_EQ(cam->m_lFlags & ZCAMERA::kMainCamera, 0u) << "the event camera is no main camera";
    cam->ClassInit2();
    EXPECT_FLOAT_EQ(cam->m_fFar, 30000.0f);
    EXPECT_FALSE(cam->IsActive());

    const int id = EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView);
    ASSERT_NE(id, 0);
    auto* old = dynamic_cast<ZOldViewBase*>(view);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->ViewCamera(0), main);
    EXPECT_EQ(old->ViewCamera(1), cam) << "drawn after the main camera";
    EXPECT_EQ(old->ViewCamera(2), nullptr);
    EXPECT_EQ(view->Viewport()[2], 512u) << "the game's view keeps its rectangle";
    EXPECT_TRUE(cam->IsActive());
    // In the pixels of the wide picture: a strip at its right edge, a third of it after 0.125 s.
    // The rectangle is in whole units of the render (1.875 pixels across here): two pixels
    // either way.
    const uint32_t* v = cam->ViewPort();  // left, top, width, height, in the render's units
    const auto pixels = [v] { return Pixels(float(v[0]), float(v[1]), float(v[0] + v[2]), float(v[1] + v[3])); };
    EXPECT_NEAR(pixels()[2], 10, 2) << "a strip when the shot starts";
    EXPECT_EQ(pixels()[0] + pixels()[2], 1280) << "against the picture's right edge, past the render's";
    EXPECT_EQ(pixels()[1], 0);
    EXPECT_EQ(pixels()[3], 720);
    Run(0.0625f);
    EXPECT_NEAR(pixels()[2], 1280.0 / 3.0 / 2.0, 2.0) << "half way after half the slide";
    Run(0.0625f);
    EXPECT_NEAR(pixels()[2], 1280.0 / 3.0, 2.0);
    EXPECT_EQ(pixels()[0] + pixels()[2], 1280);
    float share[4];
    cam->GetViewport(share);
    EXPECT_NEAR(share[0], float(v[0]) / 512.0f, 1e-6f);
    EXPECT_NEAR(share[2], float(v[2]) / 512.0f, 1e-6f);
    EXPECT_NEAR(share[1], 0.0f, 1e-6f);
    EXPECT_NEAR(share[3], 1.0f, 1e-6f);
    float mat[9], pos[3];
    cam->GetRootTM(mat, pos);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(mat[i], EC::CameraMatrix()[i], 1e-5f) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pos[i], EC::CameraPosition()[i], 1e-3f) << i;
    EXPECT_NEAR(cam->GetFOV(), EC::Fov(), 1e-3f);

    EC::HideEventCamera();
    EXPECT_FALSE(cam->IsActive());
    EC::ShowEventCamera();
    EXPECT_TRUE(cam->IsActive());

    // The geom's saved game holds the stack.
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        cam->LoadSave(stream, true);
        stream.End();
    }
    EC::PopEvent(id);
    EXPECT_FALSE(cam->IsActive()) << "the last pop takes the inset away";
    EXPECT_EQ(old->ViewCamera(1), cam) << "the camera stays in the view for the next shot";
    {
        kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(out.m_Data.data()), out.m_Data.size());
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        cam->LoadSave(stream, false);
    }
    EXPECT_EQ(EC::Count(), 1);
    EXPECT_EQ(EC::TopId(), id);
    cam->Delete();
    EXPECT_EQ(EC::Instance(), nullptr);
}

// A level's main game camera inits before its "TK3EventCamera": the event camera's init leaves
// the game's view whole, and its shots start from the event camera's own field of view (the
// scene's, 50 here), which its pops restore and its saved game carries.
TEST_F(EventCameraShots, TheEventCameraKeepsTheMainViewAndUsesItsOwnFieldOfView)
{
    kvntest::TestRender render;
    render.SetSize(1280, 720);
    render.Attach();
    struct SDetach {
        ZSysInterface* system;
        ~SDetach() { system->m_pRenderList = nullptr; }
    } detach{m_pSys};
    auto* main = static_cast<ZTK3CameraClass*>(m_pRoot->CreateGeom("Camera", ZTK3CameraClass::kClass, false));
    auto* cam = static_cast<EC*>(m_pRoot->CreateGeom("TK3EventCamera", EC::kClass, false));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(cam, nullptr);
    cam->SetFOVProperty(50.0f);
    main->ClassInit2();
    cam->ClassInit2();
    ZRenderViewBase* view = render.GetViewByIndex(0);
    ASSERT_NE(view, nullptr);
    const uint32_t* r = view->Viewport();
    EXPECT_EQ(std::vector<uint32_t>(r, r + 4), std::vector<uint32_t>({0, 0, 1280, 720}))
        << "the main camera's view stays whole";

    const int top = EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView);
    ASSERT_NE(top, 0);
    EXPECT_NEAR(EC::Fov(), 50.0f, 1e-3f);
    EXPECT_NEAR(cam->GetFOV(), 50.0f, 1e-3f);
    const int body = EC::PushEvent(m_pSubject->GetRef(), EC::kEventDeadBody);
    EXPECT_NEAR(EC::Fov(), 100.0f, 1e-3f);
    EC::PopEvent(body);
    EXPECT_NEAR(EC::Fov(), 50.0f, 1e-3f) << "the pop restores the camera's own field of view";
    EXPECT_NEAR(cam->GetFOV(), 50.0f, 1e-3f);
    EXPECT_EQ(std::vector<uint32_t>(r, r + 4), std::vector<uint32_t>({0, 0, 1280, 720}));

    // The base field of view is saved with the geom and comes back.
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        cam->LoadSave(stream, true);
        stream.End();
    }
    EC::PopEvent(top);
    cam->SetFOVProperty(80.0f);
    cam->m_fBaseFov = cam->m_fFOV;
    {
        kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(out.m_Data.data()), out.m_Data.size());
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        cam->LoadSave(stream, false);
    }
    EXPECT_NEAR(cam->m_fBaseFov * 57.29578f, 50.0f, 1e-2f);
    EC::StaticReset();
    ASSERT_NE(EC::PushEvent(m_pSubject->GetRef(), EC::kEventSideView), 0);
    EXPECT_NEAR(EC::Fov(), 50.0f, 1e-2f);
    cam->Delete();
    main->Delete();
}

// At 1280 x 720 the inset slides in over 0.125 s from a 10-pixel strip to a third of the picture:
// 426 wide at the right (against the wide picture's edge, past the render's 512 units), 240 high
// at the bottom; a 4:3 picture the same in its pixels.
TEST_F(EventCameraShots, TheInsetSlidesToAThirdOfA1280By720Picture)
{
    kvntest::TestRender render;
    render.SetSize(512, 448);
    render.Attach();
    struct SDetach {
        ZSysInterface* system;
        ~SDetach() { system->m_pRenderList = nullptr; }
    } detach{m_pSys};
    struct SCase {
        const char* name;
        int width, height;  // the window
        int position;
        int axis;  // 0: width, 1: height
        float band;
    };
    for (const SCase& c : {SCase{"right, wide", 1280, 720, EC::kViewRight, 0, 1280.0f / 3.0f},
                           SCase{"bottom, wide", 1280, 720, EC::kViewBottom, 1, 240.0f},
                           SCase{"right, 4:3", 640, 480, EC::kViewRight, 0, 640.0f / 3.0f}}) {
        SCOPED_TRACE(c.name);
        Picture(c.width, c.height);
        EC::StaticReset();
        EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView, 0, nullptr, c.position);
        const float* r = EC::ViewRect();
        const auto pixels = [r] { return Pixels(r[0], r[1], r[2], r[3]); };
        EXPECT_NEAR(pixels()[2 + c.axis], 10, 1) << "a strip first";
        Run(0.125f);
        EXPECT_NEAR(pixels()[2 + c.axis], c.band, 1.0f);
        EXPECT_EQ(pixels()[c.axis] + pixels()[2 + c.axis], c.axis ? c.height : c.width) << "against the far edge";
        EXPECT_EQ(pixels()[3 - c.axis], c.axis ? c.width : c.height) << "the whole other side";
        EC::RemoveAllEvents();
    }
}

// The overlay camera draws the event-camera frame while a shot shows and the camera is not
// hidden; its border stands on the side the inset comes from, its corner shows while the inset
// slides in. A security-camera shot carries flag 0x8000000 and the HUD's frame round the inset.
TEST_F(EventCameraShots, TheOverlayFrameAndTheSecurityMarksFollowTheShownShot)
{
    kvntest::TestRender render;
    render.SetSize(1280, 720);
    render.Attach();
    Picture(1280, 960);  // a 4:3 picture 1280 pixels wide: across, the render's units are its pixels
    struct SDetach {
        ZSysInterface* system;
        ~SDetach() { system->m_pRenderList = nullptr; }
    } detach{m_pSys};
    ZRenderViewBase* view = render.CreateView(ZTK3CameraClass::kMainView, 1);
    const uint32_t whole[4] = {0, 0, 1280, 720};
    view->SetViewport(whole);
    auto* cam = static_cast<EC*>(m_pRoot->CreateGeom("TK3EventCamera", EC::kClass, false));
    cam->ClassInit2();
    auto* overlay = static_cast<ZTK3OverlayCameraClass*>(m_pRoot->CreateGeom("Overlay", ZTK3OverlayCameraClass::kClass, false));
    ASSERT_EQ(ZTK3OverlayCameraClass::Instance(), overlay);
    ZGROUP* frame = Group(m_pRoot, "PipFrame");
    for (const char* border : {"Border_Seperator", "Border_TopLeft", "Border_BottomRight"})
        frame->CreateGeom(border, STestGeom::kClass, false);
    overlay->m_rEventCameraOverlay = frame->GetRef();
    ZGEOM* corner = frame->FindGeom("Border_TopLeft");
    ASSERT_NE(corner, nullptr);
    auto hidden = [](ZGEOM* g) { return (g->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0; };

    const int side = EC::PushEvent(m_pSubject->GetRef(), EC::kEventSideView);
    EXPECT_EQ(overlay->CurrentGroup(), frame);
    EXPECT_EQ(overlay->m_eCurrentType, ZTK3OverlayCameraClass::eEventCameraOverlay);
    EXPECT_EQ(overlay->m_eBorderType, ZTK3OverlayCameraClass::eLeft) << "an inset at the right";
    EXPECT_FALSE(hidden(corner)) << "the corner shows while the inset slides in";
    const float right = 1280.0f;
    EXPECT_EQ(overlay->m_alViewRect[0], uint32_t(right - 10.0f));
    EXPECT_EQ(overlay->m_alViewRect[2], uint32_t(right));
    Run(0.5f);
    EXPECT_TRUE(hidden(corner)) << "and goes once it is in";
    EXPECT_EQ(overlay->m_alViewRect[0], uint32_t(right - 1280.0f / 3.0f));
    EXPECT_EQ(cam->m_lFlags & EC::kSecurityCameraFlag, 0u);

    ZOSD* osd = ZOSD::Instance();
    ASSERT_NE(osd, nullptr);
    const int security = EC::PushEvent(m_pSubject->GetRef(), EC::kEventSecurityCamera, 0, nullptr, EC::kViewBottom);
    EXPECT_EQ(overlay->m_eBorderType, ZTK3OverlayCameraClass::eTop) << "an inset at the bottom";
    EXPECT_NE(cam->m_lFlags & EC::kSecurityCameraFlag, 0u);
    Run(0.125f);
    EXPECT_FLOAT_EQ(osd->m_afSecOverlay[0], 0.0f);
    EXPECT_NEAR(osd->m_afSecOverlay[1], 448.0f * 2.0f / 3.0f, 0.01f) << "round the inset, in the HUD's picture";
    EXPECT_FLOAT_EQ(osd->m_afSecOverlay[2], 512.0f);
    EXPECT_FLOAT_EQ(osd->m_afSecOverlay[3], 448.0f);

    EC::HideEventCamera();
    EXPECT_EQ(overlay->CurrentGroup(), nullptr) << "hidden: no frame";
    EXPECT_FLOAT_EQ(osd->m_afSecOverlay[2], 0.0f) << "nor the HUD's";
    EC::ShowEventCamera();
    EXPECT_EQ(overlay->CurrentGroup(), frame);
    EXPECT_FLOAT_EQ(osd->m_afSecOverlay[2], 512.0f);

    EC::PopEvent(security);
    EXPECT_EQ(cam->m_lFlags & EC::kSecurityCameraFlag, 0u);
    EXPECT_FLOAT_EQ(osd->m_afSecOverlay[2], 0.0f);
    EXPECT_EQ(overlay->CurrentGroup(), frame) << "the side view still shows";
    EC::PopEvent(side);
    EXPECT_EQ(overlay->CurrentGroup(), nullptr) << "the last pop takes the frame away";
    EXPECT_EQ(overlay->m_eCurrentType, ZTK3OverlayCameraClass::eNone);
    overlay->Delete();
    cam->Delete();
}

// With the desktop's tuning setting a bomb lying in the scene's root room gets no shot (the mark
// shows for a bomb shot); one in a room of the level, or any other shot of it, is taken.
TEST_F(EventCameraShots, TheTuningSettingRefusesABombShotInTheRootRoom)
{
    SSettingsSDL* settings = Settings();
    ASSERT_NE(settings, nullptr);
    const bool before = settings->m_bPcTuning;
    ZGEOM* loose = m_pRoot->CreateGeom("Bomb", ZTK3ItemBomb::kClass, false);
    ZGEOM* placed = Group(m_pRoot, "Room")->CreateGeom("Bomb", ZTK3ItemBomb::kClass, false);
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(g_pEngineData->m_pRoot->m_pBaseGeom, loose->m_pBaseGeom->m_pParent);
    struct SCase {
        bool tuning;
        ZGEOM* bomb;
        int type;
        bool refused;
    };
    for (const SCase& c : {SCase{true, loose, EC::kEventBomb, true}, SCase{false, loose, EC::kEventBomb, false},
                           SCase{true, placed, EC::kEventBomb, false}, SCase{true, loose, EC::kEventTopView, false}}) {
        SCOPED_TRACE(testing::Message() << c.tuning << " " << c.bomb->m_pBaseGeom->m_pParent << " " << c.type);
        settings->m_bPcTuning = c.tuning;
        const int marks = Marks();
        const int id = EC::PushEvent(c.bomb->GetRef(), c.type);
        EXPECT_EQ(id == 0, c.refused);
        EXPECT_EQ(Marks(), marks + (c.refused ? 1 : 0));
        if (c.refused)
            EXPECT_EQ(ZOSD::Instance()->m_iPipMarkType, EC::kEventBomb);
        EC::RemoveAllEvents();
    }
    settings->m_bPcTuning = before;
}

// A ceiling at height m_fY that lines crossing it hit; it notes the subject's collision bits
// while it is asked.
class SEventShotCeiling : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        if (m_pWatched)
            m_lSeenBits = m_pWatched->m_lControl & ZBaseGeom::kControlColiBits;
        const float end = start[1] + dir[1];
        if (!m_bOn || dir[1] == 0.0f || (start[1] - m_fY) * (end - m_fY) > 0.0f)
            return 0;
        hit.m_fFraction = (m_fY - start[1]) / dir[1];
        for (int i = 0; i < 3; ++i)
            hit.m_vHit[i] = start[i] + dir[i] * hit.m_fFraction;
        const float tri[9] = {-1000.0f, m_fY, -1000.0f, 1000.0f, m_fY, -1000.0f, 0.0f, m_fY, 1000.0f};
        std::copy(tri, tri + 9, hit.m_Triangle);
        return 1;
    }
    bool m_bOn = true;
    float m_fY = 0.0f;
    ZBaseGeom* m_pWatched = nullptr;
    uint32_t m_lSeenBits = 0;
};

// A top-view shot under a ceiling: a hit 50 units or more from the subject brings the camera
// to 0.9 of the way to it; a nearer one moves the camera through the ceiling's plane. The
// subject does not block its own shot (its bit 2 is off while the line is tested, all of its
// bits for a bomb) and gets its bits back.
TEST_F(EventCameraShots, AShotUnderACeilingKeepsItsCameraClear)
{
    SEventShotCeiling ceiling;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &ceiling;
    ceiling.m_pWatched = m_pSubject->m_pBaseGeom;
    m_pSubject->m_pBaseGeom->m_lControl |= 0x6u;
    float m[9], p[3];
    m_pSubject->GetRootTM(m, p);
    const float centre = p[1] + 30.0f;  // the subject's bounds centre, 150 below the free camera
    struct SCase {
        float ceilingAbove;  // above the centre
        int type;
        float cameraAbove;
    };
    const uint32_t bits = m_pSubject->m_pBaseGeom->m_lControl & ZBaseGeom::kControlColiBits;
    for (const SCase& c : {SCase{1000.0f, EC::kEventTopView, 150.0f}, SCase{70.0f, EC::kEventTopView, 63.0f},
                           SCase{30.0f, EC::kEventTopView, 150.0f - 2.1f * 120.0f}}) {
        SCOPED_TRACE(c.ceilingAbove);
        EC::StaticReset();
        ceiling.m_fY = centre + c.ceilingAbove;
        ASSERT_NE(EC::PushEvent(m_pSubject->GetRef(), c.type), 0);
        EXPECT_NEAR(EC::CameraPosition()[1], centre + c.cameraAbove, 0.05f);
        EXPECT_EQ(ceiling.m_lSeenBits, bits & ~0x4u) << "its own bit 2 left out";
        EXPECT_EQ(m_pSubject->m_pBaseGeom->m_lControl & 0x6u, 0x6u) << "and given back";
        EC::RemoveAllEvents();
    }
    // A bomb leaves all of its bits out.
    ceiling.m_fY = centre + 1000.0f;
    ASSERT_NE(EC::PushEvent(m_pSubject->GetRef(), EC::kEventBomb), 0);
    EXPECT_EQ(ceiling.m_lSeenBits, 0u);
    EXPECT_EQ(m_pSubject->m_pBaseGeom->m_lControl & 0x6u, 0x6u);
    EC::RemoveAllEvents();
    ZCollisionBase::s_pCollisionBase = before;
}

// A camera-bone shot's subject is drawn by the event camera whatever its view leaves out, until
// the shot pops; the saved game names it first ("m_pCameraAddAlwaysDrawGeom") and a load draws
// it again.
TEST_F(EventCameraShots, ACameraBoneShotsSubjectIsAlwaysDrawnWhileItShows)
{
    auto* cam = static_cast<EC*>(m_pRoot->CreateGeom("TK3EventCamera", EC::kClass, false));
    ASSERT_NE(cam, nullptr);
    const int id = EC::PushEvent(m_pSubject->GetRef(), EC::kEventCameraBone);
    ASSERT_NE(id, 0);
    EXPECT_EQ(cam->AlwaysDrawCount(), 1u);
    EXPECT_EQ(cam->AlwaysDrawGeom(0), m_pSubject);
    EXPECT_EQ(EC::m_rAlwaysDrawGeom.m_rRef, m_pSubject->GetRef());
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        EC::LoadSaveStack(stream, true);
        stream.End();
    }
    EC::PopEvent(id);
    EXPECT_EQ(cam->AlwaysDrawCount(), 0u) << "gone with its shot";
    EXPECT_EQ(EC::m_rAlwaysDrawGeom.m_rRef, 0u);
    {
        kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(out.m_Data.data()), out.m_Data.size());
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        EC::LoadSaveStack(stream, false);
    }
    EXPECT_EQ(EC::Count(), 1);
    EXPECT_EQ(cam->AlwaysDrawCount(), 1u) << "drawn again after the load";
    EC::RemoveAllEvents();
    EXPECT_EQ(cam->AlwaysDrawCount(), 0u);

    // The field comes first, before the view position; a ref to nothing is dropped.
    for (const bool alive : {true, false}) {
        SCOPED_TRACE(alive);
        kvntest::STestGeom* gone = Object(m_pRoot, "Gone");
        const uint32_t ref = uint32_t(alive ? m_pSubject->GetRef() : gone->GetRef());
        gone->Delete();
        kvnfuzz::SStringOut hand;
        {
            ZPackedOutput stream(hand, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
            uint32_t drawn = ref;
            int position = EC::kViewBottom, zero = 0;
            bool no = false;
            stream.Exchange("m_pCameraAddAlwaysDrawGeom", drawn);
            stream.Exchange("m_eViewPosition", position);
            stream.Exchange("m_lHiddenCounter", zero);
            stream.Exchange("m_bHidden", no);
            stream.Exchange("StackSize", zero);
            stream.End();
        }
        kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(hand.m_Data.data()), hand.m_Data.size());
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        EC::LoadSaveStack(stream, false);
        EXPECT_EQ(EC::m_eViewPosition, EC::kViewBottom);
        EXPECT_EQ(EC::m_rAlwaysDrawGeom.m_rRef, alive ? ref : 0u);
        EXPECT_EQ(cam->AlwaysDrawCount(), alive ? 1u : 0u);
        cam->RemoveAlwaysDrawGeom(m_pSubject);
    }
    cam->Delete();
}

}  // namespace

// A camera-bone shot given an animation whose entry carries the camera bone rides bone 57 and
// pops itself at the animation's last frame, leaving the shot below it shown; one given an
// animation without the bone (or none) names no bone and waits for its caller's pop.
TEST_F(EventCameraShots, ACameraBoneShotEndsWithItsAnimationsLastFrame)
{
    auto* cam = static_cast<EC*>(m_pRoot->CreateGeom("TK3EventCamera", EC::kClass, false));
    ASSERT_NE(cam, nullptr);
    std::vector<kvntest::SAnimEntry> entries(2);
    entries[0].m_iFrames = 12;
    entries[0].m_Ground = {{0, 0, 0, 1, 0, 0, 0}};
    entries[0].m_iTrackBone = EC::kCameraBone;
    entries[1].m_iFrames = 12;
    entries[1].m_Ground = {{0, 0, 0, 1, 0, 0, 0}};
    kvntest::SAnimDatabase db;
    db.Build(entries);
    ASSERT_TRUE(db.At(0)->HasBone(Animation::manager, EC::kCameraBone));

    const int below = EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView);
    ASSERT_NE(below, 0);
    Animation::ActiveAnimation boned;
    boned.header = db.At(0);
    const int id = EC::PushEvent(m_pSubject->GetRef(), EC::kEventCameraBone, &boned);
    ASSERT_NE(id, 0);
    ASSERT_EQ(EC::TopId(), id);
    EXPECT_EQ(EC::Top()->m_iBoneId, EC::kCameraBone);
    EXPECT_EQ(boned.CallBackCount(), 1);
    EXPECT_NE(cam->AnimCallBackToId(AnimCallBack(&EC::CallBackPopEvent)), -1) << "a saved game keeps the end";
    for (const float frame : {0.0f, 5.0f, 10.0f}) {
        boned.Frame = frame;
        boned.UpdateCallBacks();
        EXPECT_EQ(EC::TopId(), id) << "frame " << frame;
    }
    boned.Frame = 11.0f;
    boned.UpdateCallBacks();
    EXPECT_EQ(EC::TopId(), below) << "popped at frame 11 of 12";
    EXPECT_EQ(EC::Count(), 1);
    EXPECT_EQ(boned.CallBackCount(), 0);

    Animation::ActiveAnimation plain;
    plain.header = db.At(1);
    for (Animation::ActiveAnimation* animation : {&plain, static_cast<Animation::ActiveAnimation*>(nullptr)}) {
        const int other = EC::PushEvent(m_pSubject->GetRef(), EC::kEventCameraBone, animation);
        ASSERT_NE(other, 0);
        EXPECT_EQ(EC::Top()->m_iBoneId, EC::kNoBone);
        EXPECT_EQ(plain.CallBackCount(), 0);
        plain.Frame = 11.0f;
        plain.UpdateCallBacks();
        EXPECT_EQ(EC::TopId(), other);
        EC::PopEvent(other);
    }
    boned.Destroy(false);
    plain.Destroy(false);
}

// A camera-bone shot of a body that has the bone rides it: the camera sits at the bone and looks
// along the bone's x axis, through the body into the world, frame by frame; a body without the
// bone (or a shot naming none) gives the body's own transform.
TEST_F(EventCameraShots, ACameraBoneShotRidesTheBoneThroughItsBody)
{
    auto* cam = static_cast<EC*>(m_pRoot->CreateGeom("TK3EventCamera", EC::kClass, false));
    ASSERT_NE(cam, nullptr);
    std::vector<kvntest::SAnimEntry> entries(1);
    entries[0].m_iFrames = 60;
    entries[0].m_Ground = {{0, 0, 0, 1, 0, 0, 0}};
    entries[0].m_iTrackBone = EC::kCameraBone;
    kvntest::SAnimDatabase db;
    db.Build(entries);
    auto* body = static_cast<kvntest::SEventCameraBoned*>(
        m_pRoot->CreateGeom("BonedBody", kvntest::SEventCameraBoned::kClass, false));
    ASSERT_NE(body, nullptr);
    // The body stands at (500, 0, 0) turned a quarter round: its x axis along world -z.
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    const float at[3] = {500.0f, 0.0f, 0.0f};
    body->SetMatPos(turned, at);
    Animation::ActiveAnimation boned;
    boned.header = db.At(0);
    const int id = EC::PushEvent(body->GetRef(), EC::kEventCameraBone, &boned);
    ASSERT_NE(id, 0);
    ASSERT_EQ(EC::Top()->m_iBoneId, EC::kCameraBone);
    for (const float x : {0.0f, 20.0f, 40.0f}) {
        body->m_vBone[0] = x;
        body->m_vBone[1] = 150.0f;
        Run(1.0f / 64.0f);
        ASSERT_EQ(EC::TopId(), id);
        SCOPED_TRACE(x);
        // The bone's (x, 150, 0) in the body is (500, 150, -x) in the world.
        EXPECT_NEAR(EC::CameraPosition()[0], 500.0f, 1e-3f);
        EXPECT_NEAR(EC::CameraPosition()[1], 150.0f, 1e-3f);
        EXPECT_NEAR(EC::CameraPosition()[2], -x, 1e-3f);
        // Looking along the bone's x axis, which the body turns onto world -z.
        EXPECT_NEAR(EC::CameraMatrix()[0], 0.0f, 1e-5f);
        EXPECT_NEAR(EC::CameraMatrix()[2], -1.0f, 1e-5f);
        EXPECT_NEAR(EC::CameraMatrix()[4], 1.0f, 1e-5f) << "upright";
    }
    EC::PopEvent(id);

    // A shot without the bone takes the body's transform.
    const int plain = EC::PushEvent(body->GetRef(), EC::kEventCameraBone);
    ASSERT_NE(plain, 0);
    Run(1.0f / 64.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(EC::CameraPosition()[i], at[i], 1e-3f) << i;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(EC::CameraMatrix()[i], turned[i], 1e-5f) << i;
    EC::PopEvent(plain);
    boned.Destroy(false);
    cam->Delete();
}

// The built-in graphics option "pip_cam": absent it lets shots through; switched off it refuses
// them with the mark, like the option store's switch.
TEST_F(EventCameraShots, TheGraphicsOptionOffRefusesShotsWithTheMark)
{
    EXPECT_NE(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0) << "no mod settings: on";
    EC::RemoveAllEvents();
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    std::string manifest;
    ASSERT_TRUE(
        kvntest::ReadFile(kvntest::SourceDir() + "/host/mods/builtin_mods/vesprin_graphics/mod.json", &manifest));
    ASSERT_TRUE(kvntest::MakeDirs(mods.builtIn() / "vesprin_graphics"));
    ASSERT_TRUE(kvntest::WriteFile(mods.builtIn() / "vesprin_graphics/mod.json", manifest));
    mods.Start();
    EXPECT_NE(EC::PushEvent(m_pSubject->GetRef(), EC::kEventTopView), 0) << "on by default";
    EC::RemoveAllEvents();
    ASSERT_TRUE(
        ModManagerSetSettingByKey("kelvane.vesprin_graphics", "pip_cam", false, 0, nullptr, MODSETTINGKIND_BOOL));
    const int marks = Marks();
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventSniper), 0);
    EXPECT_EQ(Marks(), marks + 1);
    EXPECT_EQ(ZOSD::Instance()->m_iPipMarkType, EC::kEventSniper);
    m_Game.m_LevelLinking.SetCurrentLevel("M00");
    EXPECT_EQ(EC::PushEvent(m_pSubject->GetRef(), EC::kEventSniper), 0);
    EXPECT_EQ(Marks(), marks + 1) << "the tutorial refuses silently";
}

// A fall's shot ends once the subject's centre (not its origin) has come down to 75 above the
// event's point; the camera stands at that point looking at the centre.
TEST_F(EventCameraShots, AFallEndsWhenTheSubjectsCentreComesDownNearItsPoint)
{
    m_pSubject->m_pBaseGeom->SetCen(0.0f, 50.0f, 0.0f);
    Place(m_pSubject, 0.0f, 300.0f, 0.0f);
    const float point[3] = {200.0f, 0.0f, 0.0f};
    const int id = EC::PushEvent(m_pSubject->GetRef(), EC::kEventActorFall, 0ul, point);
    ASSERT_NE(id, 0);
    Run(1.0f / 64.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(EC::CameraPosition()[i], point[i], 1e-3f) << i;
    // Origin 60 up, centre 110: still falling.
    Place(m_pSubject, 0.0f, 60.0f, 0.0f);
    Run(1.0f / 64.0f);
    EXPECT_EQ(EC::TopId(), id) << "the centre is 110 up";
    Place(m_pSubject, 0.0f, 25.0f, 0.0f);
    Run(1.0f / 64.0f);
    EXPECT_EQ(EC::Count(), 0) << "the centre at 75: the shot ends";
}
