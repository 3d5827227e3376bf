// The PC animations test on a small scene of fake game data, a player and a level control: what
// it logs without the air rifle, and the reload-state line written only when the state or the
// reload animation changes.
#include "host/launcher/selftests/tests/selftesttestsupport.h"

#include "engine/animphys/animmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest {

// A player whose action queue answers for the reload action as the test says.
class SPcAnimHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008E7;  // a class number no other test uses
    bool CheckActionQueueForId(unsigned id) override { return m_bReloadQueued && id == 13; }
    bool m_bReloadQueued = false;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SPcAnimHero, kvntest::SPcAnimHero::kClass, "ZTesker3")

namespace kvntest {
namespace {

const bool s_bPcAnimHeroRegistered = ZRegisterGeomClass<SPcAnimHero>();

class PcAnimSelfTest : public SelfTestScene<SPcAnimHero> {
protected:
    PcAnimSelfTest() : SelfTestScene("KELVANE_PCANIM_TEST", "airrifle", "pcanim test: ") {}
    void SetUp() override
    {
        ASSERT_TRUE(s_bPcAnimHeroRegistered);
        SelfTestScene::SetUp();
    }
};

TEST_F(PcAnimSelfTest, WithoutTheAirRifleItSaysSoAndSkipsWhatNeedsIt)
{
    const std::string animations = std::to_string(Animation::manager ? Animation::manager->m_iCount : -1);
    const std::vector<std::string> expected = {
        "0 air rifles in the scene",
        "gave Rifle_Airrifle_Tranquilizer_01: no; " + animations + " animations in the scene",
        "right hand empty; reload animation none; chamber none",
    };
    EXPECT_EQ(RunFrames(300), expected);
    // No rifle: no dart counts, and the first-person lines come on their frames.
    const std::vector<std::string> later = {
        "first-person camera",
        "frame 560: first person off; aim none, recoil none",
        "frame 640: first person off; aim none, recoil none",
    };
    EXPECT_EQ(RunFrames(340), later);
}

TEST_F(PcAnimSelfTest, TheReloadStateIsLoggedOnlyWhenItOrTheAnimationChanges)
{
    Animation::Header reload{}, other{};
    reload.m_pName = "reload_airrifle";
    other.m_pName = "reload_other";
    RunFrames(300);
    // Per frame from 301: the reload action queued, the hand's reload animation, and the line.
    const struct {
        bool queued;
        Animation::Header* animation;
        const char* line;
    } frames[] = {
        {false, nullptr, nullptr},   // as remembered at first: nothing
        {true, nullptr, "frame 302: reloading, reload animation none"},
        {true, &reload, "frame 303: reloading, reload animation reload_airrifle"},
        {true, &reload, nullptr},
        {true, &other, "frame 305: reloading, reload animation reload_other"},
        {false, &other, "frame 306: not reloading, reload animation reload_other"},
        {false, &other, nullptr},
        {false, nullptr, "frame 308: not reloading, reload animation none"},
        {false, nullptr, nullptr},
    };
    for (const auto& f : frames) {
        m_pHero->m_bReloadQueued = f.queued;
        m_pHero->m_RHandWeaponInfo.m_pReloadAnim = f.animation;
        const std::vector<std::string> lines = RunFrames(1);
        EXPECT_EQ(lines, f.line ? std::vector<std::string>{f.line} : std::vector<std::string>{})
            << (f.line ? f.line : "(no line)");
    }
    // From frame 500 on the state is no longer watched.
    m_pHero->m_bReloadQueued = false;
    RunFrames(499 - 309);
    m_pHero->m_bReloadQueued = true;
    EXPECT_TRUE(RunFrames(1).empty());
    m_pHero->m_RHandWeaponInfo.m_pReloadAnim = nullptr;
}

}  // namespace
}  // namespace kvntest
