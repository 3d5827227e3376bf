// The scope and the binoculars: the scope's zoom levels within its descriptor's maximum, the
// holster request after 0.5 s (the keyboard pops the scope, a pad sets the console camera),
// the sway's bounds, the binoculars' fields of view and their zoom velocity, and the bop at a
// late game time against an exact model (tests/fixtures/followcamera.py); the game's interface
// sounds of both on a sound module over an interface sound set (tests/fixtures/sndblock.py).
#include "game/player/cameras/tests/tk3cameratestsupport.h"
#include "game/player/tests/carriedlist.h"

#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/guiworld.h"
#include "game/gui/hud/osd.h"
#include "engine/foundation/zmathmatrix.h"
#include "game/player/cameras/tk3camerabullet.h"
#include "game/player/items/tk3item.h"
#include "game/player/tk3movementcontrol.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "host/frametiming.h"
#include "host/settings.h"
#include "engine/scene/enginedatabase.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::TK3CameraTest;

constexpr float kDeg = 0.017453292f;

// The GUI input with only the scope-holster action, held or not.
class SHolsterInput : public ZGuiWorld {
public:
    bool Digital(const char* action) override { return m_bHeld && std::string(action) == "ScopeHolster"; }
    bool m_bHeld = false;
};

class TK3CameraScope : public TK3CameraTest {
protected:
    void SetUp() override
    {
        TK3CameraTest::SetUp();
        m_pSys->m_bGamepadActive = 0;
        m_pEye->SetFOV(60.0f);
    }
    void TearDown() override
    {
        m_pSys->m_bGamepadActive = 0;
        TK3CameraTest::TearDown();
    }
    // One frame of the camera at `ticks` with the zoom action held or not.
    void Frame(int32_t ticks, int action = -1)
    {
        At(ticks);
        for (uint8_t& a : m_pHero->m_aCameraActions)
            a = 0;
        if (action >= 0)
            m_pHero->m_aCameraActions[action] = 1;
        m_pCam->FrameUpdate();
    }
    ZTK3Item* Binoculars()
    {
        auto* item = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("binoculars", ZTK3Item::m_OldClassInfo.m_lKey, false));
        item->OverrideItemType(Equip_Binoculars_01);
        kvntest::CarriedList(m_pHero).Add(REF(item->GetRef()));
        return item;
    }
};

TEST_F(TK3CameraScope, ZoomLevelsStopAtTheDescriptorsMaximumAndCycle)
{
    ScopedGun(2);
    At(10240);
    m_pCam->PushCameraMode(3);
    ZTK3CameraScope* scope = m_pCam->m_pCameraScope;
    ASSERT_EQ(m_pCam->GetCameraMode(), 3);
    EXPECT_EQ(scope->m_iMaxZoomLevel, 2);
    EXPECT_NEAR(m_pEye->GetFOV(), 30.0f, 1e-3f) << "0.4 of the 75 degree first-person view";
    EXPECT_EQ(g_CancelMaterialBreak, 1);
    std::vector<int> levels;
    int32_t t = 10240;
    for (int i = 0; i < 3; ++i) {
        t += 256;  // more than 0.2 s between zooms
        Frame(t, ZTK3InputControl::kCameraZoomIn);
        levels.push_back(scope->m_iZoomLevel);
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 2}));
    EXPECT_NEAR(m_pEye->GetFOV(), 5.0f, 1e-3f);
    EXPECT_NEAR(g_fZoomInputScale, 0.3f, 1e-6f);
    Frame(t + 512, ZTK3InputControl::kCameraZoom);
    EXPECT_EQ(scope->m_iZoomLevel, 0) << "past the maximum the cycle starts again";
    Frame(t + 512 + 64, ZTK3InputControl::kCameraZoom);
    EXPECT_EQ(scope->m_iZoomLevel, 0) << "within 0.2 s of the last zoom";
    // The turn factor: 1 at the widest, less as the view narrows.
    EXPECT_FLOAT_EQ(scope->m_fTurnFactor, 1.0f);
    EXPECT_FLOAT_EQ(m_pHero->m_vTurnScale[0], 1.0f);
    m_pCam->PopCameraMode(3);
    EXPECT_NEAR(m_pEye->GetFOV(), 60.0f, 1e-3f) << "the view's own field of view comes back";
    EXPECT_EQ(g_CancelMaterialBreak, 0);
    EXPECT_EQ(g_fZoomInputScale, 1.0f);
}

TEST_F(TK3CameraScope, EqualWidestAndNarrowestViewsKeepTheTurnFactorFinite)
{
    ZTK3CameraScope* scope = m_pCam->m_pCameraScope;
    for (float& fov : scope->m_afZoomFov)
        fov = 0.5f;
    scope->SetFOV(2);
    EXPECT_EQ(scope->m_fTurnFactor, 1.0f);
    ZTK3CameraBinocular* glasses = m_pCam->m_pCameraBinocular;
    glasses->m_fWidestFov = glasses->m_fNarrowestFov = glasses->m_fCurrentFov = 0.3f;
    glasses->ApplyZoom();
    EXPECT_EQ(m_pHero->m_vTurnScale[0], 1.0f);
}

TEST_F(TK3CameraScope, HolsteringWaitsHalfASecondThenFollowsTheDevice)
{
    ScopedGun(2);
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad);
        m_pSys->m_bGamepadActive = pad;
        Stack({1});
        At(20480);
        m_pCam->PushCameraMode(3);
        ASSERT_EQ(m_pCam->GetCameraMode(), 3);
        // Releasing the right button (ScopeHolster) within 0.5 s of raising it is not heard.
        SHolsterInput input;
        m_pGui->SetWorld(&input);
        input.m_bHeld = true;
        Frame(20480 + 500);
        EXPECT_EQ(m_pCam->GetCameraMode(), 3) << "within 0.5 s of raising it";
        input.m_bHeld = false;
        Frame(20480 + 510);
        EXPECT_EQ(m_pCam->GetCameraMode(), 3) << "nothing released";
        input.m_bHeld = true;
        Frame(20480 + 520);
        m_pGui->SetWorld(nullptr);
        EXPECT_EQ(m_pGui->m_Input.m_bScopeHolster, 0);
        EXPECT_EQ(StackNow(), pad ? (std::vector<int32_t>{1, 1, 0, 0, 0}) : (std::vector<int32_t>{1, 0, 0, 0, 0}));
    }
}

TEST_F(TK3CameraScope, TheSwayStaysWithinItsBounds)
{
    ZTK3CameraScope* scope = m_pCam->m_pCameraScope;
    struct SCase {
        bool crouchSneak;
        float bump, want;
    } cases[] = {{false, -50.0f, 1.0f}, {false, 50.0f, 10.0f}, {true, -50.0f, 0.75f}, {true, 50.0f, 7.5f}};
    for (const SCase& c : cases) {
        m_pHero->m_iStatus = c.crouchSneak ? ZTesker3::kStatusCrouchSneak : 0;
        scope->m_fSway = 5.0f;
        scope->m_fSwayScale = 1.0f;
        scope->BumpPerturbationValue(c.bump);
        EXPECT_FLOAT_EQ(scope->m_fSway, c.want) << c.crouchSneak << " " << c.bump;
        const float turn[3] = {c.bump > 0.0f ? c.bump : 0.0f, 0.0f, 0.0f};
        g_SuperDuperInputVect[0] = 100.0f;  // a raw mouse delta past the mouse threshold
        m_pHero->m_vTurn[0] = turn[0];
        scope->UpdatePerturbation(turn);
        EXPECT_FLOAT_EQ(scope->m_fSway, c.want);
    }
    m_pHero->m_iStatus = 0;
    m_pHero->m_vTurn[0] = 0.0f;
    g_SuperDuperInputVect[0] = 0.0f;
    ZTK3CameraBinocular* glasses = m_pCam->m_pCameraBinocular;
    for (float turn : {0.0f, 500.0f}) {
        glasses->m_fSway = 5.0f;
        glasses->m_fSwayScale = 1.0f;
        const float input[3] = {turn, turn, 0.0f};
        glasses->UpdatePerturbation(input);
        EXPECT_FLOAT_EQ(glasses->m_fSway, turn > 0.0f ? 12.0f : 5.0f * PS2FrameDecay(glasses->m_fSwayDecay));
        for (int i = 0; i < 2000 && turn == 0.0f; ++i)
            glasses->UpdatePerturbation(input);
        if (turn == 0.0f)
            EXPECT_FLOAT_EQ(glasses->m_fSway, 2.0f);
    }
}

// The scope's sway grows when the raw look input passes the device's threshold, whatever the
// control scheme made of it: a full pad stick at zoom level 1 turns by less than 0.7, and a mouse
// delta of 30 by far less than 20.
TEST_F(TK3CameraScope, TheSwayFollowsTheRawLookInputNotTheScaledTurn)
{
    ZTK3CameraScope* scope = m_pCam->m_pCameraScope;
    struct SCase {
        bool pad;
        float raw, scaled;
        bool grows;
    } cases[] = {
        {true, 1.0f, 0.444f, true},    // full stick, level-1 turn factor
        {false, 30.0f, 0.5f, true},    // a mouse delta of 30
        {true, 0.5f, 0.8f, false},     // under the pad threshold, whatever the scaled value
        {false, 15.0f, 25.0f, false},  // under the mouse threshold
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pad << " " << c.raw);
        m_pSys->m_bGamepadActive = c.pad;
        g_SuperDuperInputVect[0] = c.raw;
        g_SuperDuperInputVect[1] = 0.0f;
        m_pHero->m_vTurn[0] = c.scaled;
        m_pHero->m_vTurn[1] = 0.0f;
        scope->m_fSway = 5.0f;
        scope->m_fSwayScale = 1.0f;
        const float turn[3] = {c.scaled, 0.0f, 0.0f};
        scope->UpdatePerturbation(turn);
        const float want = (5.0f + (c.grows ? c.scaled * 0.4f : 0.0f)) * PS2FrameDecay(scope->m_fSwayDecay);
        EXPECT_FLOAT_EQ(scope->m_fSway, want);
    }
    g_SuperDuperInputVect[0] = 0.0f;
    m_pHero->m_vTurn[0] = 0.0f;
}

TEST_F(TK3CameraScope, BinocularsFromSeventyFiveDegreesAndTheirZoomVelocity)
{
    Binoculars();
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ASSERT_NE(game, nullptr);
    sSuitcaseItem record{};
    record.item_type = Equip_Binoculars_01;
    record.num_ammo = 1;
    record.upgrade_mask = 2;
    ASSERT_TRUE(game->m_LevelLinking.AddAvailableItem(record, true));
    ASSERT_TRUE(game->m_LevelLinking.PutItemInSuitcase(Equip_Binoculars_01));
    At(4096);
    m_pCam->PushCameraMode(9);
    ASSERT_EQ(m_pCam->GetCameraMode(), 9);
    ZTK3CameraBinocular* glasses = m_pCam->m_pCameraBinocular;
    EXPECT_NEAR(glasses->m_fWidestFov / kDeg, 37.5f, 1e-3f);
    EXPECT_NEAR(glasses->m_fNarrowestFov / kDeg, 75.0f / 45.0f, 1e-3f);
    EXPECT_NEAR(m_pEye->GetFOV(), 37.5f, 1e-3f);
    EXPECT_EQ(glasses->m_iZoomEnable, 3);
    EXPECT_FALSE(m_pHero->m_bVisible);
    EXPECT_TRUE(m_pGui->m_bMenuBlock);
    EXPECT_FALSE(m_pHud->m_bWeaponDisplayShown);
    std::vector<float> velocity;
    for (int i = 0; i < 3; ++i) {
        Frame(4096 + 34 * (i + 1), ZTK3InputControl::kCameraZoomIn);
        velocity.push_back(glasses->m_fZoomVelocity);
    }
    EXPECT_EQ(velocity, (std::vector<float>{-0.5f, -1.0f, -1.0f}));
    EXPECT_LT(glasses->m_fCurrentFov, glasses->m_fWidestFov);
    EXPECT_GT(glasses->GetZoomFactor(), 2.0f);
    m_pCam->PopCameraMode(9);
    EXPECT_TRUE(m_pHero->m_bVisible);
    EXPECT_TRUE(m_pHud->m_bWeaponDisplayShown);
    EXPECT_NEAR(m_pEye->GetFOV(), 60.0f, 1e-3f);
    // Without the suitcase's zoom the binoculars do not zoom.
    game->m_LevelLinking.ClearSuitcase();
    At(8192);
    m_pCam->PushCameraMode(9);
    EXPECT_EQ(glasses->m_iZoomEnable, 0);
    Frame(8192 + 34, ZTK3InputControl::kCameraZoomIn);
    EXPECT_EQ(glasses->m_fZoomVelocity, 0.0f);
}

// Raising the binoculars puts them, made active, into the left hand in place of what it held
// (hidden and kept), hides the right hand's gun, locks the use of hand items and, with the
// "pc_tuning" setting, disables the GUI; putting them away undoes each. A restored game keeps
// the hands as they were saved.
TEST_F(TK3CameraScope, TheBinocularsTakeTheLeftHandAndGiveItBack)
{
    auto control = [](ZGEOM* geom, uint32_t bit) { return (geom->m_pBaseGeom->m_lControl & bit) != 0; };
    constexpr uint32_t kHidden = ZBaseGeom::kControlHidden, kInactive = ZBaseGeom::kControlInactive;
    ZTK3ItemWeapon* gun = ScopedGun(2);
    auto* knife = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("knife", ZTK3Item::m_OldClassInfo.m_lKey, false));
    m_pHero->AttachLHandItem(knife->GetRef());
    ZTK3Item* glasses = Binoculars();
    glasses->m_pBaseGeom->MakeInactive();
    const bool tuning = Settings()->m_bPcTuning;
    for (bool pcTuning : {true, false}) {
        SCOPED_TRACE(pcTuning);
        Settings()->m_bPcTuning = pcTuning;
        m_pCam->PushCameraMode(9);
        ASSERT_EQ(m_pCam->GetCameraMode(), 9);
        EXPECT_EQ(m_pHero->GetLHandItem(), glasses);
        EXPECT_FALSE(control(glasses, kInactive | kHidden));
        EXPECT_TRUE(control(knife, kHidden));
        EXPECT_EQ(m_pCam->m_rHiddenLHandItem, knife->GetRef());
        EXPECT_EQ(m_pHero->GetRHandItem(), gun);
        EXPECT_TRUE(control(gun, kHidden));
        EXPECT_TRUE(m_pHero->m_bUseItemLocked);
        EXPECT_FALSE(m_pHero->m_bUseItemUnlock);
        EXPECT_EQ(m_pGui->m_bDisabled, pcTuning);
        EXPECT_EQ(ZTK3CameraBinocular::s_bGuiDisabledByBinoculars, pcTuning);
        m_pCam->PopCameraMode(9);
        EXPECT_EQ(m_pHero->GetLHandItem(), knife);
        EXPECT_FALSE(control(knife, kHidden));
        EXPECT_TRUE(control(glasses, kInactive));
        EXPECT_EQ(m_pCam->m_rHiddenLHandItem, 0u);
        EXPECT_FALSE(control(gun, kHidden));
        EXPECT_TRUE(m_pHero->m_bUseItemLocked && m_pHero->m_bUseItemUnlock) << "the frame step clears both";
        EXPECT_FALSE(m_pGui->m_bDisabled);
        EXPECT_FALSE(ZTK3CameraBinocular::s_bGuiDisabledByBinoculars);
        m_pHero->m_bUseItemLocked = m_pHero->m_bUseItemUnlock = false;
    }
    // Binoculars already in the left hand stay there, shown, kept as the hand's item, and are
    // still held once put away.
    m_pHero->AttachLHandItem(glasses->GetRef());
    m_pCam->PushCameraMode(9);
    EXPECT_EQ(m_pHero->GetLHandItem(), glasses);
    EXPECT_FALSE(control(glasses, kHidden | kInactive));
    EXPECT_EQ(m_pCam->m_rHiddenLHandItem, glasses->GetRef());
    m_pCam->PopCameraMode(9);
    EXPECT_EQ(m_pHero->GetLHandItem(), glasses);
    EXPECT_FALSE(control(glasses, kHidden));
    EXPECT_TRUE(control(glasses, kInactive));
    EXPECT_EQ(m_pCam->m_rHiddenLHandItem, 0u);
    // A restored game: the hands are left as saved.
    m_pHero->AttachLHandItem(knife->GetRef());
    g_pEngineData->m_bRestoringGame = true;
    m_pCam->PushCameraMode(9);
    g_pEngineData->m_bRestoringGame = false;
    EXPECT_EQ(m_pHero->GetLHandItem(), knife);
    EXPECT_FALSE(control(knife, kHidden));
    m_pCam->PopCameraMode(9);
    Settings()->m_bPcTuning = tuning;
}

// Looking down in first person bends the body's head: 25 × the pitch over 50 degrees, 25 beyond;
// level or looking up leaves the value as it was.
TEST_F(TK3CameraScope, LookingDownSetsTheBodysLookDownValue)
{
    m_pCam->PushCameraMode(2);
    ASSERT_EQ(m_pCam->GetCameraMode(), 2);
    ZTK3Camera1stPerson* eye = m_pCam->m_pCamera1stPerson;
    const struct {
        float pitchDeg, want;
    } cases[] = {{20.0f, 10.0f}, {50.0f, 25.0f}, {65.0f, 25.0f}, {0.0f, 25.0f}, {10.0f, 5.0f}, {-30.0f, 5.0f}};
    for (const auto& c : cases) {
        eye->m_fAnglePitch = c.pitchDeg * kDeg;
        float mat[9], pos[3];
        eye->UpdateCameraPosition(mat, pos);
        EXPECT_NEAR(m_pHero->m_fLookDownAnimValue, c.want, 1e-4f) << c.pitchDeg;
    }
    m_pCam->PopCameraMode(2);
}

// A sound module that keeps the sound of every 3D sound it adds.
class SSoundLog : public kvntest::TestSynthSound {
public:
    uint32_t AddSound3d(ZGEOM* geom, int index, const float* dir, const float* pos) override
    {
        m_Added.push_back(index);
        return TestSynthSound::AddSound3d(geom, index, dir, pos);
    }
    std::vector<int> m_Added;
};

// The scope sounds the interface's activation sound while it is up and its weapon's zoom sounds
// for a step in or out (none for a cycle); the binoculars the activation sound too, and the
// zoom-in sound while the view narrows, neither at rest, the zoom-out sound while it widens.
TEST_F(TK3CameraScope, TheScopeAndTheBinocularsSoundTheInterfaceSounds)
{
    kvntest::TempDir dir;
    const kvntest::SKitBlock block = kvntest::MakeBlock(dir, {"interface"});
    ASSERT_FALSE(block.data.empty());
    SSoundLog sound;
    m_pSys->m_pSoundModule = &sound;
    sound.Initialize();
    sound.PushScene("test");
    sound.InstallSounds(kvntest::CopyBlock(block.data), unsigned(block.data.size()));
    ZSDOwner interface;
    interface.m_lSet = block.at.at("interface");
    g_pGameData->m_pAudioOSD = &interface;
    auto playing = [&](uint32_t ref) {
        ZSoundObject* s = ref ? sound.SRefToPtr(ref) : nullptr;
        return s && s->IsPlaying() && !(s->m_lFlags & ZSoundObject::kFadingOut) ? s->m_iSoundIdx : -1;
    };
    auto index = [&](int k) { return int(interface.GetSoundFromEnumIndex(k)); };

    ZTK3ItemWeapon* gun = ScopedGun(2);
    gun->GetWeaponTemplate()->m_SoundSet.m_lSet = interface.m_lSet;
    At(10240);
    m_pCam->PushCameraMode(3);
    ZTK3CameraScope* scope = m_pCam->m_pCameraScope;
    const uint32_t scopeSound = scope->m_rActivationSound;
    EXPECT_EQ(playing(scopeSound), index(16));
    sound.m_Added.clear();
    Frame(10240 + 256, ZTK3InputControl::kCameraZoomIn);
    Frame(10240 + 512, ZTK3InputControl::kCameraZoomIn);
    Frame(10240 + 768, ZTK3InputControl::kCameraZoomIn);  // at the maximum: no step, no sound
    Frame(10240 + 1024, ZTK3InputControl::kCameraZoomOut);
    Frame(10240 + 1280, ZTK3InputControl::kCameraZoom);
    EXPECT_EQ(scope->m_iZoomLevel, 2);
    EXPECT_EQ(sound.m_Added, (std::vector<int>{index(14), index(14), index(15)}));
    m_pCam->PopCameraMode(3);
    EXPECT_EQ(scope->m_rActivationSound, 0u);
    EXPECT_EQ(playing(scopeSound), -1) << "stopped with the scope";

    Binoculars();
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ASSERT_NE(game, nullptr);
    sSuitcaseItem record{};
    record.item_type = Equip_Binoculars_01;
    record.num_ammo = 1;
    record.upgrade_mask = 2;
    ASSERT_TRUE(game->m_LevelLinking.AddAvailableItem(record, true));
    ASSERT_TRUE(game->m_LevelLinking.PutItemInSuitcase(Equip_Binoculars_01));
    At(20480);
    m_pCam->PushCameraMode(9);
    ASSERT_EQ(m_pCam->GetCameraMode(), 9);
    ZTK3CameraBinocular* glasses = m_pCam->m_pCameraBinocular;
    EXPECT_EQ(playing(glasses->m_rActivationSound), index(16));
    EXPECT_EQ(glasses->m_rZoomInSound, 0u);
    EXPECT_EQ(glasses->m_rZoomOutSound, 0u);
    // Zooming in: velocity -0.5, then -1; the zoom-in sound starts once.
    Frame(20480 + 34, ZTK3InputControl::kCameraZoomIn);
    const uint32_t in = glasses->m_rZoomInSound;
    EXPECT_EQ(playing(in), index(20));
    Frame(20480 + 68, ZTK3InputControl::kCameraZoomIn);
    EXPECT_EQ(glasses->m_rZoomInSound, in) << "kept while it plays";
    EXPECT_EQ(glasses->m_rZoomOutSound, 0u);
    // Zooming out: -0.5 (still narrowing), 0 (both fade), +0.5 (the zoom-out sound).
    Frame(20480 + 102, ZTK3InputControl::kCameraZoomOut);
    EXPECT_EQ(glasses->m_rZoomInSound, in);
    Frame(20480 + 136, ZTK3InputControl::kCameraZoomOut);
    EXPECT_EQ(glasses->m_fZoomVelocity, 0.0f);
    EXPECT_EQ(glasses->m_rZoomInSound, 0u);
    EXPECT_EQ(playing(in), -1) << "fading out";
    Frame(20480 + 170, ZTK3InputControl::kCameraZoomOut);
    EXPECT_GT(glasses->m_fZoomVelocity, 0.0f);
    const uint32_t out = glasses->m_rZoomOutSound;
    EXPECT_EQ(playing(out), index(21));
    EXPECT_EQ(glasses->m_rZoomInSound, 0u);
    const uint32_t activation = glasses->m_rActivationSound;
    m_pCam->PopCameraMode(9);
    EXPECT_EQ(playing(activation), -1);
    EXPECT_EQ(playing(out), -1);
    EXPECT_EQ(glasses->m_rActivationSound | glasses->m_rZoomInSound | glasses->m_rZoomOutSound, 0u);

    g_pGameData->m_pAudioOSD = nullptr;
    sound.PopScene();
    m_pSys->m_pSoundModule = nullptr;
}

TEST_F(TK3CameraScope, TheBopLateInTheGameEqualsAnExactModel)
{
    ZTK3CameraScope* scope = m_pCam->m_pCameraScope;
    scope->m_fSwaySpeed = 0.75f;
    scope->m_fSwayScale = 0.65f;
    scope->m_fSway = 4.0f;
    // 3,000,000 ticks (49 minutes) times 768 leaves 32 bits.
    for (int32_t ticks : {1024, 2796202, 3000000, 2000000000}) {
        float yaw = 0.0f, pitch = 0.0f;
        scope->BopOffsets(ticks, &yaw, &pitch);
        const kvntest::SProcessResult r = kvntest::RunPython(
            {kvntest::FixturePath("followcamera.py"), "bop", std::to_string(ticks), "0.75", "0.65", "4"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        double wantYaw = 0.0, wantPitch = 0.0;
        in >> wantYaw >> wantPitch;
        EXPECT_NEAR(yaw, wantYaw, 1e-6) << ticks;
        EXPECT_NEAR(pitch, wantPitch, 1e-6) << ticks;
    }
}

TEST_F(TK3CameraScope, TheBulletCameraFollowsItsGeomAndPopsWhenItStops)
{
    ZGEOM* shot = m_pRoot->CreateGeom("shot", kvntest::STestGeom::kClass, false);
    ZTK3CameraBullet* bullet = m_pCam->m_pCameraBullet;
    At(1000);
    m_pCam->PushCameraMode(6);
    ASSERT_EQ(m_pCam->GetCameraMode(), 6);
    bullet->m_rFollowed = shot->GetRef();
    float mat[9] = {}, pos[3] = {};
    const float at1[3] = {0, 100, 50}, at2[3] = {0, 100, 150};
    float m[9];
    mreset(m);
    shot->SetRootTM(m, at1);
    bullet->UpdateCameraPosition(mat, pos);
    shot->SetRootTM(m, at2);
    At(1100);
    bullet->UpdateCameraPosition(mat, pos);
    EXPECT_NEAR(pos[1], 103.0f, 1e-4f);
    EXPECT_NEAR(pos[2], 150.0f, 1e-4f);
    EXPECT_NEAR(mat[2], 1.0f, 1e-4f) << "it looks along the way the geom moved";
    EXPECT_EQ(m_pCam->GetCameraMode(), 6);
    bullet->UpdateCameraPosition(mat, pos);
    EXPECT_EQ(m_pCam->GetCameraMode(), 1) << "the geom stopped";
}

// Through the controller's frame: the frame the geom stops in leaves the camera where the pop
// put it, at the console camera's pose, not at the shot. The same when the geom has not moved
// since the mode was entered (the pop comes from inside the activation).
TEST_F(TK3CameraScope, TheBulletCamerasPopIsNotOverwrittenByItsPose)
{
    ZGEOM* shot = m_pRoot->CreateGeom("shot", kvntest::STestGeom::kClass, false);
    ZTK3CameraBullet* bullet = m_pCam->m_pCameraBullet;
    float m[9];
    mreset(m);
    const float at1[3] = {0, 100, 50}, at2[3] = {0, 100, 150};
    auto consolePose = [&](float* mat, float* pos) {
        m_pCam->m_pCameraConsole->UpdateCameraPosition(mat, pos);
    };
    auto expectConsolePose = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(m_pCam->GetCameraMode(), 1);
        float mat[9], pos[3], want[9], wantPos[3];
        m_pEye->GetRootTM(mat, pos);
        consolePose(want, wantPos);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pos[i], wantPos[i], 1e-3f) << i;
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(mat[i], want[i], 1e-4f) << i;
        EXPECT_GT(std::fabs(pos[2] - at2[2]) + std::fabs(pos[1] - (at2[1] + 3.0f)), 1.0f) << "not at the shot";
    };
    shot->SetRootTM(m, at1);
    At(1000, 0.0f);
    m_pCam->FrameUpdate();
    m_pCam->PushCameraMode(6);
    ASSERT_EQ(m_pCam->GetCameraMode(), 6);
    bullet->m_rFollowed = shot->GetRef();
    shot->SetRootTM(m, at2);
    At(1100, 0.0f);
    m_pCam->FrameUpdate();
    ASSERT_EQ(m_pCam->GetCameraMode(), 6);
    float mat[9], pos[3];
    m_pEye->GetRootTM(mat, pos);
    EXPECT_NEAR(pos[1], 103.0f, 1e-4f);
    EXPECT_NEAR(pos[2], 150.0f, 1e-4f);
    At(1134, 0.0f);
    m_pCam->FrameUpdate();
    expectConsolePose("the geom stopped in a frame");
    // Entering the mode with the followed geom already still (at the player's root).
    m_pHero->GetRootTM(m, pos);
    shot->SetRootTM(m, pos);
    m_pCam->PushCameraMode(6);
    expectConsolePose("the geom was still on entering");
    // With nothing below it, its pop keeps this camera ("keep"), which comes back here: one pop,
    // not one without end.
    Stack({6});
    m_pCam->ActivateCurrentCameraMode();
    EXPECT_EQ(StackNow(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(m_pCam->m_pCurrentCamera, bullet);
    m_pCam->FrameUpdate();
    EXPECT_EQ(m_pCam->m_pCurrentCamera, bullet);
}

}  // namespace
