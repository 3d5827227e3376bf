// The mission level-control natives through their adapters: a row of one mission's class in
// another mission's level control answers 0; the globe's lid; the three collision-check slots;
// the karaoke clock before the karaoke; a move while one runs; the timed subtitle's text.
#include "game/natives/holevelcontrol.h"
#include "game/natives/m04levelcontrol.h"
#include "game/natives/m11levelcontrol.h"
#include "game/natives/m12levelcontrol.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/campaign/tk3levelcontrolm12.h"
#include "game/gui/hud/osd.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes every hint line the display is given.
class SHintOsd : public ZOSD {
public:
    // Notes the arguments and then calls the base class, so the display still handles the hint as
    // usual. A null text is noted as an empty line, because a std::string can't be built from a
    // null pointer.
    void AddHint(const char* text, bool queued, bool unused, int element, bool sound, const char* key) override
    {
        m_Hints.push_back(text ? text : "");
        m_bTimed = queued;
        m_iElement = element;
        m_bSound = sound;
        ZOSD::AddHint(text, queued, unused, element, sound, key);
    }
    std::vector<std::string> m_Hints;
    // Starts as true, the opposite of what the subtitle test expects, so a false there can only
    // come from a hint that was really given. The two members below start at 0 and false for the
    // same reason.
    bool m_bTimed = true;
    int m_iElement = 0;
    bool m_bSound = false;
};

using LevelMissionNatives = kvntest::TK3ActorTest;

TEST_F(LevelMissionNatives, M04RowsAnswerOnlyInTheirMissionAndTheLidOpensWhileOpening)
{
    EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Isglobeopen(), 0) << "no level control";
    {
        // This level control ends with the block, so the M04 one created afterwards can become the
        // game's current level control.
        kvntest::STestLevelControl<ZTK3LevelControlM11> other("LevelControlM11");
        ASSERT_TRUE(other);
        EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Istkastesker(), 0) << "another mission";
        EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Isglobeopen(), 0);
    }
    kvntest::STestLevelControl<ZTK3LevelControlM04> levelHolder("LevelControlM04");
    ASSERT_TRUE(levelHolder);
    ZTK3LevelControlM04& level = *levelHolder;
    ASSERT_EQ(m_Game.GetLevelControl(), &level);
    // The lid counts as open from the moment it starts to open and as shut from the moment it
    // starts to close, so of the two moving states only eOpening gives 1.
    const struct {
        ZTK3LevelControlM04::EGlobeLidState lid;
        int open;
    } lids[] = {{ZTK3LevelControlM04::eClosed, 0}, {ZTK3LevelControlM04::eOpened, 1},
                {ZTK3LevelControlM04::eOpening, 1}, {ZTK3LevelControlM04::eClosing, 0}};
    for (const auto& l : lids) {
        level.eGlobeLidState = l.lid;
        EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Isglobeopen(), l.open) << int(l.lid);
    }
    // Two disguise bits are set at once, and each row must answer for its own bit alone: patient
    // and therapist give 1, tesker and warden 0. The talk flag sits in a separate field and is
    // read by its own row.
    level.m_cDisguiseFlags = ZTK3LevelControlM04::kTKasPatient | ZTK3LevelControlM04::kTKasTherapist;
    level.m_cTalkFlags = ZTK3LevelControlM04::kTKTalkedToAgent;
    EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Istkastesker(), 0);
    EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Istkaspatient(), 1);
    EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Istkastherapist(), 1);
    EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Istkaswarden(), 0);
    EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Didtktalktoagent(), 1);
    // The other missions' rows in this one.
    EXPECT_EQ(ScriptAdapter_M12Levelcontrol__Sihighnoonactive(), 0);
    EXPECT_FLOAT_EQ(ScriptAdapter_M11Levelcontrol__Karoketimeplayed(), 0.0f);
}

TEST_F(LevelMissionNatives, M11HasThreeCollisionCheckSlotsAndNoKaraokeTimeBeforeTheKaraoke)
{
    kvntest::STestLevelControl<ZTK3LevelControlM11> levelHolder("LevelControlM11");
    ASSERT_TRUE(levelHolder);
    ZTK3LevelControlM11& level = *levelHolder;
    ZTK3Actor* angel = Actor<ZTK3Actor>("angel");
    ASSERT_NE(angel, nullptr);
    const uint32_t actor = uint32_t(angel->GetRef());
    // Four items for three slots, so that the last one added finds no room.
    std::vector<uint32_t> items;
    for (const char* name : {"i1", "i2", "i3", "i4"})
        items.push_back(uint32_t(Object(m_pRoot, name)->GetRef()));
    // Both calls before the loop must be refused and leave slot 0 empty, or the slot numbers
    // checked further down would be shifted.
    ScriptAdapter_M11Levelcontrol__Additemforcolicheck(items[0], actor, 0.0f);
    EXPECT_EQ(level.m_apColiItems[0].m_rRef, 0u) << "radius 0";
    ScriptAdapter_M11Levelcontrol__Additemforcolicheck(items[0], uint32_t(Object(m_pRoot, "notactor")->GetRef()), 1.0f);
    EXPECT_EQ(level.m_apColiItems[0].m_rRef, 0u) << "not a game actor";
    // The first three items take slots 0 to 2 with radii 10, 11 and 12. The fourth, with radius
    // 13, is dropped and must not push out an earlier one, which the next loop checks.
    for (int i = 0; i < 4; ++i)
        ScriptAdapter_M11Levelcontrol__Additemforcolicheck(items[i], actor, 10.0f + float(i));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(level.m_apColiItems[i].m_rRef, items[i]);
        EXPECT_EQ(level.m_apColiActors[i], angel);
        EXPECT_FLOAT_EQ(level.m_afColiRadius[i], 10.0f + float(i));
    }
    // Freeing the middle slot shows that slots are reused in place. The fourth item, dropped
    // before, now lands in slot 1, between two that are still taken.
    ScriptAdapter_M11Levelcontrol__Removeitemforcolicheck(items[1]);
    EXPECT_EQ(level.m_apColiItems[1].m_rRef, 0u);
    ScriptAdapter_M11Levelcontrol__Additemforcolicheck(items[3], actor, 5.0f);
    EXPECT_EQ(level.m_apColiItems[1].m_rRef, items[3]) << "the freed slot";

    // The check switches only for the arranger or the angel.
    ScriptAdapter_M11Levelcontrol__Activatecoliforactor(actor);
    EXPECT_FALSE(level.m_bAngelColiActive);
    // The actor was already in the collision slots when the activation above was ignored. Naming
    // it the angel is the only change before the same call takes effect.
    ScriptAdapter_M11Levelcontrol__Setangel(actor);
    ScriptAdapter_M11Levelcontrol__Activatecoliforactor(actor);
    EXPECT_TRUE(level.m_bAngelColiActive);
    ScriptAdapter_M11Levelcontrol__Deactivatecoliforactor(actor);
    EXPECT_FALSE(level.m_bAngelColiActive);

    EXPECT_FLOAT_EQ(ScriptAdapter_M11Levelcontrol__Karoketimeplayed(), 0.0f) << "before the karaoke";
    // The frame clock counts 1024 ticks to the second, while the start time is kept in seconds,
    // hence the division. Stepping 2048 ticks on from that start gives 2048 / 1024 = 2 seconds
    // played.
    level.m_fKaraokeStartTime = float(m_pSys->m_FrameTime.secs) / 1024.0f;
    Step(2048);
    EXPECT_FLOAT_EQ(ScriptAdapter_M11Levelcontrol__Karoketimeplayed(), 2.0f);
}

TEST_F(LevelMissionNatives, M12IgnoresAMoveWhileOneRunsAndASuitcaseRaisesTheMove)
{
    kvntest::STestLevelControl<ZTK3LevelControlM12> levelHolder("LevelControlM12");
    ASSERT_TRUE(levelHolder);
    ZTK3LevelControlM12& level = *levelHolder;
    kvntest::STestGeom* box = Object(m_pRoot, "crate");
    // Made in the same way as the crate and different from it in name. It is expected to get a
    // move height of 4 where the crate gets 0.
    kvntest::STestGeom* suitcase = Object(m_pRoot, "Big_SuitCase_01");
    kvntest::STestGeom* from = Object(m_pRoot, "from");
    kvntest::STestGeom* to = Object(m_pRoot, "to");
    const float a[3] = {1.0f, 0.0f, 0.0f}, b[3] = {0.0f, 0.0f, 9.0f};
    from->SetPos(a);
    to->SetPos(b);
    // The arguments after the object are start, destination, duration and delay. The target takes
    // the destination's position, so its z is 9, and the start time is the present time in seconds
    // plus the delay of 0.5.
    ScriptAdapter_M12Levelcontrol__Moveobject(uint32_t(box->GetRef()), uint32_t(from->GetRef()), uint32_t(to->GetRef()), 3.0f, 0.5f);
    EXPECT_FALSE(level.MoveObjectReady());
    EXPECT_EQ(level.m_rMoveObject.m_rRef, box->GetRef());
    EXPECT_FLOAT_EQ(level.m_vMoveTarget[2], 9.0f);
    EXPECT_FLOAT_EQ(level.m_fMoveDuration, 3.0f);
    EXPECT_FLOAT_EQ(level.m_fMoveStartTime, float(m_pSys->m_FrameTime.secs) / 1024.0f + 0.5f);
    // Nothing of a refused call may be stored: the object is still the crate, and the height is
    // still 0 instead of the suitcase's 4.
    ScriptAdapter_M12Levelcontrol__Moveobject(uint32_t(suitcase->GetRef()), uint32_t(to->GetRef()), uint32_t(from->GetRef()), 1.0f, 0.0f);
    EXPECT_EQ(level.m_rMoveObject.m_rRef, box->GetRef()) << "a move runs";
    EXPECT_FLOAT_EQ(level.m_fMoveHeight, 0.0f);
    // A move counts as running while this ref is set. Clearing it by hand stands for the end of
    // the move, and the very same call is then accepted.
    level.m_rMoveObject = 0;
    ScriptAdapter_M12Levelcontrol__Moveobject(uint32_t(suitcase->GetRef()), uint32_t(to->GetRef()), uint32_t(from->GetRef()), 1.0f, 0.0f);
    EXPECT_EQ(level.m_rMoveObject.m_rRef, suitcase->GetRef());
    EXPECT_FLOAT_EQ(level.m_fMoveHeight, 4.0f);

    ScriptAdapter_M12Levelcontrol__Sionhighnoon();
    // Set directly on the level, because this test is about how the row reads the flag and not
    // about how it comes to be set.
    level.m_bHighNoonSilenced = true;
    EXPECT_EQ(ScriptAdapter_M12Levelcontrol__Sihighnoonactive(), 1);
    EXPECT_EQ(ScriptAdapter_M12Levelcontrol__Sihighnoonsilenced(), 1);
    // The test does not clear the silenced flag itself; ending high noon is enough to make the row
    // answer 0.
    ScriptAdapter_M12Levelcontrol__Siafterhighnoon();
    EXPECT_EQ(ScriptAdapter_M12Levelcontrol__Sihighnoonsilenced(), 0) << "only while high noon is active";
}

TEST_F(LevelMissionNatives, TheHappySubtitleShowsItsSecondsWithTwoDecimals)
{
    // The fixture's display is replaced by the recording one. m_pOsd has to be set to the new
    // object, or the fixture would be left with a pointer to the deleted one.
    delete m_pOsd;
    auto* osd = new SHintOsd();
    m_pOsd = osd;
    // The row joins text, number and unit into one line and always writes two decimals, so 12.5
    // becomes "12.50".
    ScriptAdapter_Holevelcontrol__Showhappysubtitle("Time", 12.5f);
    ASSERT_EQ(osd->m_Hints.size(), 1u) << "needs no level control";
    EXPECT_EQ(osd->m_Hints[0], "Time 12.50 seconds");
    EXPECT_FALSE(osd->m_bTimed);
    EXPECT_EQ(osd->m_iElement, 6);
    EXPECT_TRUE(osd->m_bSound);
    // With no level control in this test, the other row of the class answers 0.
    EXPECT_EQ(ScriptAdapter_Holevelcontrol__Hideoutcheckitem(0), 0);
}

TEST_F(LevelMissionNatives, TheBombHintGivesTheDisplayItsTextKey)
{
    kvntest::STestLevelControl<ZTK3LevelControlM12> level("LevelControlM12");
    ASSERT_TRUE(level);
    ZOSD* osd = ZOSD::Instance();
    ASSERT_NE(osd, nullptr);
    // The display may already hold lines, so the test compares with the count before the call and
    // not with a fixed number.
    const int before = osd->m_nInfos;
    ScriptAdapter_M12Levelcontrol__Displaybombhint();
    EXPECT_EQ(osd->m_nInfos, before + 1);
    EXPECT_STREQ(osd->LastInfo(), "M12/Info/AlbinoDisarmBomb") << "the display looks the text up itself";
}

}  // namespace
