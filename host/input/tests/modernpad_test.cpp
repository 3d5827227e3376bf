// The modern pad layout stepped as a pure state machine over tables of timed steps, and the
// requests, movement limit and gamepad-mode toggle around it.
#include "host/input/inputprompts.h"
#include "host/input/moderninput.h"
#include "host/input/modernpad.h"
#include "host/input/tests/sdlinputsupport.h"

#include "host/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace inputtest;

namespace {

using C = SModernPadContextSDL;

// The values index the 16-entry button arrays, physical and output alike, and double as bit
// numbers in Mask, so their order matters: kCross is 6, kUp is 12 and kLeft, the last, is 15. The
// binding and prompt checks further down use the same numbers as plain literals.
enum : int {
    kLeft2 = 0, kRight2, kLeft1, kRight1, kTriangle, kCircle, kCross, kSquare, kSelect,
    kLeftStick, kRightStick, kStart, kUp, kRight, kDown, kLeft
};

// Starts from a value-initialised context, so a flag that is not listed is false and a table row
// needs to name just the flags it sets.
C Context(std::initializer_list<int> flags)
{
    C c{};
    for (int f : flags)
        c.m_abFlag[f] = true;
    return c;
}

// Folds the sixteen output buttons into one number with button k at bit k, so square alone (7)
// gives 128. Comparing the whole number makes an unexpected button fail a step just as a missing
// one does.
uint32_t Mask(const SModernPadOutputSDL& out)
{
    uint32_t m = 0;
    for (int k = 0; k < 16; ++k)
        m |= out.m_abButtons[k] ? 1u << k : 0u;
    return m;
}

// One step: the time, the physical buttons held, and what the output must show.
struct SStep {
    // An absolute time handed to Step, not a delay since the previous row, so the rows of a
    // scenario are kept in rising order.
    uint64_t ms;
    // The complete set for this step: a button in the previous row's list that is missing here has
    // been released.
    std::vector<int> held;
    std::vector<int> pressed;      // console buttons pressed, exactly
    // Compared on each step, so a row that leaves it out asserts that no request was raised.
    uint32_t requests = 0;
    int instinct = -1;             // -1: not checked
};

struct SScenario {
    const char* name;
    // Stays the same for the whole scenario. A change of context between steps needs a test of its
    // own, like the menu, inventory and leaving-play tests below.
    C context;
    std::vector<SStep> steps;
};

// Step takes the time as an argument, so the edges can be hit to the millisecond without a clock.
// The rows sit on both sides of an edge: a 50 ms pulse begun at 1100 still shows at 1149 and is
// gone at 1150, and a button held from 1000 is not instinct at 1299 but is at 1300.
TEST(ModernPadStep, ScenariosOfTimedSteps)
{
    const C play = Context({C::eInPlay});
    // Colliding pulses are queued, not merged. The second up tap at 20 falls inside the square
    // pulse that runs from 0 to 50, so square is up at 50, which gives a visible release, and the
    // second pulse runs from 51 until 101. In the same way a select tap that ends at 30, inside
    // the right2 pulse of 10 to 60, gets its left2 pulse from 60 to 110.
    const std::vector<SScenario> scenarios = {
        {"right1 tap pulses right2 for 50 ms on release",
         play,
         {{1000, {kRight1}, {}},
          {1100, {}, {kRight2}},
          {1149, {}, {kRight2}},
          {1150, {}, {}}}},
        {"right1 held 300 ms is instinct and pulses nothing",
         play,
         {{1000, {kRight1}, {}, 0, 0},
          {1299, {kRight1}, {}, 0, 0},
          {1300, {kRight1}, {}, 0, 1},
          {1400, {}, {}, 0, 0},
          {1420, {}, {}}}},
        {"select tap pulses left2",
         play,
         {{0, {kSelect}, {}}, {100, {}, {kLeft2}}, {149, {}, {kLeft2}}, {150, {}, {}}}},
        {"select held 350 ms pulses select instead",
         play,
         {{0, {kSelect}, {}}, {349, {kSelect}, {}}, {350, {kSelect}, {kSelect}}, {400, {}, {}}, {420, {}, {}}}},
        {"rightstick toggles a held left1",
         play,
         {{0, {kRightStick}, {kLeft1}}, {50, {}, {kLeft1}}, {100, {kRightStick}, {}}, {150, {}, {}}}},
        {"two up taps give back-to-back square pulses",
         play,
         {{0, {kUp}, {kSquare}},
          {10, {}, {kSquare}},
          {20, {kUp}, {kSquare}},
          {30, {}, {kSquare}},
          {49, {}, {kSquare}},
          {50, {}, {}},
          {51, {}, {kSquare}},
          {100, {}, {kSquare}},
          {101, {}, {}}}},
        {"passed through, right2 and right1 change places",
         Context({C::eInventory}),
         {{0, {kRight2}, {kRight1}}, {10, {kRight1, kRight2}, {kRight1, kRight2}}, {20, {kRight1}, {kRight2}}}},
        {"sniper weapon: left2 asks for the scope",
         Context({C::eInPlay, C::eSniperWeapon}),
         {{0, {kLeft2}, {}, kModernRequestScope}, {10, {kLeft2}, {}, 0}}},
        {"in the scope: releasing left2 leaves it, d-pad up and down pass as themselves",
         Context({C::eInPlay, C::eScope, C::eSniperWeapon}),
         {{0, {kLeft2}, {}, 0},
          {10, {}, {}, kModernRequestLeaveScope},
          {20, {kUp, kDown}, {kUp, kDown}},
          {400, {kUp, kDown}, {kUp, kDown}},
          {410, {}, {}}}},
        {"long triangle, circle and square ask for their actions",
         play,
         {{0, {kTriangle, kCircle, kSquare}, {}},
          {300, {kTriangle, kCircle, kSquare}, {}, kModernRequestChangeClothes | kModernRequestDragBody |
                                                       kModernRequestPlaceRetrieve},
          {400, {}, {}, 0}}},
        {"square tap pulses right1 for 100 ms, or asks to attack",
         play,
         {{0, {kSquare}, {}}, {10, {}, {kRight1}}, {109, {}, {kRight1}}, {110, {}, {}}}},
        {"circle in the inventory closes it and repeats every 200 ms",
         Context({C::eInventory}),
         {{0, {kCircle}, {}, kModernRequestCloseMenu},
          {199, {kCircle}, {}, 0},
          {200, {kCircle}, {}, kModernRequestCloseMenu},
          {300, {}, {}, 0},
          {400, {}, {}, kModernRequestCloseMenu}}},
        {"a left2 pulse waits for the end of a pending right2 pulse",
         play,
         {{0, {kRight1}, {}},
          {10, {}, {kRight2}},
          {20, {kSelect}, {kRight2}},
          {30, {}, {kRight2}},
          {59, {}, {kRight2}},
          {60, {}, {kLeft2}},
          {109, {}, {kLeft2}},
          {110, {}, {}}}},
        {"on the map a held right2 is let go while a left2 pulse runs",
         Context({C::eMap}),
         {{0, {kRight1}, {kRight2}},
          {10, {kRight1, kSelect}, {kRight2}},
          {20, {kRight1}, {kLeft2}},
          {69, {kRight1}, {kLeft2}},
          {70, {kRight1}, {kRight2}}}},
        {"d-pad right arms the aim hold: square for at most 750 ms",
         play,
         {{0, {kRight}, {kSquare}}, {100, {}, {kSquare}}, {749, {}, {kSquare}}, {750, {}, {}}}},
    };
    for (const SScenario& sc : scenarios) {
        // A new pad for each scenario, cleared before its first Step, keeps toggles, pending
        // pulses and hold times of one scenario out of the next.
        SModernPadSDL pad;
        pad.Clear();
        for (const SStep& st : sc.steps) {
            // Rebuilt from all-false on each step, because the held list is a full state and not a
            // change to the previous one.
            bool physical[16] = {};
            for (int b : st.held)
                physical[b] = true;
            SModernPadOutputSDL out;
            pad.Step(physical, sc.context, st.ms, &out);
            uint32_t expected = 0;
            for (int b : st.pressed)
                expected |= 1u << b;
            EXPECT_EQ(Mask(out), expected) << sc.name << " at " << st.ms;
            // Requests are raised for a single step, not for as long as the button is down: left2
            // held on a sniper weapon asks for the scope at 0 and must show nothing at 10. The
            // circle repeat in the inventory asks at 0 and 200, and once more at 400 although
            // circle was let go at 300.
            EXPECT_EQ(out.m_lRequests, st.requests) << sc.name << " at " << st.ms;
            // Rows without an instinct value keep -1 and skip this check; 0 and 1 are real
            // expectations.
            if (st.instinct >= 0)
                EXPECT_EQ(out.m_bInstinct, st.instinct) << sc.name << " at " << st.ms;
            // The output must carry the in-play flag of the context it was computed from.
            // ModernPadLimitStick later depends on that field rather than on a context.
            EXPECT_EQ(out.m_bInPlay, sc.context.m_abFlag[C::eInPlay] ? 1 : 0);
        }
    }
}

// Cross passes straight through on the map but is taken by the layout in play. If the held press
// carried over, the button that was down in the menu would act in the game, so it must read as up
// until the player lets go and presses again.
TEST(ModernPadStep, APassedThroughButtonHeldWhileAMenuClosesStaysReleased)
{
    SModernPadSDL pad;
    pad.Clear();
    bool physical[16] = {};
    physical[kCross] = true;
    SModernPadOutputSDL out;
    pad.Step(physical, Context({C::eMap}), 0, &out);  // the map does not take cross
    EXPECT_EQ(Mask(out), 1u << kCross);
    pad.Step(physical, Context({C::eInPlay}), 10, &out);
    EXPECT_EQ(Mask(out), 0u);
    // A second step in play with cross still held shows that the suppression lasts as long as the
    // hold, not just for the step in which the context changed.
    pad.Step(physical, Context({C::eInPlay}), 20, &out);
    EXPECT_EQ(Mask(out), 0u);
    physical[kCross] = false;
    // The release is what ends the suppression; without this step the press at 40 would look like
    // the same hold going on.
    pad.Step(physical, Context({C::eInPlay}), 30, &out);
    physical[kCross] = true;
    pad.Step(physical, Context({C::eInPlay}), 40, &out);
    EXPECT_EQ(Mask(out), 1u << kCross);  // taken in play: cross as its own output
}

// One hold is followed through its states in m_nAimHold: 1 when d-pad right arms it in play, 2
// once the inventory has opened over it, and 0 when circle ends it. Square stays down throughout,
// first for the hold and then for the repeat, until play resumes at 1120.
TEST(ModernPadStep, TheAimHoldCarriesIntoTheInventoryAndCircleTurnsItIntoARepeat)
{
    SModernPadSDL pad;
    pad.Clear();
    const C play = Context({C::eInPlay});
    const C inventory = Context({C::eInventory});
    const struct {
        uint64_t ms;
        // Points at one of the two contexts above, so that consecutive rows can switch between
        // play and the inventory on the same pad.
        const C* context;
        std::vector<int> held;
        uint32_t pressed;
        uint32_t requests;
        // Checks the internal state as well, since square alone cannot tell the hold from the
        // repeat: at 900 and at 910 the output is the same while this goes from 2 to 0.
        int aimHold;
    } steps[] = {
        {0, &play, {kRight}, 1u << kSquare, 0, 1},
        {10, &inventory, {}, 1u << kSquare, 0, 2},         // armed, then the inventory opened
        {900, &inventory, {}, 1u << kSquare, 0, 2},        // no time limit while it is open
        {910, &inventory, {kCircle}, 1u << kSquare, kModernRequestCloseMenu, 0},  // now a repeat on square
        {1109, &inventory, {kCircle}, 1u << kSquare, 0, 0},
        {1110, &inventory, {kCircle}, 1u << kSquare, kModernRequestCloseMenu, 0},
        {1120, &play, {kCircle}, 0, 0, 0},                 // the inventory closed: the repeat ends
    };
    // The pad lives outside the loop on purpose, as each row continues from the state the previous
    // one left. The repeat begun at 910 is due after 200 ms, so 1109 expects no request and 1110
    // expects one.
    for (const auto& st : steps) {
        bool physical[16] = {};
        for (int b : st.held)
            physical[b] = true;
        SModernPadOutputSDL out;
        pad.Step(physical, *st.context, st.ms, &out);
        EXPECT_EQ(Mask(out), st.pressed) << st.ms;
        EXPECT_EQ(out.m_lRequests, st.requests) << st.ms;
        EXPECT_EQ(pad.m_nAimHold, st.aimHold) << st.ms;
    }
    // Outside the inventory an armed hold lapses after 750 ms.
    bool none[16] = {};
    // The same pad goes on from an ended hold. Right is pressed at 2000 and let go by 2749, which
    // is 749 ms in and still armed; at 2750 the limit is reached and the hold falls back to 0.
    bool right[16] = {};
    right[kRight] = true;
    SModernPadOutputSDL out;
    pad.Step(right, play, 2000, &out);
    pad.Step(none, play, 2749, &out);
    EXPECT_EQ(pad.m_nAimHold, 1);
    pad.Step(none, play, 2750, &out);
    EXPECT_EQ(pad.m_nAimHold, 0);
}

// Works on the state behind ModernShared rather than on a local pad. The first reset brings it to
// a known start, and because a reset can itself raise a request, the request word is zeroed after
// it.
TEST(ModernPadLayout, AResetWhileTheInventoryHoldsTheAimAsksToCloseIt)
{
    SModernSharedSDL& m = ModernShared();
    ModernPadReset();
    m.m_lRequests = 0;
    m.m_Pad.m_nAimHold = 2;
    ModernPadReset();
    EXPECT_EQ(m.m_lRequests, uint32_t(kModernRequestCloseMenu));
    EXPECT_EQ(m.m_Pad.m_nAimHold, 0);
    m.m_lRequests = 0;
    // State 1 means that the inventory has not opened, so there is nothing to close: the reset
    // drops the hold and must leave the request word at 0.
    m.m_Pad.m_nAimHold = 1;
    ModernPadReset();
    EXPECT_EQ(m.m_lRequests, 0u);
}

// Sets up two different kinds of held output at once, the left1 toggle from the right stick and
// the square pulse from up, and then leaves play with both physical buttons still down.
TEST(ModernPadStep, LeavingPlayCancelsWhatTheLayoutHolds)
{
    SModernPadSDL pad;
    pad.Clear();
    bool physical[16] = {};
    physical[kRightStick] = true;
    physical[kUp] = true;
    SModernPadOutputSDL out;
    pad.Step(physical, Context({C::eInPlay}), 0, &out);
    EXPECT_EQ(Mask(out), (1u << kLeft1) | (1u << kSquare));
    pad.Step(physical, C{}, 10, &out);  // outside play: toggle and pulses cleared
    EXPECT_EQ(Mask(out), 0u);
    // The slot is marked cancelled rather than idle while up is still physically held, which
    // separates this hold from a fresh press.
    EXPECT_EQ(pad.m_aSlots[kUp].m_nPhase, SModernPadSDL::ePhaseCancelled);
}

TEST(ModernPadLayout, TheGameStateGivesTheContextFlagsAndRequestBits)
{
    // The request bits the GUI takes are fixed numbers.
    const uint32_t bits[] = {kModernRequestCloseMenu, kModernRequestDragBody,  kModernRequestChangeClothes,
                             kModernRequestAttack,    kModernRequestPlaceRetrieve, kModernRequestScope,
                             kModernRequestLeaveScope};
    // Pins the order of the list to bits 0 to 6, so close menu is 1, scope is 32 and leave scope
    // is 64. Renumbering one of the constants fails here.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bits[i], 1u << i) << i;

    // A player in play with nothing special: only flag 0.
    SGameInputStateSDL base{};
    // These values make up the plain in-play state. Each row below changes a copy of it, so a
    // row's expected flags differ from in-play only through what its lambda sets.
    base.m_bPlayer = base.m_bHud = base.m_bXmlGui = base.m_bMenusClosed = true;
    base.m_iCameraMode = 1;
    // With a menu open the in-play flag is absent, and the menu state picks the flag: 0x1
    // inventory, 0x2 or 0x40 pickup or action, 0x80 container, 0x8 map. The value 0x134 combines
    // 0x100, 0x20, 0x10 and 0x4, none of which may give a flag. Two pickups count as a choice, but
    // not when the first is of kind 17. Action kinds 7, 9, 19 and 20 count as attacks, also in
    // second place, while 21 does not.
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the rows cannot capture and must work
        // through the state they are passed.
        void (*change)(SGameInputStateSDL&);
        std::vector<int> flags;
    } rows[] = {
        {"in play", [](SGameInputStateSDL&) {}, {C::eInPlay}},
        {"inventory", [](SGameInputStateSDL& g) { g.m_bMenusClosed = false; g.m_wMenuState = 0x1; }, {C::eInventory}},
        {"pickup menu", [](SGameInputStateSDL& g) { g.m_bMenusClosed = false; g.m_wMenuState = 0x2; },
         {C::ePickupOrAction}},
        {"action menu", [](SGameInputStateSDL& g) { g.m_bMenusClosed = false; g.m_wMenuState = 0x40; },
         {C::ePickupOrAction}},
        {"container", [](SGameInputStateSDL& g) { g.m_bMenusClosed = false; g.m_wMenuState = 0x80; }, {C::eContainer}},
        {"map", [](SGameInputStateSDL& g) { g.m_bMenusClosed = false; g.m_wMenuState = 0x8; }, {C::eMap}},
        {"other menu bits", [](SGameInputStateSDL& g) { g.m_bMenusClosed = false; g.m_wMenuState = 0x134; }, {}},
        {"keyhole", [](SGameInputStateSDL& g) { g.m_bKeyhole = true; }, {C::eInPlay, C::eKeyhole}},
        {"scope", [](SGameInputStateSDL& g) { g.m_iCameraMode = 3; }, {C::eInPlay, C::eScope}},
        {"binoculars", [](SGameInputStateSDL& g) { g.m_iCameraMode = 9; }, {C::eInPlay, C::eBinoculars}},
        {"sniper weapon", [](SGameInputStateSDL& g) { g.m_bSniperMode = true; }, {C::eInPlay, C::eSniperWeapon}},
        {"projectiles", [](SGameInputStateSDL& g) { g.m_bFiresProjectiles = true; },
         {C::eInPlay, C::eFiresProjectiles}},
        {"dragging", [](SGameInputStateSDL& g) { g.m_bDragsBody = true; }, {C::eInPlay, C::eDragOrShield}},
        {"shield", [](SGameInputStateSDL& g) { g.m_bHumanShield = true; }, {C::eInPlay, C::eDragOrShield}},
        {"two actions", [](SGameInputStateSDL& g) { g.m_iActionCount = 2; g.m_aiActionKinds[0] = g.m_aiActionKinds[1] = 3; },
         {C::eInPlay, C::eSeveralActions}},
        {"one action", [](SGameInputStateSDL& g) { g.m_iActionCount = 1; g.m_aiActionKinds[0] = 3; }, {C::eInPlay}},
        {"two pickups", [](SGameInputStateSDL& g) { g.m_iPickupCount = 2; g.m_iPickupFirstKind = 3; },
         {C::eInPlay, C::ePickupChoice}},
        {"two pickups, clothes first", [](SGameInputStateSDL& g) { g.m_iPickupCount = 2; g.m_iPickupFirstKind = 17; },
         {C::eInPlay}},
        {"one pickup", [](SGameInputStateSDL& g) { g.m_iPickupCount = 1; g.m_iPickupFirstKind = 3; }, {C::eInPlay}},
        {"strangle", [](SGameInputStateSDL& g) { g.m_iActionCount = 1; g.m_aiActionKinds[0] = 7; },
         {C::eInPlay, C::eAttackAction}},
        {"push", [](SGameInputStateSDL& g) { g.m_iActionCount = 1; g.m_aiActionKinds[0] = 9; },
         {C::eInPlay, C::eAttackAction}},
        {"human shield second", [](SGameInputStateSDL& g) { g.m_iActionCount = 2; g.m_aiActionKinds[1] = 19; },
         {C::eInPlay, C::eSeveralActions, C::eAttackAction}},
        {"release", [](SGameInputStateSDL& g) { g.m_iActionCount = 1; g.m_aiActionKinds[0] = 20; },
         {C::eInPlay, C::eAttackAction}},
        {"drag body is no attack", [](SGameInputStateSDL& g) { g.m_iActionCount = 1; g.m_aiActionKinds[0] = 21; },
         {C::eInPlay}},
        {"dead", [](SGameInputStateSDL& g) { g.m_bDead = true; g.m_iCameraMode = 3; }, {}},
        {"death sequence", [](SGameInputStateSDL& g) { g.m_bDeathSequence = true; }, {}},
        {"cut sequence", [](SGameInputStateSDL& g) { g.m_bCutSequence = true; }, {}},
        {"no player", [](SGameInputStateSDL& g) { g.m_bPlayer = false; }, {}},
        {"no display", [](SGameInputStateSDL& g) { g.m_bHud = false; }, {}},
        {"no menu system", [](SGameInputStateSDL& g) { g.m_bXmlGui = false; }, {}},
    };
    for (const auto& r : rows) {
        SGameInputStateSDL g = base;
        r.change(g);
        const C c = ModernPadContext(g, true);
        // Both sides are folded to bits, so a flag too many fails as well as one missing. The
        // scope row, with flags 0 and 6, compares 65 with 65.
        uint32_t got = 0;
        for (int f = 0; f < C::eCount; ++f)
            got |= c.m_abFlag[f] ? 1u << f : 0u;
        uint32_t expected = 0;
        for (int f : r.flags)
            expected |= 1u << f;
        EXPECT_EQ(got, expected) << r.what;
    }
    // The state is the one that gave in-play in the first row; with the second argument false it
    // must yield no flag at all.
    const C none = ModernPadContext(base, false);  // no game data
    for (int f = 0; f < C::eCount; ++f)
        EXPECT_FALSE(none.m_abFlag[f]) << f;
    // The flag numbers are fixed.
    EXPECT_EQ(int(C::eMap), 4);
    EXPECT_EQ(int(C::eScope), 6);
    EXPECT_EQ(int(C::eAttackAction), 13);
}

// The age is measured from m_lRequestMs, and the limit is inclusive: requests stamped 1000 are
// still handed out at 1250 and read as zero at 1251. Taking clears them, so a second take at the
// same time gets nothing.
TEST(ModernPadLayout, RequestsOlderThan250MsReadZero)
{
    SModernSharedSDL& m = ModernShared();
    m.m_lRequests = kModernRequestScope;
    m.m_lRequestMs = 1000;
    EXPECT_EQ(ModernTakeRequestsAt(1250), uint32_t(kModernRequestScope));
    EXPECT_EQ(ModernTakeRequestsAt(1250), 0u);  // taken
    m.m_lRequests = kModernRequestLeaveScope;
    m.m_lRequestMs = 1000;
    EXPECT_EQ(ModernTakeRequestsAt(1251), 0u);
    // The word is cleared even when the requests were too old to hand out, so they cannot turn up
    // in a later take.
    EXPECT_EQ(m.m_lRequests, 0u);
}

TEST(ModernPadLayout, TheLeftStickIsLimitedInPlayUnlessSprinting)
{
    SModernSharedSDL& m = ModernShared();
    const float d = 0.3f;
    // The limit keeps 58 percent of the travel beyond the dead zone: 0.3 + 0.7 * 0.58 = 0.706.
    const float limit = d + (1.0f - d) * 0.58f;
    // The limit applies to the length of the stick vector, not to each axis, so the direction is
    // kept: (0.6, 0.8) has length 1 and becomes about (0.424, 0.565). With sprint, (0.3, 0.4) of
    // length 0.5 is stretched to (0.6, 0.8).
    const struct {
        uint8_t play, sprint;
        float x, y, ex, ey;
    } cases[] = {
        {1, 0, 1.0f, 0.0f, limit, 0.0f},
        {1, 0, 0.0f, -0.5f, 0.0f, -0.5f},                // below the limit
        {1, 0, 0.2f, 0.0f, 0.2f, 0.0f},                  // inside the dead zone
        {1, 0, 0.6f, 0.8f, 0.6f * limit, 0.8f * limit},
        {1, 1, 0.6f, 0.8f, 0.6f, 0.8f},                  // sprint keeps full length
        {1, 1, 0.3f, 0.4f, 0.6f, 0.8f},                  // and raises a shorter one to 1
        {0, 0, 1.0f, 0.0f, 1.0f, 0.0f},                  // outside play nothing
    };
    for (const auto& c : cases) {
        // ModernPadLimitStick takes no play or sprint argument, so each case puts them into the
        // shared output first.
        m.m_Out.m_bInPlay = c.play;
        m.m_Out.m_bSprint = c.sprint;
        float x = c.x;
        float y = c.y;
        ModernPadLimitStick(&x, &y, d);
        EXPECT_NEAR(x, c.ex, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.ey, 1e-5f) << c.x << "," << c.y;
    }
    // The output is shared state that outlives this test, so it is put back to its defaults.
    m.m_Out = SModernPadOutputSDL{};
}

// Adds nothing to the fixture; it gives these tests a suite name of their own while they use the
// same fake world and system object.
class ModernPadGlue : public DesktopInputTest {};

TEST_F(ModernPadGlue, TheToggleClearsWhenTheGamepadIsNoLongerInUse)
{
    // The fake game state is set up so that ModernPadContext yields in-play, because the right
    // stick acts as a toggle for left1 there.
    FakeWorld().m_bModern = true;
    FakeWorld().m_bGame = true;
    SGameInputStateSDL& g = FakeWorld().m_Game;
    g.m_bPlayer = g.m_bHud = g.m_bXmlGui = true;
    g.m_bMenusClosed = true;
    m_System.m_bGamepadActive = 1;
    bool physical[16] = {};
    physical[kRightStick] = true;
    uint8_t buttons[16] = {};
    ModernPadUpdate(physical, buttons);
    EXPECT_EQ(buttons[kLeft1], 1);
    physical[kRightStick] = false;
    // The stick has been let go and the clock moved on by 34, so a left1 that is still down can
    // come from the toggle alone.
    m_System.SetTime(10034);
    // A new zeroed array for each update, so that a 1 cannot be left over from the call before.
    uint8_t again[16] = {};
    ModernPadUpdate(physical, again);
    EXPECT_EQ(again[kLeft1], 1);
    m_System.m_bGamepadActive = 0;
    m_System.SetTime(10068);
    uint8_t cleared[16] = {};
    ModernPadUpdate(physical, cleared);
    EXPECT_EQ(cleared[kLeft1], 0);
    // A dead player is outside play.
    EXPECT_TRUE(ModernPadContext(g, true).m_abFlag[C::eInPlay]);
    g.m_bDead = true;
    EXPECT_FALSE(ModernPadContext(g, true).m_abFlag[C::eInPlay]);
    // With the modern layout on, slots 1 and 3 (right2 and right1) change places in the bindings
    // and 6 stays as it is. With it off, slot 1 maps to itself again.
    EXPECT_EQ(InputPadBindingSlot(1), 3);
    EXPECT_EQ(InputPadBindingSlot(3), 1);
    EXPECT_EQ(InputPadBindingSlot(6), 6);
    FakeWorld().m_bModern = false;
    EXPECT_EQ(InputPadBindingSlot(1), 1);
}

TEST_F(ModernPadGlue, PromptsShowThePhysicalButtonThatDoesTheJob)
{
    FakeWorld().m_bModern = true;
    FakeWorld().m_bGame = true;
    SGameInputStateSDL& g = FakeWorld().m_Game;
    g.m_bPlayer = true;
    g.m_bMenusClosed = true;
    // Maps the button that a prompt names to the physical slot that does its job in play: left2
    // (0) is shown as select (8), and right2 (1) and right1 (3) swap. For triangle (4) and square
    // (7) the action decides, so DropItem gives d-pad down (14) and UseItem gives circle (5).
    // Numbers outside 0 to 15 give -1.
    const struct {
        int button;
        const char* action;
        int slot;
    } play[] = {{0, nullptr, 8}, {8, nullptr, 8}, {1, nullptr, 3}, {2, nullptr, 10}, {3, nullptr, 1},
                {4, "DropItem", 14}, {4, "UseItem", 5}, {5, nullptr, 6}, {6, nullptr, 6},
                {7, "InventoryMenuOpen", 15}, {7, "InventoryMenuClose", 15}, {7, nullptr, 12},
                {9, nullptr, 9}, {15, nullptr, 15}, {16, nullptr, -1}, {-1, nullptr, -1}};
    for (const auto& p : play)
        EXPECT_EQ(InputModernPromptSlot(p.button, p.action), p.slot) << p.button;
    // While a body is dragged, DropItem moves from d-pad down (14) to circle (5), so the slot
    // depends on the game state as well as on the action name.
    g.m_bDragsBody = true;
    EXPECT_EQ(InputModernPromptSlot(4, "DropItem"), 5);
    g.m_bDragsBody = false;

    g.m_bMenusClosed = false;
    g.m_wMenuState = 0x8;  // the map
    EXPECT_EQ(InputModernPromptSlot(4, nullptr), 5);
    EXPECT_EQ(InputModernPromptSlot(0, nullptr), 8);
    EXPECT_EQ(InputModernPromptSlot(6, nullptr), 6);
    g.m_wMenuState = 0;    // some other window open
    EXPECT_EQ(InputModernPromptSlot(6, nullptr), -1);
    g.m_wMenuState = 0x40; // the action menu
    EXPECT_EQ(InputModernPromptSlot(1, nullptr), 3);

    // Back to plain play before the labels are checked, since the slot they are built from depends
    // on the menu state.
    g.m_wMenuState = 0;
    g.m_bMenusClosed = true;
    Settings()->m_eButtonIcons = ICONS_XBOX;
    // Select and left2 share a label because both resolve to slot 8, and right2 reads as the right
    // bumper because its job has moved to right1. In the PlayStation set select expects a null
    // pointer instead of a label.
    EXPECT_STREQ(InputPromptPadLabel("select"), "[VIEW]");
    EXPECT_STREQ(InputPromptPadLabel("left2"), "[VIEW]");
    EXPECT_STREQ(InputPromptPadLabel("right2"), "[RB]");
    Settings()->m_eButtonIcons = ICONS_PLAYSTATION;
    EXPECT_STREQ(InputPromptPadLabel("left2"), "[SELECT]");
    EXPECT_EQ(InputPromptPadLabel("select"), nullptr);

    g.m_bDead = true;
    EXPECT_EQ(InputModernPromptSlot(6, nullptr), -1);
    g.m_bDead = false;
    FakeWorld().m_bModern = false;
    EXPECT_EQ(InputModernPromptSlot(6, nullptr), -1);
}

}  // namespace
