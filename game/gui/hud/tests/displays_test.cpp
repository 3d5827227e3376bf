// The info, simple and weapon displays: the info list (newest first, one entry per text, at most
// 30, texts cut to 511), the marks in the tutorial level, the fade timing on the frame clock
// (never out before 2 s, a frame of no time does not spin), the bullet text, and their saved
// blocks (byte-identical round trips, bounded loads).
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/hud/weapondisplay.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/player/items/tk3itemtype.h"
#include "host/frametiming.h"
#include "host/mods/modcheats.h"
#include "host/settings.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"
#include "tests/support/levelcontroltest.h"

#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SSink : public IOutputStream {
public:
    void Write(const void* src, unsigned long n) override { m_Data.append(static_cast<const char*>(src), n); }
    std::string m_Data;
};

class SSource : public IInputStream {
public:
    explicit SSource(const std::string& data) : m_Data(data) {}
    long Read(void* dst, unsigned long n) override
    {
        const size_t take = SDL_min(size_t(n), m_Data.size() - m_lAt);
        std::memcpy(dst, m_Data.data() + m_lAt, take);
        m_lAt += take;
        return long(take);
    }

private:
    std::string m_Data;
    size_t m_lAt = 0;
};

template <class T>
std::string Save(T& display)
{
    SSink out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        display.LoadSave(stream, true);
        stream.End();
    }
    return out.m_Data;
}

template <class T>
void Load(T& display, const std::string& data)
{
    SSource source(data);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    display.LoadSave(stream, false);
}

class HudDisplays : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        FrameTimingResetForTests();
        FrameRateSet(30);
        m_pSys->SetTime(10 * 1024);
        m_pInfo = static_cast<ZInfoDisplay*>(m_pRoot->AddEvent("InfoDisplay"));
        m_pWeapon = static_cast<ZWeaponDisplay*>(m_pRoot->AddEvent("WeaponDisplay"));
        ASSERT_NE(m_pInfo, nullptr);
        ASSERT_NE(m_pWeapon, nullptr);
    }
    void TearDown() override
    {
        ZEventBase::Delete(m_pInfo);
        ZEventBase::Delete(m_pWeapon);
        GeomTest::TearDown();
    }
    // dt seconds on both clocks.
    void Advance(float dt)
    {
        const int32_t ticks = int32_t(dt * 1024.0f + 0.5f);
        m_pSys->m_SystemTime.secs += ticks;
        m_pSys->m_FrameTime.secs += ticks;
        m_pSys->m_fDeltaFrameTime = dt;
        FrameRecord(uint64_t(double(kCyclesPerSecond) * dt));
    }
    std::string Texts() const
    {
        std::string out;
        for (int i = 0; i < m_pInfo->Count(); ++i)
            out += std::string(i ? "," : "") + m_pInfo->Entry(i).m_szText;
        return out;
    }
    ZInfoDisplay* m_pInfo = nullptr;
    ZWeaponDisplay* m_pWeapon = nullptr;
};

TEST_F(HudDisplays, TheInfoListKeepsThirtyNewestFirstOncePerText)
{
    m_pInfo->AddInfo("a", 10, false);
    Advance(0.1f);
    m_pInfo->AddWarning("b", 10, false);
    Advance(0.1f);
    m_pInfo->AddInfo("c", 10, false);
    EXPECT_EQ(Texts(), "c,b,a");
    Advance(0.1f);
    m_pInfo->AddInfo("a", 10, false);
    EXPECT_EQ(Texts(), "a,c,b") << "a duplicate goes to the front";
    EXPECT_EQ(m_pInfo->Entry(2).m_iInfoType, int(ZInfoDisplay::kWarning));
    m_pInfo->AddInfo("same tick", 10, false);
    EXPECT_EQ(Texts(), "a,same tick,c,b") << "the same tick keeps the order they came in";
    for (int i = 0; i < 40; ++i) {
        Advance(0.05f);
        m_pInfo->AddInfo(("n" + std::to_string(i)).c_str(), 10, false);
        ASSERT_LE(m_pInfo->Count(), ZInfoDisplay::kMaxInfos);
    }
    EXPECT_EQ(m_pInfo->Count(), 30);
    EXPECT_STREQ(m_pInfo->Entry(0).m_szText, "n39");
    EXPECT_STREQ(m_pInfo->Entry(29).m_szText, "n10") << "the 31st drops the oldest";
    const std::string longer(600, 'L');
    Advance(0.05f);
    m_pInfo->AddInfo(longer.c_str(), 10, false);
    EXPECT_EQ(std::strlen(m_pInfo->Entry(0).m_szText), 511u);
}

TEST_F(HudDisplays, TheExclamationMarkStaysInTheTutorialLevel)
{
    ZTK3GameData data;
    ZGameData* old = g_pGameData;
    g_pGameData = &data;
    SDL_strlcpy(data.m_szLevelName, "M02", sizeof data.m_szLevelName);
    m_pInfo->AddInfo("x", 10, true);
    EXPECT_EQ(m_pInfo->m_fMarkDisplayTime, 10.0f);
    EXPECT_GT(m_pInfo->m_fMarkCurrent, 0.0f);
    SDL_strlcpy(data.m_szLevelName, "M00", sizeof data.m_szLevelName);
    m_pInfo->AddInfo("y", 10, true);
    EXPECT_EQ(m_pInfo->m_fMarkDisplayTime, 0.0f);
    for (int f = 0; f < 30 * 20; ++f) {
        Advance(1.0f / 30);
        m_pInfo->FrameUpdate();
    }
    EXPECT_EQ(m_pInfo->m_fMarkCurrent, 1.0f) << "no time limit: stays until hidden";
    m_pInfo->ShowExclamationMark(false, 0, false);
    EXPECT_EQ(m_pInfo->m_fMarkCurrent, 0.0f);
    g_pGameData = old;
}

TEST_F(HudDisplays, FadesRunOnTheFrameClockAndNeverOutBeforeTwoSeconds)
{
    struct Case {
        float displayTime;
        float outAfter;  // seconds after which it starts to fade out
    } cases[] = {{3.0f, 3.0f}, {1.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayTime);
        m_pInfo->SetText("hint", c.displayTime);
        float faded = -1.0f;
        for (int f = 1; f <= 30 * 5 && faded < 0; ++f) {
            Advance(1.0f / 30);
            m_pInfo->FrameUpdate();
            if (f > 10 && m_pInfo->m_fCurrentVisibility < 1.0f)
                faded = float(f) / 30.0f;
        }
        EXPECT_NEAR(faded, c.outAfter, 0.05f);
        for (int f = 0; f < 30; ++f) {
            Advance(1.0f / 30);
            m_pInfo->FrameUpdate();
        }
        EXPECT_EQ(m_pInfo->m_fCurrentVisibility, 0.0f);
        EXPECT_FALSE(m_pInfo->m_bShow);
    }
    // A frame of no time steps once and returns (as a loop it would never end).
    m_pInfo->SetText("still", 0);
    m_pSys->m_fDeltaFrameTime = 0.0f;
    m_pInfo->FrameUpdate();
    EXPECT_EQ(m_pInfo->m_fCurrentVisibility, 0.0f);
    Advance(1.0f / 30);
    m_pInfo->FrameUpdate();
    EXPECT_GT(m_pInfo->m_fCurrentVisibility, 0.0f);

    // An empty hint on screen fades the current one out.
    m_pInfo->AddHint("Hello", 0, false, 6, true, nullptr);
    EXPECT_TRUE(m_pInfo->m_bShow);
    EXPECT_STREQ(m_pInfo->m_sTotalString.c_str(), "Hello");
    m_pInfo->AddHint("", 0, false, 6, true, nullptr);
    EXPECT_TRUE(m_pInfo->m_bFadingOut);
    EXPECT_EQ(m_pInfo->m_fTargetVisibility, 0.0f);
}

TEST_F(HudDisplays, BulletsAreFormattedOnlyWhenTheyChange)
{
    m_pWeapon->UpdateWeaponBullets(6, 21);
    m_pWeapon->UpdateWeaponBullets(6, 21);
    EXPECT_EQ(m_pWeapon->m_nBulletFormats, 1);
    EXPECT_TRUE(m_pWeapon->m_bShowBulletInfo);
    m_pWeapon->UpdateWeaponBullets(5, 21);
    EXPECT_EQ(m_pWeapon->m_nBulletFormats, 2);
    m_pWeapon->ClearWeapon();
    EXPECT_FALSE(m_pWeapon->m_bShowWeapon);
    EXPECT_FALSE(m_pWeapon->m_bShowBulletInfo);
    EXPECT_TRUE(m_pWeapon->m_bFadingOut);
}

TEST_F(HudDisplays, SavedBlocksRoundTripAndLoadsAreBounded)
{
    m_pInfo->AddInfo("first", 10, false);
    Advance(0.5f);
    m_pInfo->AddHint("second", 10, true, 4, false, nullptr);
    m_pInfo->SetText("on screen", 3);
    m_pInfo->m_sTotalString = "total";
    const std::string info = Save(*m_pInfo);
    m_pWeapon->UpdateWeaponBullets(6, 21);
    m_pWeapon->m_bShowWeapon = true;
    m_pWeapon->m_fBulletVisibility = 0.5f;
    const std::string weapon = Save(*m_pWeapon);

    ZInfoDisplay* info2 = static_cast<ZInfoDisplay*>(m_pRoot->AddEvent("InfoDisplay"));
    ZWeaponDisplay* weapon2 = static_cast<ZWeaponDisplay*>(m_pRoot->AddEvent("WeaponDisplay"));
    Load(*info2, info);
    Load(*weapon2, weapon);
    EXPECT_EQ(Save(*info2), info);
    EXPECT_EQ(Save(*weapon2), weapon);
    ASSERT_EQ(info2->Count(), 2);
    EXPECT_STREQ(info2->Entry(0).m_szText, "second");
    EXPECT_EQ(info2->Entry(0).m_iActiveOsdElement, 4);
    EXPECT_TRUE(weapon2->m_bShowWeapon);

    // A block that declares forty infos but holds thirty stops short: the load is not taken
    // over, and the display keeps the two it had.
    for (int i = 0; i < 40; ++i) {
        Advance(0.05f);
        m_pInfo->AddInfo(("n" + std::to_string(i)).c_str(), 10, false);
    }
    std::string many = Save(*m_pInfo);
    const std::string size30 = std::string("\x1e\x00\x00\x00", 4);
    const size_t at = many.find(size30);
    ASSERT_NE(at, std::string::npos);
    many.replace(at, 4, std::string("\x28\x00\x00\x00", 4));
    Load(*info2, many);
    EXPECT_EQ(info2->Count(), 2);
    ZEventBase::Delete(info2);
    ZEventBase::Delete(weapon2);
}

// Where the weapon display puts its frame, name and ammunition, with and without the PC layout
// and the bullet info, and where the info display puts its two marks.
TEST_F(HudDisplays, TheDisplaysPlaceTheirPartsAsTheLayoutSays)
{
    const float pos[3] = {300.0f, 349.0f, 0.0f};
    const struct {
        bool m_bPc, m_bBullets;
        float m_fOffset;
        float m_afFrame[2], m_afName[2], m_afBullets[2];
    } kWeapon[] = {
        {true, true, 0.0f, {284, 347}, {408, 406}, {462, 333}},
        {false, true, 0.0f, {264, 347}, {375, 406}, {422, 313}},
        {true, true, 10.0f, {284, 347}, {398, 406}, {462, 333}},
        {true, false, 0.0f, {284, 347}, {462, 406}, {0, 0}},
        {false, false, 0.0f, {264, 347}, {422, 406}, {0, 0}},
    };
    for (const auto& row : kWeapon) {
        m_pWeapon->m_bShowBulletInfo = row.m_bBullets;
        m_pWeapon->m_fNameOffset = row.m_fOffset;
        const SWeaponDisplayPlaces at = m_pWeapon->Places(pos, row.m_bPc);
        SCOPED_TRACE(testing::Message() << "pc " << row.m_bPc << " bullets " << row.m_bBullets << " offset " << row.m_fOffset);
        EXPECT_EQ(at.m_afFrame[0], row.m_afFrame[0]);
        EXPECT_EQ(at.m_afFrame[1], row.m_afFrame[1]);
        EXPECT_EQ(at.m_afName[0], row.m_afName[0]);
        EXPECT_EQ(at.m_afName[1], row.m_afName[1]);
        EXPECT_EQ(at.m_afBullets[0], row.m_afBullets[0]);
        EXPECT_EQ(at.m_afBullets[1], row.m_afBullets[1]);
    }

    const float info[3] = {239.0f, 25.0f, 0.0f};
    const struct {
        float m_fMark, m_fTick;
        bool m_bCompassHidden;
        float m_afMark[2], m_afTick[2];
    } kMarks[] = {
        {1.0f, 0.0f, false, {239, 50}, {0, 0}},     // the exclamation mark alone
        {0.0f, 0.5f, false, {0, 0}, {239, 50}},     // the tick-off mark alone
        {1.0f, 1.0f, false, {224, 50}, {254, 50}},  // both: 15 to either side
        {1.0f, 0.0f, true, {206, 18}, {0, 0}},      // no compass: the mark moves up and left
        {0.0f, 0.0f, false, {0, 0}, {0, 0}},
    };
    for (const auto& row : kMarks) {
        m_pInfo->m_fMarkCurrent = row.m_fMark;
        m_pInfo->m_fTickCurrent = row.m_fTick;
        const SInfoMarkPlaces at = m_pInfo->MarkPlaces(info, row.m_bCompassHidden);
        SCOPED_TRACE(testing::Message() << "mark " << row.m_fMark << " tick " << row.m_fTick);
        EXPECT_EQ(at.m_bMark, row.m_fMark > 0.0f);
        EXPECT_EQ(at.m_bTick, row.m_fTick > 0.0f);
        EXPECT_EQ(at.m_afMark[0], row.m_afMark[0]);
        EXPECT_EQ(at.m_afMark[1], row.m_afMark[1]);
        EXPECT_EQ(at.m_afTick[0], row.m_afTick[0]);
        EXPECT_EQ(at.m_afTick[1], row.m_afTick[1]);
    }
}

// The items in the player's hands: a weapon's picture and name, putting away a weapon clears them
// and hides the crosshair, putting away a picked-up item that is no weapon only forgets it; a
// picture-in-picture attempt shows the exclamation mark, except in the first level with
// pc_tuning on.
TEST_F(HudDisplays, ItemsInHandAndThePictureInPictureMark)
{
    ZTK3GameData data;
    ZGameData* old = g_pGameData;
    g_pGameData = &data;
    ZOSD osd;
    osd.m_rWeaponDisplay.m_rRef = m_pRoot->GetRef();
    osd.m_rInfoDisplay.m_rRef = m_pRoot->GetRef();
    ASSERT_EQ(osd.GetWeaponDisplay(), m_pWeapon);
    osd.ActionGetItem(11);  // a large pistol picture
    EXPECT_EQ(osd.m_iItemPicture, 2);
    EXPECT_EQ(osd.m_vItemPicturePos[1], 30.0f + osd.m_fHudH - 99.0f);
    EXPECT_TRUE(m_pWeapon->m_bShowWeapon);
    osd.ActionGetItem(2);
    EXPECT_EQ(osd.m_vItemPicturePos[1], 32.0f + osd.m_fHudH - 99.0f);
    osd.SetCrosshair(1);
    osd.m_bLastPickupNotWeapon = true;
    osd.ActionPutItem(nullptr);
    EXPECT_FALSE(osd.m_bLastPickupNotWeapon);
    EXPECT_EQ(osd.m_iItemPicture, 2) << "only the picked-up item is forgotten";
    osd.ActionPutItem(nullptr);
    EXPECT_EQ(osd.m_iItemPicture, ZOSD::kNoItemPicture);
    EXPECT_FALSE(osd.m_bCrosshairShown);
    EXPECT_FALSE(m_pWeapon->m_bShowWeapon);

    data.m_iCurrentLevel = 0;
    const bool tuning = Settings()->m_bPcTuning;
    Settings()->m_bPcTuning = true;
    osd.PIPTriedToStartUp(0);
    EXPECT_EQ(m_pInfo->m_fMarkTarget, 0.0f) << "the first level with pc_tuning: no mark";
    Settings()->m_bPcTuning = false;
    osd.PIPTriedToStartUp(0);
    EXPECT_EQ(m_pInfo->m_fMarkTarget, 1.0f);
    EXPECT_EQ(m_pInfo->m_fMarkDisplayTime, 10.0f);
    Settings()->m_bPcTuning = tuning;
    g_pGameData = old;
}

// A queued tutorial hint keeps the sound id of its tutorial text: the key under m00/Tutorials, or
// the pad's variant ("_PS2", no keyboard prompts here) when the key itself has no text.
TEST_F(HudDisplays, SyringesShowTheUsesTheLevelControlHasLeft)
{
    ZTK3GameData data;
    ZGameData* old = g_pGameData;
    g_pGameData = &data;
    ZOSD osd;
    osd.m_rWeaponDisplay.m_rRef = m_pRoot->GetRef();
    ASSERT_EQ(ZOSD::Instance(), &osd);
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    data.m_pLevelControl = nullptr;  // it registers itself; the first steps run without one

    // Without a level control a syringe turns the bullet lines on and leaves their text.
    m_pWeapon->SetCurrentItem(CC_Syringe_Poison_01, false);
    EXPECT_TRUE(m_pWeapon->m_bShowBulletInfo);
    EXPECT_EQ(m_pWeapon->m_nBulletFormats, 0);

    data.m_pLevelControl = &level;
    m_pWeapon->UpdateWeaponBullets(6, 21);
    // Kind, uses before, whether it may be used, uses left after one use (-1: not counted).
    struct SCase {
        int kind;
        int before;
        bool usable;
        int after;
    };
    const SCase cases[] = {
        {CC_Syringe_Anastetic_01, 2, true, 1}, {CC_Syringe_HeartAttack_01, 1, true, 0},
        {CC_Syringe_Poison_01, 0, false, 0},   {CC_Syringe_Laxative_01, 0, true, -1},
        {CC_Syringe_HeartAttack_01_199, 0, true, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.after >= 0)
            level.m_aiSyringesLeft[c.kind == CC_Syringe_Anastetic_01 ? 0 : c.kind == CC_Syringe_Poison_01 ? 2 : 1] = c.before;
        EXPECT_EQ(level.CanTeskerUseSyringe(c.kind), c.usable);
        level.OnTeskerUseSyringe(c.kind);
        EXPECT_EQ(level.GetSyringeUsed(c.kind), c.after < 0 ? 0 : c.after);
        EXPECT_EQ(m_pWeapon->m_iRounds, c.after < 0 ? 0 : c.after);
        EXPECT_EQ(m_pWeapon->m_iClips, 0);
    }

    // Taking a syringe in hand shows its uses left; a pistol shows no bullet lines from here.
    level.m_aiSyringesLeft[0] = 2;
    m_pWeapon->UpdateWeaponBullets(7, 3);
    m_pWeapon->SetCurrentItem(CC_Syringe_Anastetic_01, false);
    EXPECT_TRUE(m_pWeapon->m_bShowBulletInfo);
    EXPECT_EQ(m_pWeapon->m_iRounds, 2);
    EXPECT_EQ(m_pWeapon->m_iClips, 0);
    const int formats = m_pWeapon->m_nBulletFormats;
    m_pWeapon->SetCurrentItem(CC_Syringe_Anastetic_01, false);
    EXPECT_EQ(m_pWeapon->m_nBulletFormats, formats) << "the same count is not formatted again";
    m_pWeapon->SetCurrentItem(Custom_Pistol, false);
    EXPECT_FALSE(m_pWeapon->m_bShowBulletInfo);

    // Infinite ammunition: every syringe may be used and shows 999.
    g_bInfiniteAmmo = true;
    level.m_aiSyringesLeft[2] = 0;
    EXPECT_TRUE(level.CanTeskerUseSyringe(CC_Syringe_Poison_01));
    EXPECT_EQ(level.GetSyringeUsed(CC_Syringe_Laxative_01), 999);
    level.OnTeskerUseSyringe(CC_Syringe_Poison_01);
    EXPECT_EQ(m_pWeapon->m_iRounds, 999);
    EXPECT_EQ(level.m_aiSyringesLeft[2], 0);
    g_bInfiniteAmmo = false;
    data.m_pLevelControl = nullptr;
    g_pGameData = old;
}

TEST_F(HudDisplays, TutorialHintsKeepTheirTextsSoundIds)
{
    kvntest::TempDir dir;
    const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                               "open(sys.argv[2], 'wb').write(scenekit.loc_node({'m00': {'Tutorials': {"
                               "'T1': {'text': 'Crouch', 'sound': 7}, 'T2': {'sound': 5}, "
                               "'T2_PS2': {'text': 'Press X', 'sound': 9}, 'T2_PC': {'text': 'Press C', 'sound': 11}}}}))";
    const kvntest::SProcessResult r =
        kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), dir / "t.loc"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(dir / "t.loc", &data));
    ResourceCollection texts;
    ASSERT_TRUE(texts.SetTable(data.data(), uint32_t(data.size())));
    ResourceCollection* old = g_pEngineData->m_pResources;
    g_pEngineData->m_pResources = &texts;
    const struct {
        const char* m_szKey;
        int32_t m_iSound;
    } kCases[] = {{"T1", 7}, {"T2", 9}, {"T3", 0}, {nullptr, 0}};
    for (const auto& c : kCases) {
        m_pSys->m_SystemTime.secs += 1024;  // newest first
        m_pInfo->AddHint(c.m_szKey ? c.m_szKey : "plain", 10.0f, true, 6, false, c.m_szKey);
        EXPECT_EQ(m_pInfo->Entry(0).m_iSoundId, c.m_iSound) << (c.m_szKey ? c.m_szKey : "no key");
    }
    g_pEngineData->m_pResources = old;
}

// The start steps: the weapon display's name and bullet lines right-aligned, its frame opaque
// and shown; the display's subtitle lines aligned 17, and the render's edit cursor off.
TEST_F(HudDisplays, TheStartStepsAlignTheLinesAndShowTheFrame)
{
    auto line = [&](const char* name) {
        auto* made = static_cast<ZLINEOBJ*>(m_pRoot->CreateGeom(name, ZLINEOBJ::kClass, false));
        EXPECT_NE(made, nullptr) << name;
        if (made)
            made->SetAlignment(0x11);
        return made;
    };
    ZLINEOBJ* lines[4] = {line("Name"), line("NameOutline"), line("Bullets"), line("BulletsOutline")};
    auto* frame = static_cast<ZWINOBJ*>(m_pRoot->CreateGeom("Frame", ZWINOBJ::kClass, false));
    ASSERT_TRUE(lines[0] && lines[1] && lines[2] && lines[3] && frame);
    frame->SetAlpha(10);
    frame->m_nFlags = uint8_t(frame->m_nFlags | 8u);
    m_pWeapon->m_rText = ZGEOMREF(lines[0]->GetRef());
    m_pWeapon->m_rTextOutline = ZGEOMREF(lines[1]->GetRef());
    m_pWeapon->m_rBulletText = ZGEOMREF(lines[2]->GetRef());
    m_pWeapon->m_rBulletOutline = ZGEOMREF(lines[3]->GetRef());
    m_pWeapon->m_rFrame = ZGEOMREF(frame->GetRef());
    m_pWeapon->Init2();
    for (ZLINEOBJ* l : lines)
        EXPECT_EQ(l->GetAlignment(), 2) << l->GetName();
    EXPECT_EQ(frame->m_nAlpha, 254);
    EXPECT_EQ(frame->m_nFlags & 8u, 0u);
    // Marked changed: the name and bullet lines and the frame, whatever the argument.
    for (ZLINEOBJ* l : lines)
        l->m_nFlags = uint8_t(l->m_nFlags & ~1u);
    frame->m_nFlags = uint8_t(frame->m_nFlags & ~1u);
    m_pWeapon->SetModified(false);
    for (ZLINEOBJ* l : lines)
        EXPECT_EQ(l->m_nFlags & 1u, 1u) << l->GetName();
    EXPECT_EQ(frame->m_nFlags & 1u, 1u) << "the frame";

    ZRender* before = m_pSys->m_pRenderList;
    kvntest::TestRender render;
    render.Attach();
    render.SetEditCursor(1);
    ZLINEOBJ* subtitle[2] = {line("Subtitle"), line("SubtitleOutline")};
    ASSERT_TRUE(subtitle[0] && subtitle[1]);
    for (ZLINEOBJ* l : subtitle)
        l->SetAlignment(2);
    auto* osd = static_cast<ZOSD*>(m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
    ASSERT_NE(osd, nullptr);
    osd->m_rSubtitle = ZGEOMREF(subtitle[0]->GetRef());
    osd->m_rSubtitleOutline = ZGEOMREF(subtitle[1]->GetRef());
    osd->ClassInit2();
    for (ZLINEOBJ* l : subtitle) {
        EXPECT_EQ(l->GetAlignment(), 17) << l->GetName();
        EXPECT_EQ(l->m_iLineSpacing, -5);
    }
    EXPECT_FALSE(render.GetEditCursor());
    m_pSys->m_pRenderList = before;
}

// A block that stops short leaves the display as it was and says so in one line: an info list of
// five cut after its second entry keeps the three it held, a weapon display cut after its show
// time keeps its shown state and times.
TEST_F(HudDisplays, ACutSaveBlockLeavesTheDisplayAsItWas)
{
    struct SLines {
        SLines()
        {
            SDL_GetLogOutputFunction(&m_pOld, &m_pOldData);
            SDL_SetLogOutputFunction(
                [](void* self, int, SDL_LogPriority, const char* text) {
                    static_cast<SLines*>(self)->m_Lines.push_back(text);
                },
                this);
        }
        ~SLines() { SDL_SetLogOutputFunction(m_pOld, m_pOldData); }
        // The display's own lines (the stream says what it found in a line of its own).
        int Count(const char* prefix) const
        {
            int n = 0;
            for (const std::string& line : m_Lines)
                n += line.rfind(prefix, 0) == 0;
            return n;
        }
        std::vector<std::string> m_Lines;
        SDL_LogOutputFunction m_pOld = nullptr;
        void* m_pOldData = nullptr;
    };
    for (const char* text : {"e1", "e2", "e3", "e4", "e5"}) {
        Advance(0.1f);
        m_pInfo->AddInfo(text, 10, false);
    }
    const std::string five = Save(*m_pInfo);
    const size_t cut = five.rfind("e3");  // the third entry's text: two entries came whole
    ASSERT_NE(cut, std::string::npos);
    auto* held = static_cast<ZInfoDisplay*>(m_pRoot->AddEvent("InfoDisplay"));
    ASSERT_NE(held, nullptr);
    for (const char* text : {"h1", "h2", "h3"}) {
        Advance(0.1f);
        held->AddInfo(text, 10, false);
    }
    const float shown = held->m_fCurrentVisibility;
    {
        SLines lines;
        Load(*held, five.substr(0, cut));
        EXPECT_EQ(lines.Count("info display:"), 1);
    }
    ASSERT_EQ(held->Count(), 3);
    EXPECT_STREQ(held->Entry(0).m_szText, "h3");
    EXPECT_STREQ(held->Entry(2).m_szText, "h1");
    EXPECT_EQ(held->m_fCurrentVisibility, shown);
    {
        SLines lines;
        Load(*held, five);
        EXPECT_TRUE(lines.m_Lines.empty()) << "the whole block loads";
    }
    EXPECT_EQ(held->Count(), 5);
    ZEventBase::Delete(held);

    m_pWeapon->m_bShow = true;
    const float showTime = 1234.5f;  // a value to find in the block
    m_pWeapon->m_fShowTime = showTime;
    m_pWeapon->m_fTargetVisibility = 1.0f;
    const std::string weapon = Save(*m_pWeapon);
    size_t after = weapon.find(std::string(reinterpret_cast<const char*>(&showTime), sizeof showTime));
    ASSERT_NE(after, std::string::npos);
    after += sizeof showTime;
    m_pWeapon->m_bShow = false;
    m_pWeapon->m_fShowTime = 7.0f;
    m_pWeapon->m_fTargetVisibility = 0.5f;
    {
        SLines lines;
        Load(*m_pWeapon, weapon.substr(0, after));
        EXPECT_EQ(lines.Count("weapon display:"), 1);
    }
    EXPECT_FALSE(m_pWeapon->m_bShow);
    EXPECT_EQ(m_pWeapon->m_fShowTime, 7.0f);
    EXPECT_EQ(m_pWeapon->m_fTargetVisibility, 0.5f);
}

// The marks fade on their own: the end of the exclamation mark's fade-out does not put the
// hint text's pending text up again (it would blink back from nothing).
TEST_F(HudDisplays, AMarksFadeLeavesTheHintTextAlone)
{
    ZGEOM* front = m_pRoot->CreateGeom("HintText", ZLINEOBJ::kClass, false);
    ZGEOM* outline = m_pRoot->CreateGeom("HintOutline", ZLINEOBJ::kClass, false);
    ASSERT_TRUE(front && outline);
    m_pInfo->m_rText = ZGEOMREF(front->GetRef());
    m_pInfo->m_rTextOutline = ZGEOMREF(outline->GetRef());
    m_pInfo->Init2();
    m_pInfo->AddHint("A", 0, false, 6, false, nullptr);
    for (int f = 0; f < 30; ++f) {
        Advance(1.0f / 30);
        m_pInfo->FrameUpdate();
    }
    m_pInfo->AddHint("B", 0, false, 6, false, nullptr);
    auto* line = static_cast<ZLINEOBJ*>(front);
    auto showing = [&] { return line->GetText() && std::string(line->GetText()) == "B"; };
    for (int f = 0; f < 30 * 8 && !(showing() && m_pInfo->m_fCurrentVisibility == 1.0f); ++f) {
        Advance(1.0f / 30);
        m_pInfo->FrameUpdate();
    }
    ASSERT_TRUE(showing());
    ASSERT_STREQ(m_pInfo->m_szTargetText.c_str(), "") << "B came as the pending text, shown once";
    ASSERT_EQ(m_pInfo->m_fCurrentVisibility, 1.0f);
    m_pInfo->ShowExclamationMark(true, 3, false);
    float lowest = 1.0f;
    for (int f = 0; f < 30 * 8; ++f) {
        Advance(1.0f / 30);
        m_pInfo->FrameUpdate();
        lowest = std::min(lowest, m_pInfo->m_fCurrentVisibility);
    }
    EXPECT_GT(lowest, 0.0f);
    EXPECT_EQ(m_pInfo->m_fMarkCurrent, 0.0f) << "the mark faded out";
}

// A timed text that came through ChangeText is shown once: after its display time it fades out
// and stays out, and the display's update ends. An empty hint fades the shown one out: drawn
// (the hint-shown flag kept) while its visibility falls, no longer once it is out.
TEST_F(HudDisplays, AChangedTextIsShownOnceAndAnEmptyHintFadesOut)
{
    ZGEOM* front = m_pRoot->CreateGeom("HintText", ZLINEOBJ::kClass, false);
    ZGEOM* outline = m_pRoot->CreateGeom("HintOutline", ZLINEOBJ::kClass, false);
    ASSERT_TRUE(front && outline);
    m_pInfo->m_rText = ZGEOMREF(front->GetRef());
    m_pInfo->m_rTextOutline = ZGEOMREF(outline->GetRef());
    m_pInfo->Init2();
    auto* line = static_cast<ZLINEOBJ*>(front);
    auto text = [&] { return std::string(line->GetText() ? line->GetText() : ""); };
    auto frames = [&](int n) {
        for (int f = 0; f < n; ++f) {
            Advance(1.0f / 30);
            m_pInfo->FrameUpdate();
        }
    };
    m_pInfo->AddHint("A", 0, false, 6, false, nullptr);
    frames(30);
    ASSERT_EQ(text(), "A");
    // B for 3 s: it fades in after A has faded out, fades out itself, and does not come back.
    m_pInfo->AddHint("B", 3.0f, false, 6, false, nullptr);
    bool shownB = false;
    float lastSeen = -1.0f;
    for (int f = 1; f <= 30 * 15; ++f) {
        frames(1);
        if (text() == "B" && m_pInfo->m_fCurrentVisibility > 0.0f) {
            shownB = true;
            lastSeen = float(f) / 30.0f;
        }
    }
    EXPECT_TRUE(shownB);
    EXPECT_LT(lastSeen, 8.0f) << "B came back after its fade";
    EXPECT_EQ(m_pInfo->m_fCurrentVisibility, 0.0f);
    EXPECT_FALSE(m_pInfo->m_bShow);
    EXPECT_FALSE(m_pInfo->m_bUpdating) << "nothing left to show";

    m_pInfo->AddHint("C", 0, false, 6, false, nullptr);
    frames(30);
    ASSERT_EQ(m_pInfo->m_fCurrentVisibility, 1.0f);
    m_pInfo->AddHint("", 0, false, 6, true, nullptr);
    EXPECT_TRUE(m_pInfo->m_bHintShown) << "hidden at once";
    frames(3);
    EXPECT_TRUE(m_pInfo->m_bHintShown);
    EXPECT_GT(m_pInfo->m_fCurrentVisibility, 0.0f);
    EXPECT_LT(m_pInfo->m_fCurrentVisibility, 1.0f) << "fading";
    frames(30);
    EXPECT_EQ(m_pInfo->m_fCurrentVisibility, 0.0f);
    EXPECT_FALSE(m_pInfo->m_bShow);
    EXPECT_FALSE(m_pInfo->m_bHintShown) << "out once faded";
}

}  // namespace
