// The game actor's natives of pushes and ragdolls called through their interface rows: what the
// actor is asked and what the rows answer, and what a REF naming no game actor gives.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/scene/classregistry.h"
#include "engine/script/scriptcall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tk3actorragdolltest {

// A game actor that notes the flag of each punch its scripts start.
class SPunchActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003A8;

    void Punch(bool flag) override { m_Punches.push_back(flag); }
    std::vector<bool> m_Punches;
};

}  // namespace tk3actorragdolltest

KVN_GEOM_CLASS_DEFINE(tk3actorragdolltest::SPunchActor, tk3actorragdolltest::SPunchActor::kClass, "ZTK3Actor")

namespace {

const bool s_bPunchActorRegistered = ZRegisterGeomClass<tk3actorragdolltest::SPunchActor>();

ScriptCall Call(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {})
{
    ScriptCall call{};
    int w = 0, f = 0;
    for (uint64_t word : words)
        call.m_aWords[w++] = word;
    for (float v : floats)
        call.m_afFloats[f++] = v;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0) {
            ScriptDispatch(&g_aScriptInterfaces[i], &call);
            return call;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return call;
}

class TK3ActorRagdollNatives : public kvntest::TK3ActorTest {};

TEST_F(TK3ActorRagdollNatives, RagdollRowsAskTheActor)
{
    auto* a = Actor<kvntest::STraceActor>("faller");
    ZTK3Actor* gone = Actor<ZTK3Actor>("gone");
    ASSERT_TRUE(a && gone);
    const uint64_t ref = a->GetRef();
    const uint64_t stale = gone->GetRef();
    gone->Delete();
    std::vector<std::string> trace;
    a->m_pTrace = &trace;

    for (bool works : {false, true}) {
        a->m_bRagdollWorks = works;
        trace.clear();
        EXPECT_EQ(uint32_t(Call("Ztk3Actor__Activateragdoll", {ref}).m_lWordResult), works ? 1u : 0u);
        EXPECT_EQ(trace, std::vector<std::string>{"ActivateRagdoll(1,1,0)"});
    }
    trace.clear();
    EXPECT_EQ(uint32_t(Call("Ztk3Actor__Activateragdoll", {stale}).m_lWordResult), 0u);
    EXPECT_TRUE(trace.empty());

    ASSERT_EQ(a->RagdollRequest(), 0);
    Call("Ztk3Actor__Activateragdollnextframe", {stale});
    EXPECT_EQ(a->RagdollRequest(), 0);
    Call("Ztk3Actor__Activateragdollnextframe", {ref});
    EXPECT_EQ(a->RagdollRequest(), 1) << "the frame switches it on";

    // Nobody pushes the actor; the scene keeps no ragdoll pool; a hit without a ragdoll is lost.
    EXPECT_EQ(uint32_t(Call("Ztk3Actor__Actorbeingpushed", {ref}).m_lWordResult), 0u);
    EXPECT_EQ(uint32_t(Call("Ztk3Actor__Getnumberofavailableragdolls", {ref}).m_lWordResult), 0u);
    const float at[3] = {0.0f, 100.0f, 0.0f}, along[3] = {0.0f, 0.0f, 1.0f};
    Call("Ztk3Actor__Hitragdoll", {ref, uint64_t(reinterpret_cast<uintptr_t>(at)), uint64_t(reinterpret_cast<uintptr_t>(along))},
         {500.0f});
}

// The punch draws on every call and swings right only for a draw strictly above one half: the
// generator's 16384 (exactly 0.5) punches left, 16385 right.
TEST_F(TK3ActorRagdollNatives, APunchOfExactlyOneHalfIsNoRightSwing)
{
    auto* a = Actor<tk3actorragdolltest::SPunchActor>("puncher");
    ASSERT_TRUE(a);
    const auto seedFor = [](uint32_t draw) {
        for (uint32_t s = 0;; ++s) {
            if ((((s * 69069u + 1u) >> 8) & 0x7FFFu) == draw)
                return s;
        }
    };
    for (const auto& [draw, right] : {std::pair{16384u, false}, std::pair{16385u, true}, std::pair{0u, false}}) {
        m_pSys->m_lRandSeed = seedFor(draw);
        const uint32_t before = m_pSys->m_lRandSeed;
        Call("Ztk3Actor__Punch", {a->GetRef()});
        ASSERT_FALSE(a->m_Punches.empty());
        EXPECT_EQ(a->m_Punches.back(), right) << draw;
        EXPECT_EQ(m_pSys->m_lRandSeed, before * 69069u + 1u) << "one draw a call";
    }
    const size_t punches = a->m_Punches.size();
    const uint32_t seed = m_pSys->m_lRandSeed;
    Call("Ztk3Actor__Punch", {0});
    EXPECT_EQ(a->m_Punches.size(), punches);
    EXPECT_EQ(m_pSys->m_lRandSeed, seed) << "no actor, no draw";
}

}  // namespace
