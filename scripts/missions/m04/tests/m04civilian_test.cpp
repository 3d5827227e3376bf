// The M04 civilian's four switches: all 16 combinations, each read as a byte of which bit 0
// counts, land in civilianSwitches (bits 3, 1, 2, 0) and at the start set or clear the converter's
// flag-word bits 9, 2, 1 and the civilian's flag bit 2, whatever the library's own start left
// there; every other bit is the library civilian's. Then the library's idle state drives him.
#include "scripts/missions/m04/m04module.h"

#include "scripts/library/civilian/civilian.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "tests/support/missionbench.h"

#include <cstring>
#include <vector>

namespace {

class M04Civilian : public kvntest::MissionBench {
protected:
    M04Civilian() : MissionBench("M04.ps2") {}
    static std::vector<uint8_t> BaseProps()
    {
        const _SCRIPTCREATOR& c = M04::Library().m_Civilian.m_Class;
        size_t n = 0;
        while ((c.m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(c.m_pProperties, n)), 0);
    }
};

TEST_F(M04Civilian, TheFourSwitchesDecideTheirFlagsInEveryCombination)
{
    const std::vector<uint8_t> base = BaseProps();
    ZScriptC* plain = NewScript("Plain", "alllevels_civilian", base, 3);
    ASSERT_NE(plain->m_pInfo, nullptr);
    const uint32_t libraryFlags = PcVars(Root(plain))->m_lPerceptionFlags;
    const uint8_t libraryCivilian = CvVars(Root(plain))->m_nCivilianFlags;
    // The library's civilian start sets bit 9: a switch left false clears it.
    ASSERT_NE(libraryFlags & kPcIgnoreZones, 0u);
    const uint32_t mine = kPcIgnoreZones | kPcDeaf | kPcBlind;
    for (int combo = 0; combo < 16; ++combo) {
        SCOPED_TRACE(combo);
        // ignoresTrespassing, warnsTrespassers, isDeaf, ignoresSight; a set switch is 1 or 3, a clear
        // one 0 or 2 (bit 0 alone counts).
        const bool on[4] = {(combo & 8) != 0, (combo & 4) != 0, (combo & 2) != 0, (combo & 1) != 0};
        std::vector<uint8_t> props = base;
        for (int i = 0; i < 4; ++i)
            props.push_back(static_cast<uint8_t>((on[i] ? 1 : 0) | ((combo + i) % 2 ? 2 : 0)));
        ZScriptC* civilian = NewScript(("Civilian" + std::to_string(combo)).c_str(), "m04_m04_civilian", props, 3);
        ASSERT_NE(civilian->m_pInfo, nullptr);
        _ScriptState* root = Root(civilian);
        const auto* v = reinterpret_cast<const M04::SCivilianVars*>(root->m_pInstanceVars);
        const uint32_t want = (on[0] ? M04::kSwitchIgnoresTrespassing : 0u) | (on[1] ? M04::kSwitchWarnsTrespassers : 0u) |
                              (on[2] ? M04::kSwitchIsDeaf : 0u) | (on[3] ? M04::kSwitchIgnoresSight : 0u);
        EXPECT_EQ(v->m_lCivilianSwitches, want);
        const uint32_t flags = PcVars(root)->m_lPerceptionFlags;
        EXPECT_EQ((flags & kPcIgnoreZones) != 0, on[0]);
        EXPECT_EQ((flags & kPcDeaf) != 0, on[2]);
        EXPECT_EQ((flags & kPcBlind) != 0, on[3]);
        EXPECT_EQ(flags & ~mine, libraryFlags & ~mine);
        const uint8_t cv = v->m_Civilian.m_nCivilianFlags;
        EXPECT_EQ((cv & kCvWarnsTrespassers) != 0, on[1]);
        EXPECT_EQ(cv & ~kCvWarnsTrespassers, libraryCivilian & ~kCvWarnsTrespassers);
        // Past the start: the library civilian's states.
        EXPECT_NE(Current(civilian), M04::g_Civilian.m_Class.m_pRootState);
        EXPECT_EQ(root->m_ppFunctions, M04::Library().m_Civilian.m_Root.m_ppFunctions);
    }
}

}  // namespace
