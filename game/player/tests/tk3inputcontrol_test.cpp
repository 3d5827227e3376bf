// The player's input on a clock the test sets: G dropping on a tap and throwing when held, the
// controller's half second before a throw and after a cut sequence, the speed steps a controller
// clears, and the controller setting a player made on a controller adds to its bindings once.
#include "game/player/tests/teskertestsupport.h"

#include "host/input/actionmanager.h"
#include "host/input/tests/inputtestdevices.h"

#include <SDL3/SDL_scancode.h>

#include <string>
#include <vector>

namespace {

using kvntest::TeskerTest;
using IC = ZTK3InputControl;

class TeskerInput : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        Action::Free();
        Action::Initialize();
        m_pSys->m_bGamepadActive = 0;
    }
    void TearDown() override
    {
        m_pSys->m_bGamepadActive = 0;
        TeskerTest::TearDown();
        Action::Free();
    }
    void Key(bool down, int32_t now) { inputtest::Press(m_Input.m_pKeyboard, SDL_SCANCODE_G, down, now); }
    // One sampling at a time in 1/1024 s.
    void Sample(ZTesker3* hero, int32_t now)
    {
        m_pSys->SetTime(now);
        hero->ZTK3InputControl::Update();
    }
    // The player's block's entries named "UseGameController".
    static int ControllerEntries()
    {
        ZActionMapTree* block = Action::instance ? Action::instance->GetMapping("TKControl") : nullptr;
        int n = 0;
        for (ZActionMapTree* child = block ? block->m_pFirstChild : nullptr; child; child = child->m_pNext)
            n += std::string(child->m_szName) == "UseGameController";
        return n;
    }

    inputtest::StandardInput m_Input;
};

TEST_F(TeskerInput, OnTheKeyboardATapOfGDropsAndHoldingItThrows)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    int drops = 0, throws = 0;
    Key(true, 10000);
    for (int32_t t = 10000; t < 10100; t += 34) {
        Sample(hero, t);
        drops += hero->m_aContextActions[IC::kDropItem];
        throws += hero->m_aContextActions[IC::kThrowItem];
    }
    Key(false, 10100);
    for (int32_t t = 10100; t < 11000; t += 34) {
        Sample(hero, t);
        drops += hero->m_aContextActions[IC::kDropItem];
        throws += hero->m_aContextActions[IC::kThrowItem];
    }
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(throws, 0);

    // Held: the throw comes as the hold-down fires, with no half second of its own.
    drops = 0;
    int32_t firstThrow = -1;
    Key(true, 20000);
    for (int32_t t = 20000; t < 21500; t += 34) {
        Sample(hero, t);
        drops += hero->m_aContextActions[IC::kDropItem];
        if (hero->m_aContextActions[IC::kThrowItem] && firstThrow < 0)
            firstThrow = t;
        if (firstThrow >= 0)
            EXPECT_TRUE(hero->m_aContextActions[IC::kThrowItem]) << t;
    }
    Key(false, 21500);
    EXPECT_EQ(drops, 0);
    ASSERT_GT(firstThrow, 20000);
    EXPECT_LT(firstThrow, 20000 + 512);
}

TEST_F(TeskerInput, OnAControllerAThrowTakesMoreThanHalfASecondOfHolding)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The raw action as a plain hold, so that the press is seen at once.
    ASSERT_TRUE(Action::instance->AddBindings("TKControl={ThrowItem=hold(kb,g);};"));
    m_pSys->m_bGamepadActive = 1;
    Key(true, 30000);
    for (int32_t t = 30000; t <= 30000 + 512; t += 32) {
        Sample(hero, t);
        EXPECT_EQ(hero->m_aContextActions[IC::kThrowItem], 0) << t - 30000;
    }
    EXPECT_EQ(hero->m_fThrowHoldStart, 30000.0f / 1024.0f);
    Sample(hero, 30000 + 513);
    EXPECT_EQ(hero->m_aContextActions[IC::kThrowItem], 1) << "the first frame after half a second";
    Sample(hero, 30000 + 900);
    EXPECT_EQ(hero->m_aContextActions[IC::kThrowItem], 1) << "and while held";
    // Released, the timing starts again.
    Key(false, 31000);
    Sample(hero, 31000);
    EXPECT_EQ(hero->m_fThrowHoldStart, 0.0f);
    Key(true, 31100);
    Sample(hero, 31100);
    Sample(hero, 31400);
    EXPECT_EQ(hero->m_aContextActions[IC::kThrowItem], 0);
}

TEST_F(TeskerInput, OnAControllerNothingIsDroppedUntilHalfASecondAfterACutSequence)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(Action::instance->AddBindings("TKControl={DropItem=hold(kb,g);};"));
    m_pSys->m_bGamepadActive = 1;
    hero->m_bCutSequence = true;
    Sample(hero, 40000);
    Sample(hero, 40960);  // the last frame in the cut sequence: 40 s
    EXPECT_EQ(hero->m_fCutSeqTime, 40.0f);
    hero->m_bCutSequence = false;
    Key(true, 41000);
    struct SCase {
        int32_t after;
        uint8_t drop;
    } cases[] = {{100, 0}, {500, 0}, {511, 0}, {512, 1}, {614, 1}};
    for (const SCase& c : cases) {
        hero->m_fCutSeqTime = 40.0f;
        Sample(hero, 40960 + c.after);
        EXPECT_EQ(hero->m_aContextActions[IC::kDropItem], c.drop) << c.after;
    }
    EXPECT_EQ(hero->m_fCutSeqTime, 0.0f) << "cleared once the half second has passed";
    // On the keyboard the drop is never held back.
    m_pSys->m_bGamepadActive = 0;
    hero->m_bCutSequence = true;
    Sample(hero, 42000);
    EXPECT_EQ(hero->m_aContextActions[IC::kDropItem], 1);
    Key(false, 42100);
}

TEST_F(TeskerInput, AControllerClearsTheSpeedStepsAndIsNamedInTheBindingsOnce)
{
    ZTesker3* hero = Hero("mouse");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(ControllerEntries(), 0) << "made on the keyboard";
    hero->m_lMovementFlags = IC::kMovementIncrease | IC::kMovementDecrease | IC::kRun;
    m_pSys->m_bGamepadActive = 1;
    Sample(hero, 50000);
    EXPECT_EQ(hero->m_lMovementFlags & (IC::kMovementIncrease | IC::kMovementDecrease), 0);
    EXPECT_EQ(ControllerEntries(), 0) << "connected later: nothing added";
    Hero("pad");
    EXPECT_EQ(ControllerEntries(), 1);
    Hero("pad2");
    EXPECT_EQ(ControllerEntries(), 1) << "one setting, not two";
}

}  // namespace
