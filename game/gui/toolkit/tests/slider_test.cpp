// Sliders and edit controls: the value of a position, the knob's place and the owner's
// notices, keys and drags, degenerate ranges and widths, the value texts; typing, deleting and
// the maximum width, the caret's place and its blink on a fake frame clock, focus coming and
// going, and an edit control without a font.
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/editcontrol.h"
#include "game/gui/toolkit/slider.h"
#include "game/gui/toolkit/tests/controltestsupport.h"
#include "game/gui/toolkit/tests/textfontsupport.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "tests/support/testsysinterface.h"

#include <cstring>

namespace {

using kvntest::Messages;

// The bit pattern of a float, since a window message carries its data as 32-bit integers. A plain
// conversion would lose the fraction, and memcpy avoids reading the float through a pointer of
// another type.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A slider 200 wide with a knob of 20, so the knob travels 180, over the values 0 to 10. The owner
// subscribes to the change notices, and the tests read these from the shared message log.
class Sliders : public kvntest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_pSlider = Make<ZSlider>(m_pOwner, "Slider");
        m_pKnob = Make<ZBUTTON>(m_pSlider, "Knob");
        m_pSlider->m_fWidth = 200.0f;
        m_pSlider->m_iKnobSize = 20;
        m_pSlider->ClassInit();
        m_pSlider->ClassInit2();
        m_pKnob->ClassInit();
        m_pKnob->ClassInit2();
        m_pSlider->SetRange(0, 10);
        m_pWindows->AddSubscriber(ZWM_SLIDERCHANGE, 0, m_pOwner, 1.0f, false);
        // The log is emptied last, so that nothing sent during the set-up is counted by Notices().
        Messages().clear();
    }
    float KnobX()
    {
        float p[3];
        m_pKnob->GetPos(p);
        return p[0];
    }
    // Counts from the last clearing of the log, so the expected numbers add up within a test.
    int Notices() const
    {
        int n = 0;
        for (const auto& m : Messages())
            n += m.message == ZWM_SLIDERCHANGE ? 1 : 0;
        return n;
    }
    // The key goes to whichever control has the focus at that moment; a test has to set the focus
    // first.
    void Key(uint32_t code) { m_pWindows->Notify(ZWM_KEYDOWN, code, 0, m_pWindows->GetFocusedControl()); }
    // Sets the stored pointer position as well as sending the message, so that a Push() that
    // follows finds the pointer at the same x.
    void MoveMouse(float x)
    {
        const float at[2] = {x, 10.0f};
        m_pWindows->SetMousePos(at);
        m_pWindows->Notify(ZWM_MOUSEMOVE, Bits(x), Bits(10.0f), m_pWindows->GetFocusedControl());
    }
    ZSlider* m_pSlider = nullptr;
    ZBUTTON* m_pKnob = nullptr;
};

TEST_F(Sliders, ValuesStepsAndNotices)
{
    // Both ends count: 0 to 10 makes 11 steps with 10 gaps between them, hence a step of 1 / 10.
    EXPECT_EQ(m_pSlider->m_iSteps, 11);
    EXPECT_FLOAT_EQ(m_pSlider->m_fStep, 0.1f);
    EXPECT_TRUE(m_pSlider->SetValue(3, true));
    // The knob stands on whole units: 0.3 of the travel of 180, cut to an int, is 54.
    EXPECT_EQ(KnobX(), float(int(0.3f * 180.0f)));
    ASSERT_EQ(Notices(), 1);
    EXPECT_EQ(Messages().back().data1, uint32_t(m_pSlider->GetRef()));
    EXPECT_EQ(Messages().back().data2, 3u);
    // Setting the same value again still succeeds; only the notice is left out.
    EXPECT_TRUE(m_pSlider->SetValue(3, true));
    EXPECT_EQ(Notices(), 1) << "the knob did not move";
    // Values outside the range are refused and not clamped, so the 3 set before remains.
    for (int outside : {-1, 11}) {
        EXPECT_FALSE(m_pSlider->SetValue(outside, true));
        EXPECT_EQ(m_pSlider->GetValue(), 3);
    }
    // A position goes to the nearest step: 0.29999 is 2.9999 steps and must give 3, where cutting
    // would give 2, and 0.549 is 5.49 steps and gives 5.
    const std::pair<float, int> positions[] = {{0.29999f, 3}, {0.0f, 0}, {1.0f, 10}, {0.549f, 5}};
    for (auto [position, value] : positions) {
        m_pSlider->m_fPosition = position;
        EXPECT_EQ(m_pSlider->GetValue(), value) << position;
    }
}

TEST_F(Sliders, KeysStepTheKnobAndTheMaximumIsSilent)
{
    // With false as the second argument the change sends no notice, so the count starts at 0 for
    // the keys.
    m_pSlider->SetValue(9, false);
    // The knob has the focus, not the slider, so the arrow keys have to find their way from the
    // knob to the slider.
    m_pWindows->SetFocusedControl(m_pKnob);
    Key(ZW_RIGHT);
    EXPECT_EQ(m_pSlider->GetValue(), 10);
    EXPECT_EQ(Notices(), 1);
    Key(ZW_RIGHT);
    EXPECT_EQ(m_pSlider->GetValue(), 10);
    EXPECT_EQ(Notices(), 1) << "right at the maximum changes nothing";
    Key(ZW_LEFT);
    EXPECT_EQ(m_pSlider->GetValue(), 9);
    EXPECT_EQ(Notices(), 2);
    // The slider's state reaches its knob.
    m_pSlider->SetState(ZCONTROL::kDisabled);
    EXPECT_EQ(m_pKnob->GetState(), ZCONTROL::kDisabled);
}

TEST_F(Sliders, ADragStopsAtTheEndAndTheKnobStaysUnderThePointer)
{
    m_pSlider->SetValue(3, false);
    MoveMouse(100.0f);
    m_pKnob->MouseEnter(false);
    m_pKnob->Push(false);
    // The anchor is the pointer's x from which the next move is measured; the push sets it.
    EXPECT_EQ(m_pSlider->m_fAnchor, 100.0f);
    MoveMouse(400.0f);
    EXPECT_FLOAT_EQ(m_pSlider->m_fPosition, 1.0f);
    // A drag is measured against the full width of 200, not the travel of 180. From 0.3 to the end
    // is 0.7 * 200 = 140, so the anchor goes from 100 to 240 and not to the pointer's 400.
    EXPECT_FLOAT_EQ(m_pSlider->m_fAnchor, 240.0f) << "the anchor follows the knob to the end";
    MoveMouse(200.0f);
    // Back from the anchor at 240 to 200 is -40 of 200, so the position falls by 0.2. Had the
    // anchor gone to 400, the same move would have taken off a full 1.0.
    EXPECT_FLOAT_EQ(m_pSlider->m_fPosition, 0.8f);
    const int during = Notices();
    // The release sends its notice even though the position has not changed since the last move.
    m_pKnob->OnKeyUp(ZW_LBUTTON);
    EXPECT_EQ(Notices(), during + 1) << "letting go reports the value once more";
    EXPECT_EQ(Messages().back().data2, 8u);
    // Moves while the knob has no focus do nothing.
    m_pWindows->ReleaseFocusedControl(m_pKnob, false);
    // Called directly on the slider, since a message would go to the focused control and there is
    // none on the knob now.
    m_pSlider->OnMouseMove(std::array<float, 2>{0.0f, 0.0f}.data());
    EXPECT_FLOAT_EQ(m_pSlider->m_fPosition, 0.8f);
}

TEST_F(Sliders, DegenerateRangesAndWidthsStayAtZero)
{
    // One step has no gaps, and 1 / (steps - 1) would divide by zero; the step must be 0 instead.
    m_pSlider->SetSteps(1);
    EXPECT_EQ(m_pSlider->m_fStep, 0.0f);
    m_pSlider->SetRange(4, 4);
    EXPECT_EQ(m_pSlider->m_fStep, 0.0f);
    // The only value of the range 4 to 4 is accepted and lies at position 0, which reads back as
    // the minimum.
    EXPECT_TRUE(m_pSlider->SetValue(4, true));
    EXPECT_EQ(m_pSlider->m_fPosition, 0.0f);
    EXPECT_EQ(m_pSlider->GetValue(), 4);
    m_pSlider->OnKeyPress(ZW_RIGHT);
    EXPECT_EQ(m_pSlider->m_fPosition, 0.0f);
    // A slider of width 0 ignores drags.
    m_pSlider->SetRange(0, 10);
    m_pSlider->SetSliderSize(0.0f);
    MoveMouse(10.0f);
    m_pKnob->MouseEnter(false);
    m_pKnob->Push(false);
    // The pointer moves 80 units, but with a width of 0 there is nothing to measure them against;
    // position and knob must stay at 0 rather than become infinite or NaN.
    MoveMouse(90.0f);
    EXPECT_EQ(m_pSlider->m_fPosition, 0.0f);
    EXPECT_EQ(KnobX(), 0.0f);
}

TEST_F(Sliders, ValueTextsShowPercentTextsLiterally)
{
    auto* left = Make<ZCHAROBJ>(m_pOwner, "Left");
    auto* gone = Make<ZCHAROBJ>(m_pOwner, "Gone");
    m_pSlider->AddExtraText(left);
    m_pSlider->AddExtraText(gone);
    // Deleted while still on the slider's list: the next SetExtraText() must pass over it and take
    // its entry off.
    gone->Delete();
    // A leading '%' marks a text to be shown as it stands, without the mark.
    m_pSlider->SetExtraText("%50");
    EXPECT_STREQ(left->GetText(), "50");
    EXPECT_EQ(m_pSlider->m_ExtraTexts.Count(), 1) << "a text that went is dropped";
    m_pSlider->SetExtraText("Volume");
    EXPECT_STREQ(left->GetText(), "Volume") << "an id without scene texts shows itself";
    m_pSlider->ClearExtraText();
    EXPECT_EQ(m_pSlider->m_ExtraTexts.Count(), 0);
}

TEST_F(Sliders, ASavedGameKeepsTheControlAndTheSlider)
{
    auto* text = Make<ZCHAROBJ>(m_pOwner, "Value");
    m_pSlider->AddExtraText(text);
    m_pSlider->SetNextFocus(m_pKnob, ZCONTROL::FOCUS_Up);
    m_pSlider->m_iControlId = 0x30004;
    // Values that a new slider is unlikely to hold by chance; 7 of 0 to 10 is stored as position
    // 0.7.
    m_pSlider->SetValue(7, false);
    m_pSlider->SetState(ZCONTROL::kFocused);
    kvntest::StringOutput out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        m_pSlider->SaveObject(stream);
        // The stream is ended, and then goes out of scope, before out.data is read back below.
        stream.End();
    }
    // A second slider on which neither SetRange() nor SetValue() is called and which has no knob
    // child of its own. Both sliders live in the same scene, so refs read from the stream can be
    // compared with those of the original objects.
    auto* loaded = Make<ZSlider>(m_pOwner, "Loaded");
    kvntest::StringInput source(out.data);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    loaded->LoadObject(stream);
    EXPECT_EQ(loaded->m_iControlId, 0x30004);
    EXPECT_EQ(loaded->m_lState, ZCONTROL::kFocused);
    // The directions count from 1 and the array from 0, hence the - 1. A direction that was never
    // set comes back as ref 0.
    EXPECT_EQ(loaded->m_arFocus[ZCONTROL::FOCUS_Up - 1], m_pKnob->GetRef());
    EXPECT_EQ(loaded->m_arFocus[ZCONTROL::FOCUS_Down - 1], 0u);
    EXPECT_EQ(loaded->m_rOwner, m_pOwner->GetRef());
    EXPECT_EQ(loaded->m_iMax, 10);
    EXPECT_EQ(loaded->m_iSteps, 11);
    EXPECT_FLOAT_EQ(loaded->m_fPosition, 0.7f);
    EXPECT_EQ(loaded->GetValue(), 7);
    EXPECT_EQ(loaded->m_rKnob, m_pKnob->GetRef());
    ASSERT_EQ(loaded->m_ExtraTexts.Count(), 1);
    EXPECT_EQ(loaded->m_ExtraTexts.GetRefNr(0), REF(text->GetRef()));
}

// An edit control 30 wide with the made-up font. The font is assigned before ClassInit(), because
// a control initialised without one gets no text line, as the last test shows.
class EditControls : public kvntest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_pFont = Make<ZTTFONT>(m_pRoot, "Font");
        m_Font.Install(m_pFont);
        m_pEdit = Make<ZEditControl>(m_pOwner, "Edit");
        m_pEdit->m_pFont = m_pFont;
        m_pEdit->m_iMaxWidth = 30;
        // The colour fields are signed, so a colour with full alpha needs the cast; the text line
        // holds it unsigned again.
        m_pEdit->m_iTextColour = int32_t(0xFF00FF00u);
        m_pEdit->m_iCaretColour = int32_t(0xFFFF0000u);
        m_pEdit->ClassInit();
        m_pEdit->ClassInit2();
    }
    static bool Shown(ZGEOM* g) { return !(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden); }
    // The cast gives access to SetTime(), so the tests move the clock by hand and do not wait for
    // real time.
    kvntest::TestSysInterface* Sys() { return static_cast<kvntest::TestSysInterface*>(m_pSys); }
    // Focuses the edit control and runs its first blink at tick 1000; the caret, or null.
    ZWINOBJ* FocusAndBlink()
    {
        m_pWindows->SetFocusedControl(m_pEdit);
        // Returning here lets the calling test stop on its own ASSERT_NE instead of running on
        // without a caret.
        if (!m_pEdit->m_pCaret)
            return nullptr;
        Sys()->SetTime(1000);
        // The first update after the focus switches the caret off and sets the time of the next
        // blink.
        m_pEdit->ClassFrameUpdate();
        return m_pEdit->m_pCaret;
    }
    kvntest::STestFont m_Font;
    ZTTFONT* m_pFont = nullptr;
    ZEditControl* m_pEdit = nullptr;
};

TEST_F(EditControls, TypingFillsTheWidthAndDeletingTakesWholeCharacters)
{
    ASSERT_NE(m_pEdit->m_pTextLine, nullptr);
    ASSERT_NE(m_pEdit->m_pCaretText, nullptr);
    EXPECT_STREQ(m_pEdit->m_pTextLine->GetName(), "EditText");
    EXPECT_STREQ(m_pEdit->m_pCaretText->GetName(), "Carret");
    EXPECT_STREQ(m_pEdit->m_pCaretText->GetText(), "I");
    EXPECT_FALSE(Shown(m_pEdit->m_pCaretText));
    EXPECT_EQ(m_pEdit->m_pTextLine->m_lColor, 0xFF00FF00u);
    m_pWindows->SetFocusedControl(m_pEdit);
    ASSERT_NE(m_pEdit->m_pCaret, nullptr);
    EXPECT_STREQ(m_pEdit->m_pCaret->GetName(), "Caret");
    EXPECT_TRUE(Shown(m_pEdit->m_pCaretText));
    // Delete on an empty text does nothing; control characters and keys 9 and 14 add nothing.
    for (unsigned key : {12u, 3u, 9u, 14u})
        EXPECT_TRUE(m_pEdit->KeyPress(key));
    EXPECT_STREQ(m_pEdit->GetText(), "");
    EXPECT_EQ(m_pEdit->m_iCaretPos, 0);
    // 0 + 10 + 4 and 8 + 10 + 4 fit into 30; the third 'a' (18 + 10 + 4) does not.
    for (unsigned key : {unsigned('a'), unsigned('a') + 0x10000u, unsigned('a')})
        m_pEdit->KeyPress(key);
    // The second key was 'a' with 0x10000 added and still entered a plain 'a': bits above the
    // lower 16 are not part of the character.
    EXPECT_STREQ(m_pEdit->GetText(), "aa");
    EXPECT_EQ(m_pEdit->m_iCaretPos, 2);
    float caret[3];
    m_pEdit->m_pCaret->GetPos(caret);
    float centre[3], size[3];
    m_pEdit->m_pTextLine->GetCen(centre);
    m_pEdit->m_pTextLine->GetSize(size);
    // GetSize() gives half extents, so centre - size is the line's left edge. The caret stands at
    // the distance from there to the place behind the second character, cut to an int, plus 3.
    EXPECT_EQ(caret[0], float(int(m_pEdit->m_pTextLine->GetCharPosition(2) + size[0] - centre[0]) + 3));
    EXPECT_EQ(caret[1], 1.0f);
    // A character of three bytes goes in and out whole.
    m_pEdit->m_iMaxWidth = 100;
    // In UTF-8 U+E000 takes three bytes, so the text grows from 2 to 5. Deleting must remove all
    // three, since taking only the last byte would leave a broken sequence.
    m_pEdit->KeyPress(0xE000);
    EXPECT_EQ(std::strlen(m_pEdit->GetText()), 5u);
    m_pEdit->KeyPress(ZEditControl::kKeyDelete);
    EXPECT_STREQ(m_pEdit->GetText(), "aa");
    EXPECT_EQ(m_pEdit->m_iCaretPos, 2);
    EXPECT_STREQ(m_pEdit->m_pTextLine->GetText(), "aa");
    // Enter gives the focus up; the text stays, the caret goes.
    m_pEdit->KeyPress(ZEditControl::kKeyEnter);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), nullptr);
    EXPECT_EQ(m_pEdit->m_pCaret, nullptr);
    EXPECT_FALSE(Shown(m_pEdit->m_pCaretText));
    EXPECT_STREQ(m_pEdit->GetText(), "aa");
    // SetText() works without the focus too and has to bring the visible line up to date.
    m_pEdit->SetText("ba");
    EXPECT_STREQ(m_pEdit->m_pTextLine->GetText(), "ba");
    m_pEdit->Clear();
    EXPECT_STREQ(m_pEdit->GetText(), "");
}

TEST_F(EditControls, TheCaretBlinksOnTheFrameClock)
{
    ZWINOBJ* caret = FocusAndBlink();
    ASSERT_NE(caret, nullptr);
    EXPECT_FALSE(Shown(caret));
    // A clock that stands still (a paused scene) or has not gone 307 ticks on leaves it.
    m_pEdit->ClassFrameUpdate();
    // The blink is due at 1307 and needs the clock to be past it: at 1307 nothing happens, at 1308
    // the caret changes.
    Sys()->SetTime(1000 + 307);
    m_pEdit->ClassFrameUpdate();
    EXPECT_FALSE(Shown(caret));
    Sys()->SetTime(1000 + 308);
    m_pEdit->ClassFrameUpdate();
    EXPECT_TRUE(Shown(caret));
    // The next blink counts from the tick of this one, not from when it was due: 1308 + 307 = 1615
    // ticks, held in seconds of 1024 ticks.
    EXPECT_FLOAT_EQ(m_pEdit->m_fNextBlink, float(1000 + 308 + 307) / 1024.0f);
}

// The caret-text line and the caret follow the focus and the blink; a state change of the control
// (disabling, enabling, pushing) neither shows them without the focus nor breaks the blink.
TEST_F(EditControls, TheCaretShowsOnlyWithTheFocus)
{
    m_pEdit->Disable();
    EXPECT_FALSE(Shown(m_pEdit->m_pCaretText));
    m_pEdit->Enable();
    EXPECT_FALSE(Shown(m_pEdit->m_pCaretText));
    // This sets the control's state alone; the window manager has not given it the focus, so the
    // caret text has to stay hidden.
    m_pEdit->SetState(ZCONTROL::kFocused);
    EXPECT_FALSE(Shown(m_pEdit->m_pCaretText));
    m_pEdit->SetState(ZCONTROL::kNormal);
    ZWINOBJ* caret = FocusAndBlink();
    ASSERT_NE(caret, nullptr);
    ASSERT_FALSE(Shown(caret));
    // The push comes while the blink has the caret switched off: it must neither switch it on
    // early nor hide the caret text.
    m_pEdit->Push(false);
    EXPECT_EQ(m_pEdit->GetState(), ZCONTROL::kFocused);
    EXPECT_FALSE(Shown(caret));
    EXPECT_TRUE(Shown(m_pEdit->m_pCaretText));
    // Disabling a focused one takes the focus, the caret and the caret text with it.
    m_pEdit->Disable();
    EXPECT_EQ(m_pEdit->m_pCaret, nullptr);
    EXPECT_FALSE(Shown(m_pEdit->m_pCaretText));
    m_pEdit->Enable();
    EXPECT_FALSE(Shown(m_pEdit->m_pCaretText));
    // Only the caret and its text depend on the focus; the typed line is visible again as soon as
    // the control is enabled.
    EXPECT_TRUE(Shown(m_pEdit->m_pTextLine));
}

TEST_F(EditControls, FocusMovesAndNoFontMeansNoText)
{
    auto* below = Control<ZCONTROL>(m_pOwner, "Below");
    m_pEdit->SetNextFocus(below, ZCONTROL::FOCUS_Down);
    m_pWindows->SetFocusedControl(m_pEdit);
    m_pEdit->KeyPress(ZEditControl::kKeyDown);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), below);
    auto* bare = Make<ZEditControl>(m_pOwner, "Bare");
    // Wide enough for an 'a', so the refusal below comes from the missing font and not from the
    // width.
    bare->m_iMaxWidth = 100;
    bare->ClassInit();
    bare->ClassInit2();
    EXPECT_EQ(bare->m_pTextLine, nullptr);
    EXPECT_FALSE(bare->KeyPress('a'));
    EXPECT_STREQ(bare->GetText(), "");
    // Without a font the focus is turned down as well, and no caret is made.
    EXPECT_FALSE(bare->OnFocusReceived(0));
    EXPECT_EQ(bare->m_pCaret, nullptr);
}

}  // namespace
