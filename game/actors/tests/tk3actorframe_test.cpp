// The game actor's frame: the steps it reaches in order for an awake, a dead, an M11-paused and
// a ragdoll-requesting actor (equal to the committed traces in tk3actorframe.trace), the script
// priority message at every frame rate, tension decay, needs and the decaying value.
//
// To write the traces anew after a deliberate change, run with KELVANE_UPDATE_TRACE=1; the file
// in the source tree is then written instead of compared.
#include "game/actors/tests/tk3actortestsupport.h"
#include "host/frametiming.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string& TracePath()
{
    static const std::string path = kvntest::SourceDir() + "/game/actors/tests/tk3actorframe.trace";
    return path;
}

class TK3ActorFrame : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        FrameTimingResetForTests();
        FrameRateSet(30);
        // Script messages join the steps' trace where they are sent.
        SDL_SetLogOutputFunction(&TK3ActorFrame::Output, this);
    }
    static void Output(void* self, int, SDL_LogPriority, const char* text)
    {
        auto* test = static_cast<TK3ActorFrame*>(self);
        test->m_pCapture->m_Lines.emplace_back(SDL_LOG_PRIORITY_INFO, text);
        for (const std::string& m : test->Messages())
            test->m_Trace.push_back("message " + m);
    }
    void TearDown() override
    {
        FrameTimingResetForTests();
        TK3ActorTest::TearDown();
    }
    kvntest::STraceActor* Traced(const char* name)
    {
        auto* a = Actor<kvntest::STraceActor>(name);
        if (a)
            a->m_pTrace = &m_Trace;
        return a;
    }
    // One frame at `fps`: clocks, the console tick, the actor's frame; the steps and messages.
    std::vector<std::string> Frame(ZTK3Actor* a, int fps = 30)
    {
        Step(1024 / fps);
        m_pSys->m_lFrameCount += 1;
        FrameRecord(kCyclesPerSecond / uint64_t(fps));
        m_Trace.clear();
        a->ClassFrameUpdate();
        return m_Trace;
    }

    std::vector<std::string> m_Trace;
};

std::map<std::string, std::vector<std::string>> ReadTraces()
{
    std::map<std::string, std::vector<std::string>> traces;
    std::ifstream in(TracePath());
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[')
            section = line.substr(1, line.size() - 2);
        else
            traces[section].push_back(line);
    }
    return traces;
}

TEST_F(TK3ActorFrame, StepOrderEqualsTheTraces)
{
    std::map<std::string, std::vector<std::string>> got;
    {
        // Awake, off screen, its counter one short of the message.
        auto* a = Traced("awake");
        ASSERT_NE(a, nullptr);
        a->m_iPriorityCounter = 100;
        std::vector<std::string>& t = got["awake"];
        for (int f = 0; f < 2; ++f) {
            t.push_back("frame " + std::to_string(f + 1));
            for (const std::string& s : Frame(a))
                t.push_back(s);
        }
    }
    {
        // Dead and bleeding: the pool is tried once; a pool that cannot be placed ends the tries.
        auto* a = Traced("dead");
        ASSERT_NE(a, nullptr);
        a->m_bBleeds = true;
        a->m_ActorState = ZActor::ACTORSTATE_DEAD;
        a->m_iPriorityCounter = 0;
        std::vector<std::string>& t = got["dead"];
        for (int f = 0; f < 2; ++f) {
            t.push_back("frame " + std::to_string(f + 1));
            for (const std::string& s : Frame(a))
                t.push_back(s);
        }
    }
    {
        // On M11 a paused script stops the actor after its priority step.
        auto* a = Traced("paused");
        ASSERT_NE(a, nullptr);
        m_Game.m_iCurrentLevel = ZTK3Actor::kLevelM11;
        a->m_Mask2 |= ZActor::kMask2ScriptPaused;
        a->m_iPriorityCounter = 100;
        const float tension = a->m_fTension = 50.0f;
        a->m_bTensionDecay = true;
        std::vector<std::string>& t = got["paused"];
        t.push_back("frame 1");
        for (const std::string& s : Frame(a))
            t.push_back(s);
        EXPECT_EQ(a->m_fTension, tension) << "nothing decays";
        // An elevator attach pending lets the frame run.
        a->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagAttachElevator;
        t.push_back("frame 2, attach pending");
        for (const std::string& s : Frame(a))
            t.push_back(s);
        m_Game.m_iCurrentLevel = -1;
    }
    {
        // A ragdoll requested for the next frame: the first frame prepares it, the second tries
        // it and falls back on the death animation.
        auto* a = Traced("ragdoll");
        ASSERT_NE(a, nullptr);
        a->m_iPriorityCounter = 0;
        a->ActivateRagdollNextFrame();
        std::vector<std::string>& t = got["ragdoll"];
        for (int f = 0; f < 2; ++f) {
            t.push_back("frame " + std::to_string(f + 1));
            for (const std::string& s : Frame(a))
                t.push_back(s);
            t.push_back("request " + std::to_string(a->RagdollRequest()));
        }
        EXPECT_FALSE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagRigidBodyOnPush) << "put back";
    }
    if (const char* update = std::getenv("KELVANE_UPDATE_TRACE"); update && *update == '1') {
        std::ofstream out(TracePath());
        out << "# The game actor's frame steps (game/actors/tests/tk3actorframe_test.cpp), one section a case.\n"
               "# Written by the test with KELVANE_UPDATE_TRACE=1.\n";
        for (const auto& [name, lines] : got) {
            out << "[" << name << "]\n";
            for (const std::string& line : lines)
                out << line << "\n";
        }
        return;
    }
    const auto golden = ReadTraces();
    ASSERT_EQ(golden.size(), got.size()) << TracePath();
    for (const auto& [name, lines] : got) {
        ASSERT_TRUE(golden.count(name)) << name;
        EXPECT_EQ(lines, golden.at(name)) << name;
    }
}

// Off screen, "updatescriptpriority" comes at the first console tick from a counter of 100 and
// then every 101 ticks, at every frame rate; on screen never.
TEST_F(TK3ActorFrame, PriorityMessageEvery101TicksAtAnyRate)
{
    auto* a = Actor<ZTK3Actor>("walker");
    ASSERT_NE(a, nullptr);
    for (int fps : {30, 60, 144, 240}) {
        FrameTimingResetForTests();
        FrameRateSet(uint32_t(fps));
        a->m_iPriorityCounter = 100;
        SetOnScreen(a, false);
        std::vector<int> at;
        int ticks = 0;
        for (int f = 0; f < fps * 8; ++f) {
            Step(1024 / fps);
            FrameRecord(kCyclesPerSecond / uint64_t(fps));
            ticks += PS2FrameTick() ? 1 : 0;
            m_Trace.clear();
            a->ClassFrameUpdate();
            for (const std::string& m : m_Trace)
                if (m == "message walker updatescriptpriority")
                    at.push_back(ticks);
        }
        EXPECT_EQ(at, (std::vector<int>{1, 102, 203})) << fps << " fps";
        SetOnScreen(a, true);
        a->m_iPriorityCounter = 100;
        int shown = 0;
        for (int f = 0; f < fps * 4; ++f) {
            Step(1024 / fps);
            FrameRecord(kCyclesPerSecond / uint64_t(fps));
            m_Trace.clear();
            a->ClassFrameUpdate();
            for (const std::string& m : m_Trace)
                shown += m == "message walker updatescriptpriority";
        }
        EXPECT_EQ(shown, 0) << fps << " fps";
        EXPECT_EQ(a->m_iPriorityCounter, 100) << fps << " fps";
    }
}

// Tension decays by the console factor whatever the rate, and going below 30 applies the
// relaxed vision; needs grow by their rate up to one step past 100; the decaying value falls.
TEST_F(TK3ActorFrame, TensionNeedsAndDecayingValue)
{
    auto* a = Actor<ZTK3Actor>("tense");
    ASSERT_NE(a, nullptr);
    for (int fps : {30, 240}) {
        FrameTimingResetForTests();
        FrameRateSet(uint32_t(fps));
        a->SetTension(2);
        EXPECT_EQ(a->m_fTension, 30.0f);
        a->m_bTensionDecay = true;
        for (int f = 0; f < fps; ++f) {
            Step(1024 / fps);
            FrameRecord(kCyclesPerSecond / uint64_t(fps));
            a->ClassFrameUpdate();
        }
        EXPECT_NEAR(a->m_fTension, 30.0f * std::pow(0.9998f, 30.0f), 1e-3f) << fps;
    }
    for (int level : {1, 6, 0}) {
        a->SetTension(5);
        EXPECT_EQ(a->m_fTension, 100.0f);
        EXPECT_TRUE(a->m_Mask1 & (1u << 28));
        a->SetTension(level);
        EXPECT_EQ(a->m_fTension, 0.0f) << level;
        EXPECT_FALSE(a->m_Mask1 & (1u << 28)) << level;
    }
    a->SetNeed(1, 99.0f);
    a->SetNeedTime(1, 10.0f);   // 10 a second
    a->m_Decaying.value = 1.0f;
    Step(512);
    a->UpdateNeeds();
    EXPECT_FLOAT_EQ(a->GetNeed(1), 104.0f);
    a->UpdateNeeds();
    EXPECT_FLOAT_EQ(a->GetNeed(1), 104.0f) << "a need past 100 stays";
    // A need time of 0 (or less) fills the need at once, on any frame, a frame of no time too;
    // a time that is no number leaves the rate as it was.
    for (float seconds : {0.0f, -3.0f}) {
        for (uint32_t ticks : {0u, 512u}) {
            a->SetNeed(2, 10.0f);
            a->SetNeedTime(2, seconds);
            Step(ticks);
            a->UpdateNeeds();
            EXPECT_EQ(a->GetNeed(2), 100.0f) << seconds << " s, " << ticks << " ticks";
        }
    }
    a->SetNeed(3, 0.0f);
    a->SetNeedTime(3, 20.0f);   // 5 a second
    a->SetNeedTime(3, std::nanf(""));
    Step(1024);
    a->UpdateNeeds();
    EXPECT_FLOAT_EQ(a->GetNeed(3), 5.0f);
    FrameRecord(kCyclesPerSecond / 2);
    a->ClassFrameUpdate();
    EXPECT_EQ(a->m_Decaying.value, 0.0f) << "held at its minimum";
}

}  // namespace
