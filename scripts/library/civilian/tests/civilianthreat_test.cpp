// A civilian under threat: the threatening reaction's attack-or-flee choice, the speech of
// suspicious, threatening and trespassing behaviour, one pointing gesture every 2 s among all
// civilians, the poster check's raise by notoriety and its look put back even when it is cut
// short, and the trespass warning's three warnings, its reset for a new suit and its token.
#include "scripts/library/civilian/tests/civiliantestsupport.h"

#include "tests/support/testsupport.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using kvntest::CivilianBench;

class CivilianThreat : public CivilianBench {
protected:
    // The first of the fleeing and attacking entries of `c` since `from` ("" none).
    std::string ThreatEnd(ZScriptC* c, size_t from) const
    {
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            for (const char* s : {"FleeFromThreatState", "AttackTargetState"}) {
                if (m_pWorld->m_Trace[i] == G(c) + " enter " + s)
                    return s;
            }
        }
        return "";
    }
    static uint32_t& BaseFlags(ZScriptC* c) { return BfVars(Root(c))->m_lBaseFlags; }
};

struct SThreatCase {
    const char* m_pWhat;
    bool m_bArmed, m_bDrawn;
    float m_fDraw;
    uint32_t m_lKind;
    bool m_bPlayer;
    const char* m_pEnd;
    uint32_t m_lStoredKind;  // the stored kind after the choice
    bool m_bFightTarget;
};

TEST_F(CivilianThreat, AnArmedCivilianAttacksWhenLuckyAndAnyoneElseFlees)
{
    const std::vector<SThreatCase> cases = {
        {"unarmed, sees the player", false, false, 0.0f, SeenTesker, true, "FleeFromThreatState", SeenKnownSuspect, true},
        {"unarmed, hears the player", false, false, 0.0f, HeardShot, true, "FleeFromThreatState", HeardShot, false},
        {"unarmed, sees someone else", false, false, 0.0f, SeenTesker, false, "FleeFromThreatState", SeenTesker, false},
        {"armed, draw below the chance", true, false, 0.05f, SeenTesker, true, "AttackTargetState", SeenTesker, true},
        {"armed, draw above the default chance, below this one", true, false, 0.2f, SeenTesker, true, "AttackTargetState",
         SeenTesker, true},
        {"armed, draw at the chance", true, false, 0.35f, SeenTesker, true, "FleeFromThreatState", SeenKnownSuspect, true},
        {"armed, hurt, weapon drawn", true, true, 0.9f, Damaged, true, "AttackTargetState", Damaged, true},
        {"armed, hurt, holstered", true, false, 0.9f, Damaged, true, "FleeFromThreatState", Damaged, false},
        {"armed and drawn, someone else", true, true, 0.0f, SeenTesker, false, "FleeFromThreatState", SeenTesker, false},
    };
    int n = 0;
    for (const SThreatCase& k : cases) {
        ZScriptC* c = NewCivilian(("T" + std::to_string(n++)).c_str());
        // The difficulty record's chance (read at the first start), not its default of 0.1.
        PerceptionconverterInUse()->m_Statics.m_DifficultySettings.CivilianAttackTKPercentage = 0.35f;
        if (k.m_bArmed)
            BaseFlags(c) |= kBfHasWeaponSettings;
        if (k.m_bDrawn)
            BfVars(Root(c))->m_lHumanFlags |= kHmWeaponPulled;
        m_pWorld->Float("Engine__Random", k.m_fDraw);
        const size_t from = m_pWorld->m_Trace.size();
        React(c, Rec(k.m_lKind, Threatening, k.m_bPlayer ? m_rTesker : 77u, ReasonViolence, 6));
        Frames(c, 2);
        EXPECT_EQ(ThreatEnd(c, from), k.m_pEnd) << k.m_pWhat;
        EXPECT_EQ(Stored(c).m_lKind, k.m_lStoredKind) << k.m_pWhat;
        EXPECT_EQ(Rows({"Fightcontroller__Updatetargetinfo"}, from).empty(), !k.m_bFightTarget) << k.m_pWhat;
        // Violence is spoken with the threat's audio event, sounds warn at their level first.
        const std::vector<std::string> speech = Rows({"Ztk3Actor__Playactorspeech"}, from);
        const std::string violence = "Ztk3Actor__Playactorspeech(" + G(c) + ", 27, 20)";
        const auto at = std::find(speech.begin(), speech.end(), violence);
        ASSERT_NE(at, speech.end()) << k.m_pWhat;
        EXPECT_EQ(std::vector<std::string>(speech.begin(), at),
                  PerceptionIsSound(k.m_lKind) ? std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + G(c) + ", 8, 0)"}
                                               : std::vector<std::string>{})
            << k.m_pWhat;
    }
}

TEST_F(CivilianThreat, TheSpeechTables)
{
    Note(&Cv().m_aSlots[CvReactToIntrusion::kIndex - kCvFirstOwnSlot], "intrusion", 0.0f);
    // reason -> "type, event" of the suspicious and the threatening speech ("" none).
    const std::map<uint32_t, std::pair<std::string, std::string>> table = {
        {ReasonLockpicking, {"20, 19", ""}},   {ReasonSneakingClose, {"21, 19", ""}},
        {ReasonSuspiciousMovement, {"22, 0", ""}}, {ReasonRecognised, {"59, 0", "60, 20"}},
        {ReasonViolence, {"", "27, 20"}},      {ReasonChangingClothes, {"", "28, 20"}},
        {ReasonDraggingBody, {"", "29, 20"}},  {ReasonDraggingFemaleBody, {"", "30, 20"}},
        {ReasonWeaponSeen, {"", "31, 20"}},    {ReasonSpecialWeaponSeen, {"", "38, 20"}},
    };
    ZScriptC* c = NewCivilian();
    for (uint32_t reason = 0; reason <= 24; ++reason) {
        Stored(c).m_lReason = reason;
        auto it = table.find(reason);
        const std::string none;
        const std::string& suspicious = it == table.end() ? none : it->second.first;
        const std::string& threatening = it == table.end() ? none : it->second.second;
        size_t from = m_pWorld->m_Trace.size();
        SHmAnyArgs any{};
        PcCallSlot<CvSpeakSuspiciousTeskerBehavior>(Root(c), any);
        std::vector<std::string> said = Rows({"Ztk3Actor__Playactorspeech"}, from);
        EXPECT_EQ(said, suspicious.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + G(c) + ", " +
                                                                      suspicious + ")"})
            << reason;
        from = m_pWorld->m_Trace.size();
        PcCallSlot<CvSpeakThreateningTeskerBehavior>(Root(c), any);
        said = Rows({"Ztk3Actor__Playactorspeech"}, from);
        EXPECT_EQ(said, threatening.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + G(c) + ", " +
                                                                       threatening + ")"})
            << reason;
        EXPECT_EQ(Rows({"intrusion"}, from).size(), reason == ReasonIntruding ? 1u : 0u) << reason;
    }
    // The trespass warnings count down from 37; a fourth says nothing.
    for (uint32_t w = 0; w <= 4; ++w) {
        const size_t from = m_pWorld->m_Trace.size();
        SCvWarningArgs a{w};
        PcCallSlot<CvSpeakTrespassWarning>(Root(c), a);
        const std::vector<std::string> said = Rows({"Ztk3Actor__Playactorspeech"}, from);
        if (w <= 2)
            EXPECT_EQ(said, std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + G(c) + ", " +
                                                     std::to_string(37 - w) + ", 0)"});
        else
            EXPECT_TRUE(said.empty()) << w;
    }
}

// Two civilians recognising the player in the same frame: one points, both turn; 2 s later
// another may point again.
TEST_F(CivilianThreat, OnePointingGestureEveryTwoSecondsAmongAllCivilians)
{
    const std::string point = "ub " + Id(static_cast<int16_t>(AnimId("/AI/Point_Direction"))) + " 0";
    ZScriptC* first = NewCivilian("First");
    ZScriptC* second = NewCivilian("Second");
    const size_t from = m_pWorld->m_Trace.size();
    for (ZScriptC* c : {first, second})
        React(c, Rec(SeenTesker, Threatening, m_rTesker, ReasonRecognised));
    for (int i = 0; i < 3; ++i) {
        m_fNow += 0.1f;
        first->SchedUpdate();
        second->SchedUpdate();
    }
    EXPECT_EQ(Rows({point}, from).size(), 1u);
    for (ZScriptC* c : {first, second}) {
        // The reaction's turn and the notoriety's turn, both before the flight.
        EXPECT_EQ(Rows({"Zgeom__Getangletoobject(" + G(c) + ", " + std::to_string(m_rTesker) + ")"}, from).size(), 2u)
            << G(c);
        EXPECT_EQ(ThreatEnd(c, from), "FleeFromThreatState");
    }
    m_fNow += 2.0f;
    ZScriptC* third = NewCivilian("Third");
    const size_t later = m_pWorld->m_Trace.size();
    React(third, Rec(SeenTesker, Threatening, m_rTesker, ReasonRecognised));
    Frames(third, 3);
    EXPECT_EQ(Rows({point}, later).size(), 1u);
}

TEST_F(CivilianThreat, APosterRaisesByNotoriety)
{
    ZScriptC* c = NewCivilian();
    m_pWorld->Lcg("Engine__Random", 166);
    m_pWorld->m_bTrace = false;
    for (const auto& [notoriety, rate] : std::vector<std::pair<int32_t, double>>{{59, 0.5}, {60, 0.75}, {100, 0.75}, {0, 0.5}}) {
        PerceptionconverterInUse()->m_Statics.m_iNotoriety = notoriety;
        constexpr int kDraws = 10000;
        int raised = 0;
        for (int i = 0; i < kDraws; ++i)
            raised += Alllevels_Civilian_PosterRaises(Root(c));
        EXPECT_NEAR(raised / double(kDraws), rate, 0.015) << notoriety;
    }
    m_pWorld->m_bTrace = true;
}

// The door state's threat response to a recognised player: the poster check runs to the poster
// and raises the level to threatening; cut short, its look is put back all the same.
TEST_F(CivilianThreat, ThePosterCheckRaisesAndPutsItsLookBackHoweverItEnds)
{
    m_pWorld->Function("Silevelcontrol__Getclosestposter", [](ScriptCall* call) {
        *reinterpret_cast<uint32_t*>(call->m_aWords[1]) = 900;
        reinterpret_cast<float*>(call->m_aWords[2])[0] = 321.0f;
    });
    m_pWorld->Word("Zactor__Getlookat", 5);
    m_pWorld->Word("Silevelcontrol__Getnotoriety", 60);
    m_pWorld->Float("Engine__Random", 0.7f);
    ZScriptC* c = NewCivilian();
    size_t from = m_pWorld->m_Trace.size();
    React(c, Rec(SeenTesker, Suspicious, m_rTesker, ReasonRecognised));
    Frames(c, 4);
    EXPECT_FALSE(Rows({"runto " + std::to_string(__builtin_bit_cast(uint32_t, 321.0f))}, from).empty());
    EXPECT_FALSE(Rows({"Ztk3Actor__Playactorspeech(" + G(c) + ", 59, 0)"}, from).empty());
    EXPECT_FALSE(Rows({G(c) + " enter ThreatReactionState"}, from).empty()) << "0.7 raises from notoriety 60";
    EXPECT_FALSE(Rows({"Zactor__Lookat(" + G(c) + ", 0)"}, from).empty());

    // Below 60 the same draw keeps the level; the check goes idle and puts its look back.
    m_pWorld->Word("Silevelcontrol__Getnotoriety", 59);
    ZScriptC* calm = NewCivilian("Calm");
    from = m_pWorld->m_Trace.size();
    React(calm, Rec(SeenTesker, Suspicious, m_rTesker, ReasonRecognised));
    Frames(calm, 4);
    EXPECT_TRUE(Rows({G(calm) + " enter ThreatReactionState"}, from).empty());
    EXPECT_EQ(Current(calm), CvSt(kCv_WalkToSuitcasePlaceState));
    EXPECT_EQ(Rows({"Zactor__Lookat(" + G(calm) + ", 0)"}, from).size(), 1u);

    // Cut short on its run to the poster by a dangerous perception.
    kvntest::g_CvNotes.m_Seconds["runto"] = 5.0f;
    ZScriptC* cut = NewCivilian("Cut");
    React(cut, Rec(SeenTesker, Suspicious, m_rTesker, ReasonRecognised));
    Frames(cut, 1);
    from = m_pWorld->m_Trace.size();
    React(cut, Rec(SeenTesker, Dangerous, 77));
    Frames(cut, 2);
    EXPECT_EQ(Rows({"Zactor__Lookat(" + G(cut) + ", 0)"}, from).size(), 1u);
}

}  // namespace
