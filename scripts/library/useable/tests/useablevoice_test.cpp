// The uses that make the user speak or act on the room: Playoneliner's chance on one draw, its
// volume range (as unsigned), its lines compacted in order and its random draw (never the last
// line; none set says nothing); Lightswitch's message only when the switch is not as wanted.
#include "scripts/library/useable/tests/useabletestsupport.h"

#include "scripts/library/human/humanmsgrecords.h"
#include "script/scriptmsgids.h"

#include <cstdio>
#include <cstring>

namespace {

using kvntest::SUsePropBlock;
using kvntest::UseableBench;

SUsePropBlock OneLiner(const char* l1, const char* l2, const char* l3, bool random, int32_t volume, int32_t chance)
{
    return SUsePropBlock().Text(l1).Text(l2).Text(l3).Text("").Bool(random).Bool(false).Bool(false).Int(volume).Int(chance);
}

class UseableVoice : public UseableBench {
protected:
    void SetUp() override
    {
        UseableBench::SetUp();
        kvntest::g_BfDriver = {};
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        m_pWorld->Word("Ztk3Actor__Isspeechplaying", 0);
        m_pWorld->Word("Ztk3Actor__Playlocaleresourceasspeech", 55);
        m_pWorld->Word("Audio__Setvolume", 0);
        m_pGuard = NewDrivenGuard();
    }
    // One use, arriving at once; the lines said, in order.
    std::vector<std::string> Said(ZScriptC* point)
    {
        m_pWorld->m_Trace.clear();
        EXPECT_TRUE(WalkAndUse(m_pGuard, point, true, nullptr, 12));
        EXPECT_EQ(PointCalls("Zusepoint__Unlock", point), 1) << "the use frees its point";
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->Lines("Ztk3Actor__Playlocaleresourceasspeech(")) {
            const size_t q = l.find('"');
            out.push_back(l.substr(q + 1, l.find('"', q + 1) - q - 1));
        }
        return out;
    }
    ZScriptC* m_pGuard = nullptr;
};

TEST_F(UseableVoice, OneLinerChanceIsOneDrawTimesOneHundredAgainstTheChance)
{
    struct SRow {
        int32_t m_iChance;
        float m_fDraw;
        bool m_bSaid;
    };
    const SRow rows[] = {{0, 0.0f, true}, {0, 0.001f, false}, {100, 0.9999f, true}, {50, 0.5f, true}, {50, 0.51f, false},
                         {-1, 0.0f, false}};
    int n = 0;
    for (const SRow& r : rows) {
        ZScriptC* point = NewPoint(kUsePlayoneliner, OneLiner("/Speech/A", "", "", false, 200, r.m_iChance),
                                   ("Line" + std::to_string(n++)).c_str());
        m_pWorld->Float("Engine__Random", r.m_fDraw);
        EXPECT_EQ(Said(point).size(), r.m_bSaid ? 1u : 0u) << r.m_iChance << " " << r.m_fDraw;
    }
}

TEST_F(UseableVoice, OneLinerSetsOnlyVolumesFromZeroToOneHundredOnASound)
{
    struct SRow {
        int32_t m_iVolume;
        uint64_t m_lSound;
        bool m_bSet;
    };
    const SRow rows[] = {{0, 55, true}, {100, 55, true}, {101, 55, false}, {-1, 55, false}, {50, 0, false}};
    int n = 0;
    for (const SRow& r : rows) {
        ZScriptC* point = NewPoint(kUsePlayoneliner, OneLiner("/Speech/A", "", "", false, r.m_iVolume, 100),
                                   ("Vol" + std::to_string(n++)).c_str());
        m_pWorld->Word("Ztk3Actor__Playlocaleresourceasspeech", r.m_lSound);
        m_pWorld->Float("Engine__Random", 0.5f);
        ASSERT_EQ(Said(point).size(), 1u) << r.m_iVolume;
        const std::vector<std::string> set = m_pWorld->Lines("Audio__Setvolume(");
        ASSERT_EQ(set.size(), r.m_bSet ? 1u : 0u) << r.m_iVolume;
        if (r.m_bSet)
            EXPECT_EQ(set[0].rfind("Audio__Setvolume(55, " + std::to_string(r.m_iVolume), 0), 0u) << set[0];
    }
}

TEST_F(UseableVoice, OneLinerSaysTheSetLinesInOrderAndItsRandomDrawNeverReachesTheLast)
{
    // line1 and line3 set: both said, in order, and compacted into the first two slots.
    ZScriptC* gap = NewPoint(kUsePlayoneliner, OneLiner("/Speech/A", "", "/Speech/C", false, 50, 100), "Gap");
    m_pWorld->Float("Engine__Random", 0.0f);
    EXPECT_EQ(Said(gap), (std::vector<std::string>{"/Speech/A", "/Speech/C"}));
    EXPECT_STREQ(PointVars<SUsePlayonelinerVars>(gap)->m_apAvailableLines[1], "/Speech/C");
    EXPECT_EQ(PointVars<SUsePlayonelinerVars>(gap)->m_apAvailableLines[2], nullptr);

    // Random among three: one draw of Randomrange(0, count - 1), whose upper end the native never
    // reaches (the last line is never said); the index drawn is the line said.
    ZScriptC* pick = NewPoint(kUsePlayoneliner, OneLiner("/Speech/A", "/Speech/B", "/Speech/C", true, 50, 100), "Pick");
    m_pWorld->Float("Engine__Random", 0.0f);
    for (const auto& [index, line] : {std::pair<uint64_t, const char*>{0, "/Speech/A"}, {1, "/Speech/B"}}) {
        m_pWorld->Word("Engine__Randomrange", index);
        EXPECT_EQ(Said(pick), (std::vector<std::string>{line})) << index;
        const std::vector<std::string> drawn = m_pWorld->Lines("Engine__Randomrange(");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].rfind("Engine__Randomrange(0, 2)", 0), 0u) << drawn[0];
    }

    // Random with no line set: nothing said, nothing drawn for an index.
    ZScriptC* none = NewPoint(kUsePlayoneliner, OneLiner("", "", "", true, 50, 100), "None");
    EXPECT_TRUE(Said(none).empty());
    EXPECT_TRUE(m_pWorld->Lines("Engine__Randomrange(").empty());
}

TEST_F(UseableVoice, LightswitchTellsTheUserOnlyWhenTheSwitchIsNotAsWanted)
{
    struct SRow {
        bool m_bWantOn;
        uint64_t m_lSwitch;
        uint64_t m_lState;
        bool m_bSent;
    };
    const SRow rows[] = {{true, 600, 0, true}, {false, 600, 1, true}, {true, 600, 1, false}, {false, 600, 0, false},
                         {true, 0, 0, false}};
    int n = 0;
    for (const SRow& r : rows) {
        ZScriptC* point = NewPoint(kUseLightswitch, SUsePropBlock().Bool(r.m_bWantOn), ("Switch" + std::to_string(n++)).c_str());
        m_pWorld->Word("Ztk3Actor__Findlightswitch", r.m_lSwitch);
        m_pWorld->Word("Ztk3Actor__Getlightswitchstate", r.m_lState);
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(WalkAndUse(m_pGuard, point, true, nullptr));
        EXPECT_EQ(PointCalls("Zusepoint__Unlock", point), 1);
        EXPECT_EQ(*Root(point)->m_pInstanceVars & kLightReserved, 0u);
        const std::vector<std::string> sent = m_pWorld->Lines("send SendCommand 2138");
        ASSERT_EQ(sent.size(), r.m_bSent ? 1u : 0u) << n;
        if (!r.m_bSent)
            continue;
        SHmLightMsg m;
        std::memset(&m, 0, sizeof m);
        m.m_rSwitch = static_cast<uint32_t>(r.m_lSwitch);
        m.m_nState = r.m_bWantOn ? 1 : 0;
        char want[96];
        std::snprintf(want, sizeof want, "send SendCommand 2138 to %u #%08x", static_cast<unsigned>(Root(m_pGuard)->m_rGeom & 0xFFFFu),
                      static_cast<unsigned>(ScriptPayloadHash(&m, sizeof m)));
        EXPECT_EQ(sent[0], want);
    }
}

}  // namespace
