// The M12 high-noon controllers on the bench clock: the west-wing bomb's sequence on its ticks
// (0, 3,072 and 3,584) with its unset targets skipped and a second activation starting it over;
// the storm's strike rates and mean pauses at levels 1 and 10 over 10^4 visits, its thunder heard
// outside at the flash and inside flat, its level held at 127 and an empty flash list waiting a
// second a pass; the sprinklers' deactivations; the basement camera's five seconds and a restart
// that ends the first camera.
#include "scripts/missions/m12/m12module.h"

#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/missions/m12/tests/m12bench.h"

#include <cmath>
#include <cstdint>
#include <map>

namespace {

using VS = std::vector<std::string>;
constexpr float kTick = 1.0f / 1024.0f;

class M12HighNoon : public kvntest::M12Bench {
protected:
    void SetUp() override
    {
        M12Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M12::g_Wwbomb.m_Idle, "BombIdleState");
        m_pWorld->NameState(&M12::g_Wwbomb.m_DetonateBomb, "DetonateBombState");
        m_pWorld->NameState(&M12::g_Thunder.m_Idle, "ThunderIdleState");
        m_pWorld->NameState(&M12::g_Thunder.m_StrikeLightning, "StrikeLightningState");
        m_pWorld->NameState(&M12::g_Sprinkler.m_Idle, "SprinklerIdleState");
        m_pWorld->NameState(&M12::g_BasementCamera.m_Idle, "CameraIdleState");
        m_pWorld->NameState(&M12::g_BasementCamera.m_SuitcaseCamera, "SuitcaseCameraState");
        m_pWorld->Function("Audio__Playsound3D", [this](ScriptCall* c) { c->m_lWordResult = ++m_lSound; });
        m_pWorld->Function("Audio__Playsound2D", [this](ScriptCall* c) { c->m_lWordResult = ++m_lSound; });
        m_pWorld->Function("Silevelcontrol__Starteventcameralookatgeom",
                           [this](ScriptCall* c) { c->m_lWordResult = ++m_lCamera; });
    }
    int32_t Tick() const { return static_cast<int32_t>(std::lround(m_fNow * 1024.0f)); }
    // The lines of the trace from `from` on that name one of the natives or sends in `what`, each
    // with the tick it came at (counted from `start`), stepping `s` one tick a frame `ticks` times.
    std::vector<std::pair<int32_t, std::string>> TickLines(ZScriptC* s, int ticks, const VS& what, int32_t start)
    {
        std::vector<std::pair<int32_t, std::string>> out;
        size_t seen = m_pWorld->m_Trace.size();
        for (int t = 0; t <= ticks; ++t) {
            Step({s}, t == 0 ? 0.0f : kTick);
            for (; seen < m_pWorld->m_Trace.size(); ++seen) {
                const std::string& l = m_pWorld->m_Trace[seen];
                for (const std::string& w : what)
                    if (l.find(w) != std::string::npos) {
                        out.emplace_back(Tick() - start, l.substr(0, l.find(" #")));
                        break;
                    }
            }
        }
        return out;
    }
    ZScriptC* NewBomb(uint32_t deactivate, uint32_t inactiveB)
    {
        m_Lists[810] = {N("StairsCharge"), N("HallCharge")};
        m_Lists[811] = {N("SpotA"), N("SpotB")};
        return NewScript("WestWing", "m12_m12_wwbombcontroller",
                         Bytes({N("WwBomb"), 810, deactivate, 811, 77, N("Rubble"), N("Wall"), inactiveB}));
    }
    uint32_t m_lSound = 300;
    uint32_t m_lCamera = 900;
};

// Hidden from characters at start. Activated: the blast, the switches and the fall on tick 0;
// the sound at each spot on 3,072; the deactivation, the list's activations and the high noon on
// 3,584, then idle. A set make-inactive target B is switched too, an unset deactivate target
// gets nothing. A second activation in the middle starts all over, the blast included.
TEST_F(M12HighNoon, TheWestWingBombRunsItsSequenceOnItsTicksAndAnActivationStartsItOver)
{
    ZScriptC* bomb = NewBomb(N("Barrier"), 0);
    EXPECT_EQ(Traced("Item__Setvisibletonpcs(" + S("WwBomb") + ", 0)").size(), 1u);
    ASSERT_EQ(Current(bomb), &M12::g_Wwbomb.m_Idle);
    const VS what = {"send ", "Scene__Make", "M12Levelcontrol__", "Audio__Playsound3D"};
    bomb->Command(kScriptMsg_activate, nullptr);
    const int32_t start = Tick();
    const auto lines = TickLines(bomb, 3700, what, start);
    using TL = std::vector<std::pair<int32_t, std::string>>;
    EXPECT_EQ(lines, (TL{{0, Send("SendCommand", kScriptMsg_tk3explodebombnodelay, S("WwBomb"))},
                         {0, "Scene__Makeactive(" + S("Rubble") + ")"},
                         {0, "Scene__Makeinactive(" + S("Wall") + ")"},
                         {0, "M12Levelcontrol__Teskerfallforward()"},
                         {3072, "Audio__Playsound3D(77, " + S("SpotA") + ") -> 301"},
                         {3072, "Audio__Playsound3D(77, " + S("SpotB") + ") -> 302"},
                         {3584, Send("SendCommand", kScriptMsg_deactivate, S("Barrier"))},
                         {3584, Send("SendCommand", kScriptMsg_activate, S("StairsCharge"))},
                         {3584, Send("SendCommand", kScriptMsg_activate, S("HallCharge"))},
                         {3584, "M12Levelcontrol__Sionhighnoon()"}}));
    EXPECT_EQ(Current(bomb), &M12::g_Wwbomb.m_Idle);

    // Another bomb with no deactivate target and both inactive targets: restarted at tick 1,000.
    ZScriptC* other = NewBomb(0, N("Door"));
    other->Command(kScriptMsg_activate, nullptr);
    const int32_t first = Tick();
    TickLines(other, 1000, what, first);
    other->Command(kScriptMsg_activate, nullptr);
    const auto again = TickLines(other, 3700, what, first);
    EXPECT_EQ(again, (TL{{1000, Send("SendCommand", kScriptMsg_tk3explodebombnodelay, S("WwBomb"))},
                         {1000, "Scene__Makeactive(" + S("Rubble") + ")"},
                         {1000, "Scene__Makeinactive(" + S("Wall") + ")"},
                         {1000, "Scene__Makeinactive(" + S("Door") + ")"},
                         {1000, "M12Levelcontrol__Teskerfallforward()"},
                         {4072, "Audio__Playsound3D(77, " + S("SpotA") + ") -> 303"},
                         {4072, "Audio__Playsound3D(77, " + S("SpotB") + ") -> 304"},
                         {4584, Send("SendCommand", kScriptMsg_activate, S("StairsCharge"))},
                         {4584, Send("SendCommand", kScriptMsg_activate, S("HallCharge"))},
                         {4584, "M12Levelcontrol__Sionhighnoon()"}}));
}

class M12Storm : public M12HighNoon {
protected:
    ZScriptC* NewStorm(std::vector<uint32_t> flashes)
    {
        m_Lists[820] = std::move(flashes);
        return NewScript("Storm", "m12_m12_thundercontroller", Bytes({61, 62, 63, 64, 71, 72, 73, 74, 820}));
    }
    // `n` activations, one a frame.
    void Activate(ZScriptC* s, int n)
    {
        for (int i = 0; i < n; ++i) {
            s->Command(kScriptMsg_activate, nullptr);
            Step({s}, 0.0f);
        }
    }
    std::map<uint32_t, int> m_SoundsAt;
    M12::SThunderVars* Vars(ZScriptC* s) { return reinterpret_cast<M12::SThunderVars*>(Root(s)->m_pInstanceVars); }
    // Runs `s` until it has made `visits` visits, each frame ending on the thread's wake: the
    // pauses (sleeps longer than the flash's) seen.
    void Visits(ZScriptC* s, int visits, double* pauses)
    {
        int seen = 0;
        *pauses = 0.0;
        while (seen < visits) {
            // A hundredth past the wake: the clock's float keeps its steps as it grows; the pause
            // is read from the thread, whatever frame ran it.
            Step({s}, s->m_pScheduled->GetSleepTimeLeft() + 0.01f);
            const float slept = s->m_pScheduled->GetSleepTimeLeft();
            if (slept > 0.15f) {
                *pauses += slept;
                ++seen;
            }
        }
    }
};

// Level 1 strikes a visit in ten and pauses 3.0 s on the mean, level 10 strikes every visit and
// pauses 1.2 s (10^4 visits each; the binomial's and the mean's spreads are below a third of the
// bounds).
TEST_F(M12Storm, ItsStrikeRatesAndMeanPausesFollowTheLevel)
{
    m_pWorld->m_bTrace = false;
    // Outside, each strike is heard at its flash.
    m_pWorld->Word("Silevelcontrol__Isteskerinoutsidelocation", 1);
    m_pWorld->Function("Audio__Playsound3D", [this](ScriptCall* c) { ++m_SoundsAt[static_cast<uint32_t>(c->m_aWords[1])]; });
    struct SCase {
        int m_iLevel;
        double m_fRate, m_fRateBound, m_fPause, m_fPauseBound;
    };
    for (const SCase& c : std::vector<SCase>{{1, 0.1, 0.01, 3.0, 0.02}, {10, 1.0, 0.001, 1.2, 0.02}}) {
        SCOPED_TRACE(c.m_iLevel);
        std::vector<uint32_t> flashes;
        for (const char* f : {"FlashA", "FlashB", "FlashC", "FlashD"})
            flashes.push_back(N(f + std::to_string(c.m_iLevel)));
        ZScriptC* storm = NewStorm(flashes);
        Activate(storm, c.m_iLevel);
        ASSERT_EQ(Current(storm), &M12::g_Thunder.m_StrikeLightning);
        EXPECT_EQ(Vars(storm)->m_cStormLevel, c.m_iLevel);
        constexpr int kVisits = 10000;
        int strikes = 0;
        double pauses = 0.0;
        const int draws = m_pWorld->Count("Engine__Random");
        m_SoundsAt.clear();
        Visits(storm, kVisits, &pauses);
        for (uint32_t f : flashes)
            strikes += m_SoundsAt[f];
        // A visit draws for its strike and its pause, a strike once more for its sound.
        const int visits = (m_pWorld->Count("Engine__Random") - draws - strikes) / 2;
        EXPECT_NEAR(visits, kVisits, 2);
        EXPECT_NEAR(static_cast<double>(strikes) / visits, c.m_fRate, c.m_fRateBound);
        EXPECT_NEAR(pauses / kVisits, c.m_fPause, c.m_fPauseBound);
        // Stilled, so that the next level's storm draws alone.
        ChangeTo(storm, &M12::g_Thunder.m_Idle);
    }
}

// A strike is heard at the flash outside (the first group) and flat inside (the second), the
// sound by the draw's quarter; the flash shows for 0.1 s.
TEST_F(M12Storm, AStrikeIsHeardAtTheFlashOutsideAndFlatInsideAndTheFlashShowsATenthOfASecond)
{
    ZScriptC* storm = NewStorm({N("Flash")});
    EXPECT_EQ(Traced("Zgeom__Hide(" + S("Flash") + ", 1)").size(), 1u);
    Activate(storm, 10);
    struct SCase {
        int m_iOutside;
        float m_fDraw;
        std::string m_Sound;
    };
    for (const SCase& c : std::vector<SCase>{{1, 0.1f, "Audio__Playsound3D(61, " + S("Flash") + ")"},
                                             {1, 0.6f, "Audio__Playsound3D(63, " + S("Flash") + ")"},
                                             {0, 0.3f, "Audio__Playsound2D(72)"},
                                             {0, 0.9f, "Audio__Playsound2D(74)"}}) {
        SCOPED_TRACE(c.m_Sound);
        m_pWorld->Word("Silevelcontrol__Isteskerinoutsidelocation", static_cast<uint64_t>(c.m_iOutside));
        // The strike's check, the sound's draw, the pause's.
        m_pWorld->Floats("Engine__Random", {0.0f, c.m_fDraw, 0.5f});
        storm->Command(kScriptMsg_activate, nullptr);
        const size_t from = m_pWorld->m_Trace.size();
        const int32_t start = Tick();
        const auto lines = TickLines(storm, 110, {"Audio__Playsound", "Zgeom__Hide"}, start);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].first, 0);
        EXPECT_EQ(lines[0].second.substr(0, c.m_Sound.size()), c.m_Sound);
        EXPECT_EQ(lines[1], std::make_pair(0, "Zgeom__Hide(" + S("Flash") + ", 0)"));
        EXPECT_EQ(lines[2], std::make_pair(102, "Zgeom__Hide(" + S("Flash") + ", 1)"));
        EXPECT_EQ(Traced("Audio__Playsound", from).size(), 1u);
    }
}

// 200 activations hold the level at 127 (counted on, it would wrap to a negative level and
// negative pauses); a level a loaded game gives below 1 pauses as level 1.
TEST_F(M12Storm, TwoHundredActivationsHoldTheLevelAt127)
{
    ZScriptC* storm = NewStorm({N("Flash")});
    Activate(storm, 200);
    EXPECT_EQ(Vars(storm)->m_cStormLevel, 127);
    Step({storm}, 0.0f);
    const float left = storm->m_pScheduled->GetSleepTimeLeft();
    EXPECT_GT(left, 0.0f);
    for (const auto& [level, r, pause] : std::vector<std::tuple<int8_t, float, float>>{
             {127, 0.0f, 2.0f / 127.0f}, {1, 0.5f, 3.0f}, {10, 0.0f, 0.2f}, {0, 0.5f, 3.0f}, {-128, 0.0f, 2.0f}})
        EXPECT_FLOAT_EQ(M12::ThunderPause(level, r), pause) << int(level);
}

// An empty flash list: no sound and no flash, one pass a second instead of one a frame.
TEST_F(M12Storm, AnEmptyFlashListWaitsASecondAPass)
{
    ZScriptC* storm = NewStorm({});
    storm->Command(kScriptMsg_activate, nullptr);
    const int counts = m_pWorld->Count("Zlist__Getcount");
    for (int i = 0; i < 100; ++i)
        Step({storm}, 0.1f);
    EXPECT_NEAR(m_pWorld->Count("Zlist__Getcount") - counts, 10, 1);
    EXPECT_EQ(m_pWorld->Count("Audio__Playsound3D") + m_pWorld->Count("Audio__Playsound2D"), 0);
    EXPECT_EQ(Current(storm), &M12::g_Thunder.m_StrikeLightning);
}

TEST_F(M12HighNoon, TheSprinklersAreDeactivatedInTheirListsOrder)
{
    m_Lists[830] = {N("SprinklerA"), N("SprinklerB"), N("SprinklerC")};
    ZScriptC* sprinklers = NewScript("Sprinklers", "m12_m12_sprinklercontroller", Bytes({830}));
    ASSERT_EQ(Current(sprinklers), &M12::g_Sprinkler.m_Idle);
    for (int round = 0; round < 2; ++round) {
        const size_t from = m_pWorld->m_Trace.size();
        sprinklers->Command(kScriptMsg_activate, nullptr);
        Run(sprinklers, 2);
        EXPECT_EQ(Sends(from), (VS{Send("SendCommand", kScriptMsg_deactivate, S("SprinklerA")),
                                   Send("SendCommand", kScriptMsg_deactivate, S("SprinklerB")),
                                   Send("SendCommand", kScriptMsg_deactivate, S("SprinklerC"))}));
        EXPECT_EQ(Current(sprinklers), &M12::g_Sprinkler.m_Idle);
    }
}

// A zone entry shows the camera for 5 s (5,120 ticks); an entry at 2 s ends the first camera
// there and shows a new one 5 s from then; without a spot no camera starts.
TEST_F(M12HighNoon, TheBasementCameraShowsFiveSecondsAndARestartEndsTheFirstCamera)
{
    ZScriptC* camera =
        NewScript("Basement", "m12_m12_suitcasebasementcontroller", Bytes({N("CameraSpot"), N("Suitcase")}));
    ASSERT_EQ(Current(camera), &M12::g_BasementCamera.m_Idle);
    const VS what = {"Silevelcontrol__"};
    SendRef(camera, kScriptMsg_checkinsideenter, N("AnyZone"));
    const int32_t start = Tick();
    auto lines = TickLines(camera, 2048, what, start);
    SendRef(camera, kScriptMsg_checkinsideenter, N("AnyZone"));
    const auto after = TickLines(camera, 5300, what, start);
    lines.insert(lines.end(), after.begin(), after.end());
    using TL = std::vector<std::pair<int32_t, std::string>>;
    const std::string look = "Silevelcontrol__Starteventcameralookatgeom(" + S("Suitcase") + ", " + S("CameraSpot") + ", 0)";
    EXPECT_EQ(lines, (TL{{0, look + " -> 901"},
                         {2048, "Silevelcontrol__Endeventcamera(901)"},
                         {2048, look + " -> 902"},
                         {2048 + 5120, "Silevelcontrol__Endeventcamera(902)"}}));
    EXPECT_EQ(Current(camera), &M12::g_BasementCamera.m_Idle);

    ZScriptC* blind = NewScript("BlindBasement", "m12_m12_suitcasebasementcontroller", Bytes({0, N("Suitcase")}));
    const size_t from = m_pWorld->m_Trace.size();
    SendRef(blind, kScriptMsg_checkinsideenter, N("AnyZone"));
    Run(blind, 3);
    EXPECT_TRUE(Traced("Silevelcontrol__", from).empty());
    EXPECT_EQ(Current(blind), &M12::g_BasementCamera.m_Idle);
}

}  // namespace
