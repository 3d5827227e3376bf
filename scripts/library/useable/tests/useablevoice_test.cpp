// The uses that make the user speak or act on the room: Playoneliner's chance on one draw, its
// volume range (as unsigned), its lines compacted in order and its random draw (never the last
// line; none set says nothing), the character's own speech with its turn, stand and waits;
// Lightswitch's message, from the point, only when the switch is not as wanted.
#include "scripts/library/useable/tests/useabletestsupport.h"

#include "scripts/library/human/humanmsgrecords.h"
#include "script/scriptmsgids.h"

#include <cstdio>
#include <cstring>

namespace {

using kvntest::SUsePropBlock;
using kvntest::UseableBench;

SUsePropBlock OneLiner(const char* l1, const char* l2, const char* l3, bool random, int32_t volume, int32_t chance,
                       bool interrupt = false, bool character = false)
{
    return SUsePropBlock().Text(l1).Text(l2).Text(l3).Text("").Bool(random).Bool(interrupt).Bool(character).Int(volume).Int(chance);
}

KVN_BEHAVE_NOTE(VoiceTurn, 3)

// The user's own PlaySpeechLine: the line noted, sound 66 back.
inline float VoiceNoteSpeechLine(_ScriptState* ctx)
{
    KVN_BEGIN(SHmLineArgs, 0);
    kvntest::BehaveNoteLine(std::string("speech ") + (self->m_Locals.m_pName ? self->m_Locals.m_pName : "-"));
    self->m_Locals.m_hResult = 66;
    KVN_RETURN();
    KVN_END();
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

// What a use does around its lines, as the speech-playing answers go: the user waits out its
// current speech before each line unless the point interrupts; with the character's own speech
// it turns to the point first, says the line through its PlaySpeechLine (whose sound takes the
// volume) and waits the line out before the next; two lines or the character's speech start the
// relaxed stand, one plain line does not.
TEST_F(UseableVoice, OneLinerTurnsStandsAndWaitsAsItsFlagsSay)
{
    struct SRow {
        const char* m_pSecond;
        bool m_bInterrupt;
        bool m_bCharacter;
        std::vector<uint64_t> m_aSpeaking;
        std::vector<std::string> m_aWant;  // T turn, S stand, 1/0 a speech check's answer, A/B a line said
    };
    const SRow rows[] = {
        {"", false, false, {1, 0}, {"1", "0", "A"}},
        {"", true, false, {1}, {"A"}},
        {"/Speech/B", false, false, {0}, {"S", "0", "A", "0", "B"}},
        {"", false, true, {1, 0, 1, 0}, {"T", "S", "1", "0", "A", "1", "0"}},
        {"/Speech/B", true, true, {1, 0, 0}, {"T", "S", "A", "1", "0", "B", "0"}},
    };
    Replace(Hm().m_apFunctions[kUseHumanTurnSlot], &BehaveNote_VoiceTurn);
    Replace(&Hm().m_PlaySpeechLine, &VoiceNoteSpeechLine);
    m_pWorld->Float("Engine__Random", 0.0f);
    const std::string g = std::to_string(Root(m_pGuard)->m_rGeom);
    int n = 0;
    for (const SRow& r : rows) {
        ZScriptC* point = NewPoint(kUsePlayoneliner, OneLiner("/Speech/A", r.m_pSecond, "", false, 50, 100, r.m_bInterrupt, r.m_bCharacter),
                                   ("Voice" + std::to_string(n++)).c_str());
        m_pWorld->Words("Ztk3Actor__Isspeechplaying", r.m_aSpeaking);
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(WalkAndUse(m_pGuard, point, true, nullptr, 40)) << n - 1;
        const std::string p = std::to_string(PointGeom(point));
        const std::string sound = r.m_bCharacter ? "66" : "55";
        std::vector<std::string> want;
        for (const std::string& w : r.m_aWant) {
            if (w == "T")
                want.push_back("VoiceTurn 0 1092616192 " + p);
            else if (w == "S")
                want.push_back("Zlink__Playanimsegment(" + g + ", " + std::to_string(Bf().m_Statics.m_nAnimStandRelaxed) + ", 5");
            else if (w == "0" || w == "1")
                want.push_back("Ztk3Actor__Isspeechplaying(" + g + ") -> " + w);
            else {
                const std::string line = "/Speech/" + w;
                want.push_back(r.m_bCharacter ? "speech " + line : "Ztk3Actor__Playlocaleresourceasspeech(" + g + ", \"" + line + "\") -> 55");
                want.push_back("Audio__Setvolume(" + sound + ", 50");
            }
        }
        const std::vector<std::string> got = Rows({"VoiceTurn", "Zlink__Playanimsegment", "Ztk3Actor__Isspeechplaying", "speech",
                                                   "Ztk3Actor__Playlocaleresourceasspeech", "Audio__Setvolume"});
        ASSERT_EQ(got.size(), want.size()) << "row " << n - 1 << " " << ::testing::PrintToString(got);
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(got[i].rfind(want[i], 0), 0u) << "row " << n - 1 << ": " << got[i] << " is not " << want[i];
    }
}

// A base-function character (no human: a rat or a dog on a path through the point) has no
// speech of its own: a point that wants the character's speech says nothing through it, and
// still turns it, stands it and frees the point.
TEST_F(UseableVoice, OneLinerWithTheCharactersSpeechSaysNothingThroughAUserWithoutSpeech)
{
    Replace(&Hm().m_PlaySpeechLine, &VoiceNoteSpeechLine);
    Bf().m_State11.m_State.m_pRun = KvLib::BasefuncDriverRun();
    ZScriptC* rat = NewHuman("Rat", "alllevels_basefunc");
    ASSERT_EQ(Root(rat)->m_pClass, &Bf().m_Class);
    ZScriptC* point = NewPoint(kUsePlayoneliner, OneLiner("/Speech/A", "/Speech/B", "", false, 50, 100, false, true), "Mute");
    m_pWorld->Float("Engine__Random", 0.0f);
    m_pWorld->m_Trace.clear();
    Drive(rat, Bf().m_apFunctions[BfF22::kIndex], SBfF22Frame{{PointGeom(point), 0, nullptr, 0, 0}, {}});
    if (!kvntest::g_BfDriver.m_bDone)
        rat->Command(kScriptMsg_pathfinished, nullptr);
    for (int n = 0; n < 20 && !kvntest::g_BfDriver.m_bDone; ++n)
        rat->SchedUpdate();
    ASSERT_TRUE(kvntest::g_BfDriver.m_bDone);
    EXPECT_TRUE(m_pWorld->Lines("speech").empty());
    EXPECT_TRUE(m_pWorld->Lines("Audio__Setvolume(").empty());
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playanimsegment(" + std::to_string(Root(rat)->m_rGeom)).size(), 1u) << "the relaxed stand";
    EXPECT_EQ(PointCalls("Zusepoint__Unlock", point), 1);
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
        m_pWorld->m_bTraceSenders = true;
        ASSERT_TRUE(WalkAndUse(m_pGuard, point, true, nullptr));
        m_pWorld->m_bTraceSenders = false;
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
        std::snprintf(want, sizeof want, "send SendCommand 2138 to %u from %u #%08x", static_cast<unsigned>(Root(m_pGuard)->m_rGeom & 0xFFFFu),
                      static_cast<unsigned>(PointGeom(point) & 0xFFFFu), static_cast<unsigned>(ScriptPayloadHash(&m, sizeof m)));
        EXPECT_EQ(sent[0], want);
    }
}

}  // namespace
