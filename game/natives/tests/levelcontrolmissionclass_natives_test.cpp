// A mission's level-control rows act only on their own mission's class: inside another mission's
// level control whose own members, read as the asked class's, would say "open", "talked", every
// disguise and "high noon", the rows answer 0; the hideout's item check leaves an item alone
// inside M04 and hides it in the hideout.
#include "engine/scene/basegeom.h"
#include "game/natives/holevelcontrol.h"
#include "game/natives/m04levelcontrol.h"
#include "game/natives/m12levelcontrol.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrolhideout.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/campaign/tk3levelcontrolm12.h"
#include "game/player/items/tk3item.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using LevelMissionClassNatives = kvntest::TK3ActorTest;

// Where a member of `object` lies from the object's start.
template <class T, class M>
std::ptrdiff_t MissionClassOffset(const T& object, const M& member)
{
    return reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&object);
}

TEST_F(LevelMissionClassNatives, RowsOfOneMissionAnswerZeroInAnotherMissionsLevelControl)
{
    std::ptrdiff_t lidAt = 0, talkAt = 0, disguiseAt = 0, highNoonAt = 0;
    {
        kvntest::STestLevelControl<ZTK3LevelControlM04> m04("LevelControlM04");
        ASSERT_TRUE(m04);
        lidAt = MissionClassOffset(*m04, m04->eGlobeLidState);
        talkAt = MissionClassOffset(*m04, m04->m_cTalkFlags);
        disguiseAt = MissionClassOffset(*m04, m04->m_cDisguiseFlags);
    }
    {
        kvntest::STestLevelControl<ZTK3LevelControlM12> m12("LevelControlM12");
        ASSERT_TRUE(m12);
        highNoonAt = MissionClassOffset(*m12, m12->m_bHighNoon);
    }
    kvntest::STestLevelControl<ZTK3LevelControlM11> other("LevelControlM11");
    ASSERT_TRUE(other);
    ASSERT_EQ(m_Game.GetLevelControl(), other.get());
    // M11's own members cover where M04 keeps its lid and flags and M12 its high-noon flag: those
    // bytes of M11's are set as the other classes' "open", "talked", every disguise and "on",
    // and given back after.
    const std::ptrdiff_t ownAt = std::ptrdiff_t(sizeof(ZTK3LevelControl));
    const std::ptrdiff_t ownEnd = std::ptrdiff_t(sizeof(ZTK3LevelControlM11));
    ASSERT_TRUE(lidAt >= ownAt && disguiseAt < ownEnd && highNoonAt >= ownAt && highNoonAt < ownEnd);
    unsigned char* const bytes = reinterpret_cast<unsigned char*>(other.get());
    unsigned char kept[sizeof(ZTK3LevelControlM11)];
    std::memcpy(kept, bytes, sizeof kept);
    const int32_t opened = ZTK3LevelControlM04::eOpened;
    std::memcpy(bytes + lidAt, &opened, sizeof opened);
    bytes[talkAt] = ZTK3LevelControlM04::kTKTalkedToAgent;
    bytes[disguiseAt] = 0x3F;
    bytes[highNoonAt] |= 1;

    EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Isglobeopen(), 0);
    EXPECT_EQ(ScriptAdapter_M04Levelcontrol__Didtktalktoagent(), 0);
    int (*const disguises[])() = {ScriptAdapter_M04Levelcontrol__Istkastesker,   ScriptAdapter_M04Levelcontrol__Istkasbodyguard,
                                  ScriptAdapter_M04Levelcontrol__Istkaspatient,  ScriptAdapter_M04Levelcontrol__Istkasguard,
                                  ScriptAdapter_M04Levelcontrol__Istkaswarden,   ScriptAdapter_M04Levelcontrol__Istkastherapist};
    for (int (*row)() : disguises)
        EXPECT_EQ(row(), 0);
    EXPECT_EQ(ScriptAdapter_M12Levelcontrol__Sihighnoonactive(), 0);
    std::memcpy(bytes + ownAt, kept + ownAt, std::size_t(ownEnd - ownAt));
}

TEST_F(LevelMissionClassNatives, TheHideoutItemCheckActsOnlyInTheHideout)
{
    auto* item = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("gun", ZTK3Item::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(item, nullptr);
    const uint32_t ref = uint32_t(item->GetRef());
    auto hidden = [item] { return (item->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0; };
    ASSERT_FALSE(hidden());
    {
        kvntest::STestLevelControl<ZTK3LevelControlM04> m04("LevelControlM04");
        ASSERT_TRUE(m04);
        EXPECT_EQ(ScriptAdapter_Holevelcontrol__Hideoutcheckitem(ref), 0);
        EXPECT_FALSE(hidden()) << "another mission leaves the item alone";
    }
    kvntest::STestLevelControl<ZTK3LevelControlHideout> hideout("LevelControlHideout");
    ASSERT_TRUE(hideout);
    EXPECT_EQ(ScriptAdapter_Holevelcontrol__Hideoutcheckitem(ref), 0) << "not an available item";
    EXPECT_TRUE(hidden()) << "the hideout hides an item the player does not have";
}

}  // namespace
