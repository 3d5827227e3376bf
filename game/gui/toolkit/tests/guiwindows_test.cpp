// The window manager through recording groups: the five-entry queue and its delivery, the
// window stack's messages, subscribers (filters, priorities, the handled stop, the 64-record
// limit), focus changes, the mouse clamp and pointer, the focus pulse at 30 and 60 frames a
// second, the 2-D display command, and windows taking and giving up the focus.
#include "game/campaign/saveprofile.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/window.h"

#include "engine/objects/zcamera.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// One message as a recorder heard it. The name is copied, so a record stays valid after its geom
// is deleted.
struct SRecord {
    std::string who;
    uint32_t message, data1, data2;
};

// Both recording classes write to this one list, which keeps the order of messages across objects.
// It outlives a test, so the fixture's SetUp empties it.
std::vector<SRecord>& Records()
{
    static std::vector<SRecord> s_Records;
    return s_Records;
}

// A group that records each window message and answers m_bHandles.
class SRecordingGroup : public ZWINGROUP {
public:
    // Make passes this id to CreateGeom, so it must be the one the class is defined and registered
    // with, and differ from that of SNextControl.
    static constexpr unsigned kClass = 0x1007E1;
    using ZWINGROUP::ZWINGROUP;
    KVN_GEOM_CLASS_IDENTITY()
    int WndMessage(ZWMEVENT* e) override
    {
        // The message is recorded before the answer is given, so a handled message shows up too.
        // The answer decides whether the event goes on to further receivers.
        Records().push_back({GetName(), e->m_lMessage, e->m_lData1, e->m_lData2});
        return m_bHandles;
    }
    bool m_bHandles = false;
};

// A control whose next focus candidate is set by the test.
class SNextControl : public ZCONTROL {
public:
    static constexpr unsigned kClass = 0x801007E2;
    using ZCONTROL::ZCONTROL;
    KVN_GEOM_CLASS_IDENTITY()
    int WndMessage(ZWMEVENT* e) override
    {
        Records().push_back({GetName(), e->m_lMessage, e->m_lData1, e->m_lData2});
        return 0;
    }
    // The direction is ignored. Null, the default, means that there is no candidate to move the
    // focus to.
    ZCONTROL* GetNextFocus(int) override { return m_pNext; }
    ZCONTROL* m_pNext = nullptr;
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SRecordingGroup, SRecordingGroup::kClass, "ZWINGROUP")
KVN_GEOM_CLASS_DEFINE(SNextControl, SNextControl::kClass, "ZCONTROL")

namespace {

// Registration runs during static initialisation, before a test can create these classes by id.
// The second class is registered only if the first succeeded.
const bool s_bRecordingRegistered = ZRegisterGeomClass<SRecordingGroup>() && ZRegisterGeomClass<SNextControl>();

class Windows : public kvntest::GuiTest {
protected:
    // The base SetUp comes first because it makes the root that the window manager hangs under.
    // ClassInit is not run here; the display command test calls it after setting its camera.
    void SetUp() override
    {
        GuiTest::SetUp();
        Records().clear();
        m_pWindows = Make<ZWINDOWS>(m_pRoot, "Windows");
    }
    SRecordingGroup* Recorder(ZGROUP* parent, const char* name)
    {
        return Make<SRecordingGroup>(parent, name);
    }
    uint32_t Ref(ZGEOM* g) { return uint32_t(g->GetRef()); }
    // Returns the messages since the last call and empties the list, so successive checks do not
    // see each other's messages. A call with its result ignored just discards them.
    std::vector<std::string> Seen()
    {
        std::vector<std::string> out;
        for (const SRecord& r : Records()) {
            char line[96];
            // The message is printed in hexadecimal and both data values in decimal. Line must use
            // the same format, or equal events would compare as different text.
            std::snprintf(line, sizeof line, "%s %x %u %u", r.who.c_str(), unsigned(r.message), unsigned(r.data1),
                          unsigned(r.data2));
            out.push_back(line);
        }
        Records().clear();
        return out;
    }
    std::string Line(const char* who, uint32_t message, uint32_t d1, uint32_t d2)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%s %x %u %u", who, unsigned(message), unsigned(d1), unsigned(d2));
        return line;
    }
    ZWINDOWS* m_pWindows = nullptr;
};

TEST_F(Windows, TheQueueTakesFiveAndTheFrameDeliversThemToTheFocus)
{
    SRecordingGroup* panel = Recorder(m_pWindows, "Panel");
    SRecordingGroup* button = Recorder(panel, "Button");
    m_pWindows->m_pFocused = button;
    // Codes 123 to 127 go in, with state 0x200 for even i and 0 for odd i. The first state arrives
    // as message 4 and the other as message 16, with the code in data1.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ZWINDOWS::OnInput(123 + i, i % 2 ? 0 : 0x200, m_pWindows), 1);
    // Nothing leaves the queue before the frame update, so the refusal depends on all six calls
    // coming ahead of ClassFrameUpdate.
    EXPECT_EQ(ZWINDOWS::OnInput(130, 0x200, m_pWindows), 0) << "the sixth is refused";
    m_pWindows->ClassFrameUpdate();
    EXPECT_EQ(m_pWindows->QueuedInputs(), 0);
    // Unhandled, each goes up to the parent group as well.
    const std::vector<std::string> want = {
        Line("Button", 4, 123, 0), Line("Panel", 4, 123, 0), Line("Button", 16, 124, 0), Line("Panel", 16, 124, 0),
        Line("Button", 4, 125, 0), Line("Panel", 4, 125, 0), Line("Button", 16, 126, 0), Line("Panel", 16, 126, 0),
        Line("Button", 4, 127, 0), Line("Panel", 4, 127, 0)};
    EXPECT_EQ(Seen(), want);
    // Once the button answers that it handled the event, the panel above it no longer hears it.
    button->m_bHandles = true;
    ZWINDOWS::OnInput(127, 0x200, m_pWindows);
    m_pWindows->ClassFrameUpdate();
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("Button", 4, 127, 0)})) << "a handled event stops";
}

TEST_F(Windows, TheWindowStack)
{
    auto* first = Make<ZWINDOW>(m_pWindows, "First");
    auto* second = Make<ZWINDOW>(m_pWindows, "Second");
    SRecordingGroup* spy = Recorder(m_pWindows, "Spy");
    // The mask 0x300 covers both stack messages: 0x100 when a window opens and 0x200 when one
    // closes or is covered.
    m_pWindows->AddSubscriber(0x300, 0, spy, 1.0f, false);
    first->Hide(true);
    second->Hide(true);
    m_pWindows->PushWindow(first);
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("Spy", 0x100, 0, 1)})) << "only the open message";
    EXPECT_FALSE(first->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    m_pWindows->PushWindow(second->GetRef());
    // The covered window is reported first and names its successor, then the opening one names its
    // predecessor. In data2 the open message has 1 for a push and 0 for a window uncovered by a
    // pop; the close message has it the other way round.
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("Spy", 0x200, Ref(second), 0), Line("Spy", 0x100, Ref(first), 1)}));
    EXPECT_TRUE(first->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden) << "covered";
    m_pWindows->PopWindow();
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("Spy", 0x200, Ref(first), 1), Line("Spy", 0x100, Ref(second), 0)}));
    EXPECT_TRUE(second->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_FALSE(first->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    m_pWindows->PopWindow();
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("Spy", 0x200, 0, 1)})) << "the only window: nothing opens";
    m_pWindows->PopWindow();
    // Popping an empty stack is allowed and sends nothing.
    EXPECT_TRUE(Seen().empty());
    EXPECT_TRUE(m_pWindows->m_bForceMouseUpdate);
    // A window that is gone is dropped from the stack on the way.
    m_pWindows->PushWindow(first);
    m_pWindows->PushWindow(second);
    Seen();
    // The deleted window is on top of the stack. The pop passes over it and closes the first
    // window instead, with the same message as for a window that was alone, and the stack ends
    // empty.
    second->Delete();
    m_pWindows->PopWindow();
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("Spy", 0x200, 0, 1)}));
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), 0);
}

TEST_F(Windows, Subscribers)
{
    SRecordingGroup* a = Recorder(m_pWindows, "A");
    SRecordingGroup* b = Recorder(m_pWindows, "B");
    SRecordingGroup* c = Recorder(m_pWindows, "C");
    SRecordingGroup* target = Recorder(m_pWindows, "Target");
    // The second argument filters on data1, and 0 lets every value pass. Lower priority numbers
    // are called first: B with 1 comes before the two with 2, and C, added after A, goes ahead of
    // it.
    m_pWindows->AddSubscriber(4, 127, a, 2.0f, true);
    m_pWindows->AddSubscriber(4 | 0x10000, 0, b, 1.0f, false);
    m_pWindows->AddSubscriber(4, 0, c, 2.0f, false);
    // By priority, a new record before those of equal priority; the filter passes only 127.
    m_pWindows->Notify(4, 125, 0, nullptr);
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("B", 4, 125, 0), Line("C", 4, 125, 0)}));
    // The answer is false because nobody handled the message. The target is asked after the
    // subscribers.
    EXPECT_FALSE(m_pWindows->Notify(4, 127, 0, target));
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("B", 4, 127, 0), Line("C", 4, 127, 0), Line("A", 4, 127, 0),
                                                Line("Target", 4, 127, 0)}));
    // A handling subscriber ends the walk, and the target hears nothing.
    c->m_bHandles = true;
    EXPECT_TRUE(m_pWindows->Notify(4, 127, 0, target));
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("B", 4, 127, 0), Line("C", 4, 127, 0)}));
    // Messages of 0x10000 and above never reach the target.
    EXPECT_FALSE(m_pWindows->Notify(0x10000, 1, 2, target));
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("B", 0x10000, 1, 2)}));
    // Removing bits: B keeps 0x10000, C goes.
    m_pWindows->RemoveSubscriber(4, 0, b);
    m_pWindows->RemoveSubscriber(4, 0, c);
    // A and B are left: B still has a bit in its mask, while C's mask became empty and took its
    // record with it.
    EXPECT_EQ(m_pWindows->SubscriberCount(), 2);
    m_pWindows->Notify(4, 127, 0, nullptr);
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("A", 4, 127, 0)}));
    // A 65th matching subscription is left out (with one line).
    std::vector<SRecordingGroup*> many;
    // The priorities rise with i, so the walk goes from S0 upward and the limit of 64 cuts off S64
    // and S65. The last one heard is therefore S63.
    for (int i = 0; i < 66; ++i) {
        const std::string name = "S" + std::to_string(i);
        many.push_back(Recorder(m_pWindows, name.c_str()));
        m_pWindows->AddSubscriber(0x20000, 0, many.back(), float(i), false);
    }
    m_pWindows->Notify(0x20000, 0, 0, nullptr);
    const std::vector<std::string> seen = Seen();
    ASSERT_EQ(seen.size(), 64u);
    EXPECT_EQ(seen.back(), Line("S63", 0x20000, 0, 0));
}

TEST_F(Windows, FocusChanges)
{
    SRecordingGroup* spy = Recorder(m_pWindows, "Spy");
    SRecordingGroup* one = Recorder(m_pWindows, "One");
    SRecordingGroup* two = Recorder(m_pWindows, "Two");
    m_pWindows->AddSubscriber(0x100000, 0, spy, 0.0f, false);
    m_pWindows->SetFocusedControl(one);
    // The control hears 0x20 with the previous focus, here 0, and then the subscribers hear
    // 0x100000 with the old and the new reference.
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("One", 0x20, 0, 0), Line("Spy", 0x100000, 0, Ref(one))}));
    m_pWindows->SetFocusedControl(one);
    EXPECT_TRUE(Seen().empty()) << "the focused control again sends nothing";
    m_pWindows->SetFocusedControl(two);
    // The order is fixed: the old control loses the focus and is told the new one, the new control
    // gains it and is told the old one, and the subscribers hear of it last.
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("One", 0x40, Ref(two), 0), Line("Two", 0x20, Ref(one), 0),
                                                Line("Spy", 0x100000, Ref(one), Ref(two))}));
    // A focus change restarts the pulse at phase 1, its lowest point.
    EXPECT_EQ(m_pWindows->m_fFadePhase, 1.0f);
    m_pWindows->ReleaseFocusedControl(one, false);
    EXPECT_TRUE(Seen().empty()) << "only the focused control is released";
    m_pWindows->ReleaseFocusedControl(two, true);
    // After a release both references in the subscribers' message are 0, so they do not learn from
    // it which control had the focus.
    EXPECT_EQ(Seen(), (std::vector<std::string>{Line("Two", 0x40, 0, 0), Line("Spy", 0x100000, 0, 0)}));
    EXPECT_EQ(m_pWindows->GetFocusedControl(), nullptr);
}

TEST_F(Windows, TheMouseIsClampedAndThePointerPlaced)
{
    auto* pointer = Make<ZWINOBJ>(m_pRoot, "Pointer");
    const float far[2] = {600.0f, -5.0f};
    EXPECT_EQ(m_pWindows->SetMousePos(far), 0u) << "no pointer geom: no hit";
    m_pWindows->m_rPointer = pointer->GetRef();
    const float near[2] = {10.0f, 10.0f};
    // The mouse moves away and back, so that the move to the far point happens with the pointer
    // geom in place.
    m_pWindows->SetMousePos(near);
    m_pWindows->SetMousePos(far);
    float at[2];
    m_pWindows->GetMousePos(at);
    EXPECT_EQ(at[0], 512.0f);
    EXPECT_EQ(at[1], 0.0f);
    float p[3];
    pointer->GetPos(p);
    // The pointer geom stands at 508 although the mouse position itself reaches 512.
    EXPECT_EQ(p[0], 508.0f);
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_EQ(p[2], 1.0f);
    // The delta times the speed moves it; without motion the last hit is answered.
    auto* camera = Make<ZCAMERA>(m_pRoot, "Camera");
    // The camera is tied to the window manager and added to it before the hit checks below, which
    // look for the target in the manager's own tree.
    camera->SetCameraRoot(m_pWindows->GetRef());
    m_pWindows->AddCamera(camera);
    auto* target = Make<ZWINOBJ>(m_pWindows, "Target");
    Quads(target, {{0, 0, 20, 20}});
    target->SetAlignment(0);
    target->SetType(1);
    target->SetPos(100.0f, 100.0f, 0.0f);
    m_pWindows->SetMouseSpeed(2.0f);
    const float start[2] = {50.0f, 50.0f};
    m_pWindows->SetMousePos(start);
    // With speed 2 the mouse goes from 50 to 50 + 2 * 24 = 98 and 50 + 2 * 26 = 102, which is
    // close enough to the target at (100, 100) to hit its 20 by 20 quad.
    const float delta[2] = {24.0f, 26.0f};
    m_pWindows->SetMouseDeltaPos(delta);
    EXPECT_EQ(m_pWindows->UpdateMouse(), target->GetRef());
    m_pWindows->GetMousePos(at);
    EXPECT_EQ(at[0], 98.0f);
    EXPECT_EQ(at[1], 102.0f);
    // Hiding the target makes the remembered hit outdated. UpdateMouse still answers it until
    // ForceUpdateMouse asks for a new test, which finds nothing.
    target->Hide(true);
    EXPECT_EQ(m_pWindows->UpdateMouse(), target->GetRef()) << "no motion: the last hit";
    m_pWindows->ForceUpdateMouse();
    EXPECT_EQ(m_pWindows->UpdateMouse(), 0u);
}

TEST_F(Windows, TheFocusPulseAt30And60Frames)
{
    for (float fps : {30.0f, 60.0f}) {
        m_pSys->m_fActualTimeDelta = 1.0f / fps;
        m_pWindows->m_fFadePhase = 1.0f;
        // From 50 (phase 1) up to 250 in 0.25 s, down to 50 in 0.5 s, up again.
        std::vector<int> alphas;
        // One second of frames covers the rise to 0.25 s, the fall to 0.75 s and part of the next
        // rise.
        for (int i = 0; i < int(fps); ++i)
            alphas.push_back(m_pWindows->UpdateAlpha());
        int peak = 0, trough = 0;
        // The search stops at half a second, when the pulse is on its way down, so the later rise
        // cannot be taken for the peak.
        for (int i = 1; i < int(fps / 2); ++i) {
            if (alphas[i] > alphas[peak])
                peak = i;
        }
        for (int i = peak; i < int(alphas.size()); ++i) {
            // The second condition replaces the starting index 0, which lies before the peak, with
            // the first index looked at; from then on the lowest value wins.
            if (alphas[i] < alphas[trough] || trough < peak)
                trough = i;
        }
        // The first value already includes one step, so index i stands for i + 1 frames. At 30
        // frames a second the peak falls at 7.5 frames, hence a tolerance of about one frame.
        EXPECT_NEAR((peak + 1) / fps, 0.25f, 1.01f / fps) << fps;
        EXPECT_NEAR((trough - peak) / fps, 0.5f, 1.01f / fps) << fps;
        // A frame can step across the turning point, so the extremes need only come near 250 and
        // 50, while the loop below holds the values inside that range.
        EXPECT_GE(alphas[peak], 230);
        EXPECT_LE(alphas[trough], 70);
        for (int a : alphas) {
            EXPECT_GE(a, 50);
            EXPECT_LE(a, 250);
        }
    }
    // A stopped clock skips the step instead of making NaN alphas.
    m_pSys->Set_TimeMultiplier(0.0f);
    // The phase is kept to show that a call answering -1 leaves it untouched, so the pulse can go
    // on from the same place.
    const float phase = m_pWindows->m_fFadePhase;
    EXPECT_EQ(m_pWindows->UpdateAlpha(), -1);
    EXPECT_EQ(m_pWindows->m_fFadePhase, phase);
    m_pSys->Set_TimeMultiplier(1.0f);
}

TEST_F(Windows, TheDisplayCommandSwitchesTheMainCamera)
{
    auto* camera = Make<ZCAMERA>(m_pRoot, "Camera");
    // The camera is set before ClassInit, which then makes the manager its root and sets its
    // flags. The comparison with the full mask below demands both bits.
    ZWINDOWS::SetMainCamera(*m_pWindows, ZGEOMREF(camera->GetRef()));
    m_pWindows->ClassInit();
    EXPECT_EQ(camera->m_rCameraRoot, m_pWindows->GetRef());
    EXPECT_EQ(camera->m_lFlags & 0x210000u, 0x210000u);
    EXPECT_TRUE(m_pWindows->m_GeomControl & ZWINGROUP::kSkipHitTest);
    // The command is 0 to hide, 1 to show and -1 for none. CheckCommands sets it back to -1, so a
    // command acts once.
    g_lShow2D = 0;
    m_pWindows->CheckCommands();
    EXPECT_FALSE(camera->IsActive());
    EXPECT_FALSE(m_pWindows->m_b2DShown);
    EXPECT_EQ(g_lShow2D, -1);
    m_pWindows->CheckCommands();
    EXPECT_FALSE(camera->IsActive()) << "no command: nothing changes";
    g_lShow2D = 1;
    m_pWindows->CheckCommands();
    EXPECT_TRUE(camera->IsActive());
    // Clearing and the z-buffer set the camera's clear value and its flag.
    m_pWindows->SetUseZBuffer(true);
    EXPECT_EQ(camera->m_lClearType, 5);
    EXPECT_TRUE(camera->m_lFlags & 0x8000u);
    EXPECT_FALSE(m_pWindows->SetClearScreen(true));
    EXPECT_EQ(camera->m_lClearType, 0);
    EXPECT_FALSE(camera->m_lFlags & 0x8000u);
    m_pWindows->SetBackColor(1, 2, 3);
    // The first argument lands in the highest of the three bytes: 1, 2, 3 gives 0x010203.
    EXPECT_EQ(camera->m_lBackColor, 0x010203u);
}

TEST_F(Windows, WindowsTakeAndGiveUpTheFocus)
{
    auto* window = Make<ZWINDOW>(m_pWindows, "Window");
    auto* ok = Make<SNextControl>(window, "Ok");
    auto* cancel = Make<SNextControl>(window, "Cancel");
    // Ok names Cancel as its successor for the whole test, so the pop further down ends without
    // focus because of how the window closes, not for want of a candidate.
    ok->m_pNext = cancel;
    window->SetDefaultFocus(ok);
    window->Hide(true);
    m_pWindows->PushWindow(window);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), ok) << "opening focuses the default control";
    // Hiding directly moves the focus on to the next candidate.
    window->Hide(true);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), cancel);
    // Closing releases the focus without moving it on.
    window->Hide(false);
    // The window is shown and Ok focused again, so that closing starts from the same state as
    // hiding did.
    m_pWindows->SetFocusedControl(ok);
    m_pWindows->PopWindow();
    EXPECT_EQ(m_pWindows->GetFocusedControl(), nullptr);
    EXPECT_TRUE(window->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    // The mouse entering a control focuses it.
    cancel->MouseEnter(false);
    // The focus was empty before the mouse entered, so the call itself must have set it.
    EXPECT_EQ(m_pWindows->GetFocusedControl(), cancel);
}

TEST_F(Windows, AWindowWithoutManagerRemovesItself)
{
    auto* window = Make<ZWINDOW>(m_pRoot, "Lost");
    // The number stands for a reference that leads to no window manager, which is the case the
    // window has to cope with.
    window->m_rWindows = 12345;
    // The reference is read beforehand because ClassInit2 deletes the window and its pointer may
    // not be used afterwards; looking the reference up must then give null.
    const unsigned long ref = window->GetRef();
    window->ClassInit2();
    EXPECT_EQ(ZGEOM::RefToPtr(ref), nullptr);
    // One under the root joins the scene's manager.
    auto* joined = Make<ZWINDOW>(m_pRoot, "Joined");
    joined->ClassInit2();
    // Its manager reference was left alone, and the window has moved from the root to the manager
    // of the scene.
    EXPECT_EQ(joined->ParentGroup(), m_pWindows);
}

}  // namespace

namespace {

TEST(GuiStatics, TheRestartResetsTheDisplayCommand)
{
    // Starting from 0 makes the reset visible, since the expected value is 1. The command is a
    // global, so this test needs no scene.
    g_lShow2D = 0;
    GameStaticNukes();
    EXPECT_EQ(g_lShow2D, 1);
}

}  // namespace
