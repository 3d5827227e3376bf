// Controls and buttons under a window manager: the state graphics and colours, disabling,
// pushing and toggling with their commands and click sounds, focus moves along the links past
// disabled controls, and the scrollbar's drag and position.
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/scrollbar.h"
#include "game/gui/toolkit/tests/controltestsupport.h"

#include <cstring>

// Drives buttons and a scrollbar by direct calls and by messages sent through m_pWindows, then
// checks the controls' own fields, the messages that reach the SOwnerGroup above them and the
// sounds caught by the observer. Both records grow through a test, so an expected count covers
// everything since SetUp or the last clear. Key presses and mouse moves are addressed to the
// focused control, which is why tests give the focus first. Ids, types, flags and pieces are put
// in place before ClassInit and ClassInit2 run.
KVN_GEOM_CLASS_DEFINE(kvntest::SOwnerGroup, kvntest::SOwnerGroup::kClass, "ZWINGROUP")

namespace {

using kvntest::Messages;
using kvntest::Sounds;

// Registration happens during static initialisation, ahead of the Make<SOwnerGroup> call in the
// fixture's SetUp.
const bool s_bOwnerRegistered = ZRegisterGeomClass<kvntest::SOwnerGroup>();

// Mouse and scrollbar messages carry floats in their 32-bit data words. Copying the bytes keeps
// the exact pattern, where a cast would convert 15.0f to the integer 15.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Inverse of Bits, for reading a float back out of a recorded message.
float FromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

class Controls : public kvntest::ControlTest {
protected:
    // Walks i siblings on from the first child, so index 0 is the piece made first. There is no
    // end check: i must be below the number of children, and the child must be a ZWINOBJ for the
    // static cast to hold.
    ZWINOBJ* Piece(ZCONTROL* c, int i)
    {
        ZBaseGeom* r = c->m_pFirstChild;
        while (i-- > 0)
            r = r->Next();
        return static_cast<ZWINOBJ*>(r->m_pGeom);
    }
    // Makes a button without any pieces, for tests about behaviour rather than art. The id is what
    // later arrives as data1 of the button's command message.
    ZBUTTON* Button(const char* name, int id, int type = ZBUTTON::ZBT_NORMAL)
    {
        auto* b = Make<ZBUTTON>(m_pOwner, name);
        b->m_iControlId = id;
        b->m_iButtonType = type;
        b->ClassInit();
        b->ClassInit2();
        return b;
    }
    // The target is looked up at the moment of the call, so successive keys follow the focus as it
    // moves.
    void Key(uint32_t code) { m_pWindows->Notify(ZWM_KEYDOWN, code, 0, m_pWindows->GetFocusedControl()); }
};

TEST_F(Controls, StatesShowTheirPiecesAndFallBackToNormal)
{
    // Pieces: normal, pushed, always; no focused art.
    auto* b = Control<ZBUTTON>(m_pOwner, "Button", {0x01, 0x02, 0x80});
    // The mask joins the type bytes of the pieces: 0x01 | 0x02 | 0x80 = 0x83.
    EXPECT_EQ(b->m_lAvailableStates, 0x83u);
    EXPECT_EQ(b->m_rOwner, m_pOwner->GetRef());
    struct SCase {
        uint32_t state;
        bool normal, pushed;
    } cases[] = {{ZCONTROL::kPushed, false, true}, {ZCONTROL::kFocused, true, false}, {ZCONTROL::kChecked, true, false}};
    // Focused and checked have no piece in the mask, so piece 0 stands in for them. Piece 2, of
    // type 0x80, has to stay visible whichever state is set.
    for (const SCase& c : cases) {
        b->SetState(c.state);
        EXPECT_EQ(b->GetState(), c.state);
        EXPECT_EQ(Shown(Piece(b, 0)), c.normal) << c.state;
        EXPECT_EQ(Shown(Piece(b, 1)), c.pushed) << c.state;
        EXPECT_TRUE(Shown(Piece(b, 2))) << c.state;
    }
    // Subscribers to the button's state changes hear each change once.
    m_pWindows->AddSubscriber(ZWM_STATECHANGED, uint32_t(b->GetRef()), m_pOwner, 1.0f, true);
    // Drops what was recorded so far. The loop left the button checked, so the first call below is
    // a real change and the second, with the same state, must add no message.
    Messages().clear();
    b->SetState(ZCONTROL::kFocused);
    b->SetState(ZCONTROL::kFocused);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].data2, ZCONTROL::kFocused);
}

TEST_F(Controls, TheStateColourModeColoursTextLines)
{
    auto* b = Make<ZBUTTON>(m_pOwner, "Button");
    b->m_bStateColours = true;
    auto* text = Make<ZCHAROBJ>(b, "Text");
    text->m_nType = 0x2F;
    auto* fixed = Make<ZCHAROBJ>(b, "Fixed");
    fixed->m_nType = 0x80;
    fixed->SetColor(0xFF123456u);
    b->ClassInit();
    b->ClassInit2();
    // With state colours on, the mask is not the union of the line types, which would be 0x2F |
    // 0x80 = 0xAF. One text line can serve several states by changing its colour.
    EXPECT_EQ(b->m_lAvailableStates, 0x3Fu);
    // Each state differs from the one before it, so every SetState in the loop is a real change.
    // Normal comes late for that reason too: it is tested as a return from checked.
    const std::pair<uint32_t, uint32_t> cases[] = {{ZCONTROL::kFocused, 0xFF009900u}, {ZCONTROL::kPushed, 0xFF00FF00u},
                                                    {ZCONTROL::kHover, 0xFFFF0000u}, {ZCONTROL::kDisabled, 0xFF666666u},
                                                    {ZCONTROL::kChecked, 0xFF66FF66u}, {ZCONTROL::kNormal, 0xFF990000u},
                                                    {0x40, 0xFFFF9988u}};
    for (auto [state, colour] : cases) {
        // Adds 0x40 to the 0x3F found at initialisation, so that the last case also counts as an
        // available state.
        b->m_lAvailableStates = 0x7F;
        // A line of every state keeps its colour and follows the state rule like any sprite.
        fixed->Hide(true);
        b->SetState(state);
        EXPECT_EQ(text->m_lColor, colour) << state;
        EXPECT_EQ(fixed->m_lColor, 0xFF123456u) << state;
        EXPECT_TRUE(Shown(fixed)) << state;
    }
}

TEST_F(Controls, ADisabledButtonIgnoresPushClickAndEnter)
{
    ZBUTTON* b = Button("Button", 7);
    b->Disable();
    EXPECT_EQ(b->GetState(), ZCONTROL::kDisabled);
    EXPECT_TRUE(b->m_lFlags & ZCONTROL::kFlagDisabled);
    // None of these three calls may change the state, take the focus, send a command or ask for a
    // sound. The checks after them cover all four.
    b->Push(false);
    b->Click();
    b->MouseEnter(false);
    EXPECT_EQ(b->GetState(), ZCONTROL::kDisabled);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), nullptr);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(b->OnMouseMove(nullptr)) << "moves over a disabled button are swallowed";
    b->Enable();
    EXPECT_EQ(b->GetState(), ZCONTROL::kNormal);
    EXPECT_FALSE(b->m_lFlags & ZCONTROL::kFlagDisabled);
    // Disabling the focused control gives the focus up.
    b->MouseEnter(false);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), b);
    EXPECT_EQ(b->GetState(), ZCONTROL::kFocused);
    b->Disable();
    EXPECT_EQ(m_pWindows->GetFocusedControl(), nullptr);
}

TEST_F(Controls, PushAndToggleButtonsSendCommandsWithClickSounds)
{
    // The pointer enters (the focus comes) before the press, as a mouse does it.
    ZBUTTON* push = Button("Push", 3);
    push->MouseEnter(false);
    EXPECT_EQ(push->GetState(), ZCONTROL::kFocused);
    push->Push(false);
    EXPECT_EQ(push->GetState(), ZCONTROL::kPushed);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), push);
    // The left button's release reaches the pushed button through its subscription.
    m_pWindows->Notify(ZWM_KEYUP, ZW_LBUTTON, 0, nullptr);
    EXPECT_EQ(push->GetState(), ZCONTROL::kNormal);
    // The release put the state back to normal but left the focus on the button, so the select key
    // still reaches it. Exactly one command and one sound in total also proves that entering,
    // pushing and releasing produced neither.
    Key(ZW_SELECT);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].data1, 3u);
    EXPECT_EQ(Sounds(), std::vector<int>{5});

    ZBUTTON* toggle = Button("Toggle", 4, ZBUTTON::ZBT_CHECKBUTTON);
    // Clears the push button's command and sound, so the counts below belong to the toggle alone.
    Messages().clear();
    Sounds().clear();
    m_pWindows->SetFocusedControl(toggle);
    toggle->Click();
    EXPECT_TRUE(toggle->IsChecked());
    EXPECT_EQ(toggle->GetState(), ZCONTROL::kChecked);
    // A push without a click: the value stays checked and, as the count of two commands further
    // down shows, nothing is sent.
    toggle->Push(false);
    EXPECT_TRUE(toggle->IsChecked()) << "pushing keeps a toggle's state";
    // One silenced click: the value is set back after it.
    ControlSetButtonSoundOff(true);
    // Silencing affects the sound only. This click still unchecks the toggle and sends the second
    // command, while the sound list keeps its single entry from the first click.
    toggle->Click();
    EXPECT_FALSE(toggle->IsChecked());
    EXPECT_FALSE(ControlButtonSoundOff());
    ASSERT_EQ(Commands().size(), 2u);
    EXPECT_EQ(Commands()[1].data1, 4u);
    EXPECT_EQ(Sounds(), std::vector<int>{5});
    toggle->Click();
    EXPECT_EQ(Sounds(), (std::vector<int>{5, 5}));
    // Entering a toggle or a pushed button does nothing.
    m_pWindows->SetFocusedControl(push);
    toggle->MouseEnter(false);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), push);
}

TEST_F(Controls, FocusMovesAlongTheLinksPastDisabledControls)
{
    ZBUTTON* top = Button("Top", 1);
    ZBUTTON* off = Button("Off", 2);
    ZBUTTON* below = Button("Below", 3);
    top->SetNextFocus(off, ZCONTROL::FOCUS_Down);
    off->SetNextFocus(below, ZCONTROL::FOCUS_Down);
    // A null link is stored as 0. The link for a move lies at index move - 1, and the call with
    // move 7 must not disturb the one for up.
    top->SetNextFocus(nullptr, ZCONTROL::FOCUS_Up);
    top->SetNextFocus(below, 7);
    EXPECT_EQ(top->m_arFocus[ZCONTROL::FOCUS_Up - 1], 0u);
    off->Disable();
    top->MouseEnter(false);
    // A time far ahead, so the check below can tell that the focus move lowered it.
    m_MenuSounds.m_fBlockedUntil = 1e9f;
    // The search goes from top to off, finds it disabled and follows that control's own down link
    // to below. A disabled control therefore still needs its links.
    Key(ZW_DOWN);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), below);
    EXPECT_EQ(below->GetState(), ZCONTROL::kFocused);
    EXPECT_EQ(top->GetState(), ZCONTROL::kNormal);
    EXPECT_EQ(Sounds(), std::vector<int>{4});
    EXPECT_LT(m_MenuSounds.m_fBlockedUntil, 1e9f) << "the set may play its next sound at once";
    // No link up: the focus stays and nothing sounds.
    Key(ZW_UP);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), below);
    EXPECT_EQ(Sounds().size(), 1u);
    // Move 0 tries down, right, up and left; a self link answers the control itself.
    below->SetNextFocus(top, ZCONTROL::FOCUS_Left);
    EXPECT_EQ(below->GetNextFocus(ZCONTROL::FOCUS_Any), top);
    below->SetNextFocus(below, ZCONTROL::FOCUS_Right);
    EXPECT_EQ(below->GetNextFocus(ZCONTROL::FOCUS_Any), below);
    // Releasing the focus moves it to the next candidate.
    m_pWindows->ReleaseFocusedControl(top, true);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), below);
}

// The links form start to A to B to C and back to A. With all three disabled the search can't stop
// at a usable control, so it has to notice that it has come round and answer null instead of
// looping.
TEST_F(Controls, ARingOfDisabledControlsEndsInOnePass)
{
    ZBUTTON* start = Button("Start", 1);
    ZBUTTON* ring[3] = {Button("A", 2), Button("B", 3), Button("C", 4)};
    start->SetNextFocus(ring[0], ZCONTROL::FOCUS_Right);
    for (int i = 0; i < 3; ++i) {
        ring[i]->SetNextFocus(ring[(i + 1) % 3], ZCONTROL::FOCUS_Right);
        ring[i]->Disable();
    }
    EXPECT_EQ(start->GetNextFocus(ZCONTROL::FOCUS_Right), nullptr);
    // Starts inside the ring: C and A are passed over, and the search ends when it is back at B,
    // which is disabled itself.
    EXPECT_EQ(ring[1]->GetNextFocus(ZCONTROL::FOCUS_Right), nullptr);
    // Now start passes A and B and stops at C, the last control before the ring closes.
    ring[2]->Enable();
    EXPECT_EQ(start->GetNextFocus(ZCONTROL::FOCUS_Right), ring[2]);
}

TEST_F(Controls, HidingGivesTheFocusUpAndKeepsTheVisibleFlag)
{
    ZBUTTON* b = Button("Button", 1);
    b->MouseEnter(false);
    b->Hide(true);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), nullptr);
    EXPECT_FALSE(b->m_lFlags & ZCONTROL::kFlagVisible);
    EXPECT_FALSE(Shown(b));
    b->HideRecursive(false);
    EXPECT_TRUE(b->m_lFlags & ZCONTROL::kFlagVisible);
    EXPECT_TRUE(Shown(b));
    // A control that starts hidden and disabled comes up so.
    auto* c = Make<ZBUTTON>(m_pOwner, "Late");
    // Assigning the whole word clears the visible flag as well as setting the disabled one. It
    // must precede ClassInit, which is where the starting state is taken up.
    c->m_lFlags = ZCONTROL::kFlagDisabled;
    c->ClassInit();
    c->ClassInit2();
    EXPECT_EQ(c->GetState(), ZCONTROL::kDisabled);
    EXPECT_FALSE(Shown(c));
}

// Sets up a bar of size 100 at (10, 20) with a knob whose art runs from -6 to 6 in y. The knob's y
// is the bar position less 6, so it is -6 at the start of the bar and 94 at its end.
class Scrollbars : public kvntest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_pBar = Make<ZScrollbar>(m_pOwner, "Bar");
        m_pKnob = Make<ZBUTTON>(m_pBar, "Knob");
        kvntest::GuiTest::Quads(Make<ZWINOBJ>(m_pKnob, "Art"), {{-4, -6, 8, 12}});
        m_pKnob->RecalcMaxMin();
        // The bar has to know its knob before its ClassInit, and the knob needs its art and
        // extents by then: the bar's button offset of 6 is half the knob's height of 12.
        m_pBar->m_rButton = m_pKnob->GetRef();
        m_pBar->ClassInit();
        m_pBar->ClassInit2();
        m_pKnob->ClassInit();
        m_pKnob->ClassInit2();
        m_pBar->SetBarSize(100);
        const float at[3] = {10, 20, 0};
        m_pBar->SetPos(at);
        // The subscription names no particular sender, so the drag test reads data1 to confirm
        // which bar reported.
        m_pWindows->AddSubscriber(ZWM_SCROLLBARCHANGE, 0, m_pOwner, 1.0f, false);
    }
    float KnobY()
    {
        float p[3];
        m_pKnob->GetPos(p);
        return p[1];
    }
    // The move goes to the focused control and up its parents (the knob lets it pass to the bar).
    void MoveMouse(float x, float y)
    {
        const float at[2] = {x, y};
        // The stored pointer position is updated before the message goes out, so a handler that
        // asks the window manager sees the new place.
        m_pWindows->SetMousePos(at);
        m_pWindows->Notify(ZWM_MOUSEMOVE, Bits(x), Bits(y), m_pWindows->GetFocusedControl());
    }
    ZScrollbar* m_pBar = nullptr;
    ZBUTTON* m_pKnob = nullptr;
};

TEST_F(Scrollbars, ADragStopsAtTheEndAndReportsOne)
{
    EXPECT_EQ(m_pBar->m_iButtonOffset, 6);
    EXPECT_FLOAT_EQ(KnobY(), -6.0f);
    // Sets where the drag will start. The knob gets the focus only afterwards, and without it
    // later moves would not reach the knob and its bar.
    MoveMouse(15, 20);
    m_pKnob->MouseEnter(false);
    m_pKnob->Push(false);
    EXPECT_TRUE(m_pBar->m_bDragging);
    MoveMouse(15, 80);
    // The pointer went from 20 to 80, so the bar moved 60. m_fPosition is in units of the bar
    // size, while GetPosition gives a fraction from 0 to 1.
    EXPECT_FLOAT_EQ(m_pBar->m_fPosition, 60.0f);
    EXPECT_FLOAT_EQ(KnobY(), 54.0f);
    MoveMouse(15, 400);
    EXPECT_FLOAT_EQ(m_pBar->GetPosition(), 1.0f);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().message, ZWM_SCROLLBARCHANGE);
    EXPECT_EQ(Messages().back().data1, uint32_t(m_pBar->GetRef()));
    EXPECT_FLOAT_EQ(FromBits(Messages().back().data2), 1.0f);
    // Back up from past the end: the bar follows from its end (the pointer was clamped there).
    MoveMouse(15, 110);
    // The end of the bar lies at pointer y 20 + 100 = 120. Moving to 110 is 10 back from there,
    // giving 90; measured from 400 it would have been a move of 290.
    EXPECT_FLOAT_EQ(m_pBar->m_fPosition, 90.0f);
    // Let go: no more drags.
    m_pKnob->OnKeyUp(ZW_LBUTTON);
    EXPECT_FALSE(m_pBar->m_bDragging);
    MoveMouse(15, 20);
    EXPECT_FLOAT_EQ(m_pBar->m_fPosition, 90.0f);
}

TEST_F(Scrollbars, PositionsAreClampedAndABarOfSizeZeroStaysAtZero)
{
    const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}};
    for (auto [set, got] : cases) {
        m_pBar->SetPosition(set);
        EXPECT_FLOAT_EQ(m_pBar->GetPosition(), got) << set;
    }
    // 0.25 of a bar of 100 is 25, less the knob offset of 6.
    EXPECT_FLOAT_EQ(KnobY(), 25.0f - 6.0f);
    m_pBar->SetBarSize(0);
    m_pBar->SetPosition(0.5f);
    // Guards the division by the bar size: 0 / 0 would give NaN, which compares unequal to 0 and
    // fails here.
    EXPECT_EQ(m_pBar->GetPosition(), 0.0f);
    MoveMouse(15, 30);
    m_pKnob->MouseEnter(false);
    m_pKnob->Push(false);
    // A drag of 60 on a bar without length is clamped back to 0.
    MoveMouse(15, 90);
    EXPECT_EQ(m_pBar->m_fPosition, 0.0f);
    EXPECT_EQ(m_pBar->GetPosition(), 0.0f);
}

}  // namespace
