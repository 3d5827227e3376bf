// The GUI input actions on the test pad and keyboard: button changes become presses and
// releases, the held stick repeats at 0, about 0.35, 0.5 and 0.65 s (each press released a frame
// later) at 30 and 60 frames a second, 0.3 does nothing, reversing restarts the delay, and the
// keyboard handler is installed only while a subscriber and a focus exist.
#include "game/gui/toolkit/guiwindows.h"

#include "engine/scene/tests/geomtestsupport.h"
#include "host/input/tests/actiontestsupport.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kCross = 6;
constexpr int kLeftX = 0;

// Cross is bound with hold to ZW_SELECT, and the pad's leftx axis feeds Analog_Horizontal. These
// are the two bindings the tests below drive. Triangle and square each serve more than one action,
// so a test pressing them would have to expect entries from several bindings.
const char kWindowKeys[] =
    "ZWINDOWSKEYS_1={ZW_DOWN=hold(gc,down);ZW_UP=hold(gc,up);ZW_LEFT=hold(gc,left);"
    "ZW_RIGHT=hold(gc,right);ZW_SELECT=hold(gc,cross);ZW_SELECT2=hold(gc,circle);"
    "ZW_SELECT3=hold(gc,triangle);ZW_SELECT4=hold(gc,square);ZW_START=tap(gc,start);"
    "ZW_CANCEL=hold(gc,triangle);ZW_CANCEL2=hold(gc,square);ZW_RBUTTON=tap(gc,square);"
    "ZW_L1=tap(gc,left1);ZW_R1=tap(gc,right1);Analog_Horizontal=ana(gc0,leftx);"
    "Analog_Vertical=ana(gc0,lefty);};";

class WinInput : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the clock and the scene root used below belong to
        // it. The Action singleton must exist before its bindings are added, and the helper object
        // in the inner block lives just while Initialize runs.
        GeomTest::SetUp();
        m_pSys->m_SystemTime.secs = 10000;
        {
            inputtest::NoStaticTexts none;
            Action::Initialize();
        }
        ASSERT_TRUE(Action::instance->AddBindings(kWindowKeys));
        m_pWindows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
    }
    void TearDown() override
    {
        // Teardown runs backwards: the scene with the ZWINDOWS geom goes while the Action
        // singleton still exists, then the singleton, then the base fixture.
        DeleteScene();
        Action::Free();
        GeomTest::TearDown();
    }
    // One frame of dt seconds; the queued entries, then the queue is emptied.
    std::vector<uint32_t> Frame(float dt)
    {
        m_pSys->m_fActualTimeDelta = dt;
        // The clock counts 1024 units to the second and the cast drops the fraction: a frame at 30
        // a second adds 34 units, one at 60 adds 17. Both the delta and the clock must move before
        // Update, or the input would see a frame in which no time passed.
        m_pSys->m_SystemTime.secs += int32_t(dt * 1024.0f);
        m_pWindows->m_Input.Update();
        std::vector<uint32_t> out(m_pWindows->m_alQueue, m_pWindows->m_alQueue + m_pWindows->QueuedInputs());
        m_pWindows->m_iQueued = 0;
        return out;
    }
    void Stick(float value) { m_Input.m_pPad->AnalogSample(kLeftX, value, m_pSys->m_SystemTime); }

    inputtest::StandardInput m_Input;
    ZWINDOWS* m_pWindows = nullptr;
};

TEST_F(WinInput, ButtonChangesBecomePressesAndReleases)
{
    EXPECT_TRUE(Frame(1 / 30.0f).empty());
    inputtest::Press(m_Input.m_pPad, kCross, true, m_pSys->m_SystemTime.secs);
    // A queue entry holds the key code in its low 16 bits and a non-zero high half for a press,
    // here 0x0200007F. The release is the same code with a high half of zero, so it equals plain
    // 127.
    EXPECT_EQ(Frame(1 / 30.0f), (std::vector<uint32_t>{127u + (0x200u << 16)}));
    EXPECT_TRUE(Frame(1 / 30.0f).empty()) << "held: no new event";
    inputtest::Press(m_Input.m_pPad, kCross, false, m_pSys->m_SystemTime.secs);
    EXPECT_EQ(Frame(1 / 30.0f), (std::vector<uint32_t>{127u}));
}

TEST_F(WinInput, TheHeldStickRepeats)
{
    for (float fps : {30.0f, 60.0f}) {
        // Initialize clears what the previous rate left behind, and the neutral frame gives the
        // push to 1.0 a change to start from. The stick is sampled once; the frames that follow
        // treat it as still held.
        m_pWindows->m_Input.Initialize();
        Stick(0.0f);
        Frame(1 / fps);
        Stick(1.0f);
        std::vector<float> presses;
        // Starting at -10 makes a release that comes before the first press fail the check below,
        // since no frame number equals -9.
        int lastPress = -10;
        for (int n = 0; n < int(fps * 0.7f); ++n) {
            const std::vector<uint32_t> q = Frame(1 / fps);
            for (uint32_t e : q) {
                EXPECT_EQ(e & 0xFFFF, unsigned(ZW_RIGHT));
                if (e >> 16) {
                    presses.push_back(n / fps);
                    lastPress = n;
                } else {
                    EXPECT_EQ(n, lastPress + 1) << "released the frame after";
                }
            }
        }
        ASSERT_EQ(presses.size(), 4u) << fps;
        const float want[4] = {0.0f, 0.35f, 0.5f, 0.65f};
        // The tolerance is two frames and a little for rounding, about 0.067 s at 30 frames a
        // second and 0.034 s at 60, because a press can fall only on a frame.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(presses[i], want[i], 2.01f / fps) << fps << " press " << i;
        // Reversing starts the delay again: left at once, then not before 0.35 s.
        Stick(-1.0f);
        std::vector<float> left;
        // Half a second has room for the press at once and the one after 0.35 s, but not for a
        // third at 0.5 s. Had the quick 0.15 s repeat gone on, more than two would arrive.
        // Releases are passed over because the first may still carry ZW_RIGHT.
        for (int n = 0; n < int(fps * 0.5f); ++n) {
            for (uint32_t e : Frame(1 / fps)) {
                if (e >> 16) {
                    EXPECT_EQ(e & 0xFFFF, unsigned(ZW_LEFT));
                    left.push_back(n / fps);
                }
            }
        }
        ASSERT_GE(left.size(), 1u);
        EXPECT_LE(left[0], 1.01f / fps) << "the pending release of the last right comes first";
        EXPECT_EQ(left.size(), 2u);
        if (left.size() == 2)
            EXPECT_NEAR(left[1] - left[0], 0.35f, 2.01f / fps);
    }
    // A stick at exactly 0.3 does nothing.
    m_pWindows->m_Input.Initialize();
    Stick(0.0f);
    Frame(1 / 30.0f);
    Stick(0.3f);
    // Thirty frames are a full second, well past the first repeat delay, so a late press would
    // show too.
    for (int n = 0; n < 30; ++n)
        EXPECT_TRUE(Frame(1 / 30.0f).empty());
}

TEST_F(WinInput, TheKeyboardHandlerWhileASubscriberAndAFocusExist)
{
    auto* control = static_cast<ZWINGROUP*>(m_pWindows->CreateGeom("Edit", ZWINGROUP::kClass, false));
    Frame(1 / 30.0f);
    EXPECT_FALSE(m_pWindows->m_Input.m_bHandlerInstalled);
    m_pWindows->AddSubscriber(4, 0, control, 0.0f, false);
    Frame(1 / 30.0f);
    EXPECT_FALSE(m_pWindows->m_Input.m_bHandlerInstalled) << "no focus yet";
    m_pWindows->SetFocusedControl(control);
    Frame(1 / 30.0f);
    EXPECT_TRUE(m_pWindows->m_Input.m_bHandlerInstalled);
    // The control keeps its focus here, so this last step shows that a focus without a subscriber
    // is not enough. A frame runs after each change before the flag is read.
    m_pWindows->RemoveSubscriber(4, 0, control);
    Frame(1 / 30.0f);
    EXPECT_FALSE(m_pWindows->m_Input.m_bHandlerInstalled);
}

}  // namespace
