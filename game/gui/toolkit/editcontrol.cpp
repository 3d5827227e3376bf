/*
 * Turns key messages into a line of UTF-8 text and keeps a caret beside it. The text lives in
 * m_Text, and each edit copies it to the text line before placing the caret, because the caret's
 * place is measured on that line. The text line and the caret-text line are made at class init
 * when a font is set, while the blinking caret is created on focus and deleted when focus goes. A
 * null line or caret is therefore a normal state.
 */
#include "game/gui/toolkit/editcontrol.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/utf8.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/guiwindows.h"

KVN_GEOM_CLASS_DEFINE(ZEditControl, ZEditControl::kClass, "ZCONTROL")

namespace {

const bool s_bEditRegistered = ZRegisterGeomClass<ZEditControl>();
// Key down, key press and key up.
constexpr uint32_t kKeyMessages = ZWM_KEYDOWN | ZWM_REPEAT | ZWM_KEYUP;

}  // namespace

void ZEditControl::CopyData(const ZGEOM* source)
{
    ZCONTROL::CopyData(source);
    if (source && source->IsA<ZEditControl>()) {
        m_pFont = static_cast<const ZEditControl*>(source)->m_pFont;
        m_iTextColour = static_cast<const ZEditControl*>(source)->m_iTextColour;
    }
}

void ZEditControl::ClassInit()
{
    ZCONTROL::ClassInit();
    EnableClassCall(0x10);
    m_pTextLine = nullptr;
}

ZCHAROBJ* ZEditControl::MakeLine(const char* name, uint32_t colour, bool shown)
{
    ZGEOM* geom = CreateGeom(name, ZCHAROBJ::kClass, false);
    if (!geom || !geom->IsA<ZCHAROBJ>())
        return nullptr;
    auto* line = static_cast<ZCHAROBJ*>(geom);
    line->SetFont(m_pFont);
    line->Hide(!shown);
    line->SetAlignment(ZWINOBJ::kLeft);
    line->SetColor(colour);
    line->SetPos(4.0f, -4.0f, 0.0f);
    return line;
}

void ZEditControl::ClassInit2()
{
    ZCONTROL::ClassInit2();
    // Without a font no line is made, and KeyPress and OnFocusReceived then return false.
    if (!m_pFont)
        return;
    m_pTextLine = MakeLine("EditText", uint32_t(m_iTextColour), true);
    m_pCaretText = MakeLine("Carret", uint32_t(m_iCaretColour), false);
    if (m_pCaretText)
        m_pCaretText->SetText("I");
}

void ZEditControl::CreateCaret(int)
{
    ZGEOM* geom = CreateGeom("Caret", ZWINOBJ::kClass, false);
    if (!geom || !geom->IsA<ZWINOBJ>())
        return;
    m_pCaret = static_cast<ZWINOBJ*>(geom);
    // Zero is already past once the clock is positive, so the next frame update hides the new
    // caret and starts the blink.
    m_fNextBlink = 0.0f;
    m_pCaret->Hide(false);
    m_pCaret->SetDrawMode(ZWINOBJ::DRAWMODE_SUB, 255);
}

bool ZEditControl::OnFocusReceived(uint32_t sender)
{
    ZCONTROL::OnFocusReceived(sender);
    if (m_pCaretText)
        m_pCaretText->Hide(false);
    if (m_pTextLine && !m_pCaret)
        CreateCaret(m_pFont ? int(m_pFont->GetMaxHeight()) : 0);
    return m_pTextLine != nullptr;
}

bool ZEditControl::OnFocusLost(uint32_t sender)
{
    ZCONTROL::OnFocusLost(sender);
    if (m_pCaretText)
        m_pCaretText->Hide(true);
    if (m_pCaret) {
        m_pCaret->Delete();
        m_pCaret = nullptr;
    }
    if (ZWINDOWS* windows = GetSystem())
        windows->RemoveSubscriber(kKeyMessages, 0, this);
    return true;
}

void ZEditControl::ClassFrameUpdate()
{
    const int32_t t = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
    // m_fNextBlink is in seconds, the clock value in 1/1024 s. A toggle at t = 1000 stores 1307 /
    // 1024, and as the test is strict the next toggle comes at 1308 or later.
    if (!(m_fNextBlink * 1024.0f < float(t)) || !m_pCaret)
        return;
    m_fNextBlink = float(t + kBlinkTicks) / 1024.0f;
    m_pCaret->Hide(!(m_pCaret->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden));
}

void ZEditControl::UpdateStateGraphics(uint32_t state)
{
    const auto shown = [](const ZGEOM* g) { return g && !(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden); };
    // The base call may show or hide these two by their type byte, so their visibility is read
    // before it and put back after.
    const bool caretTextShown = shown(m_pCaretText);
    const bool caretShown = shown(m_pCaret);
    ZCONTROL::UpdateStateGraphics(state);
    if (m_pCaretText)
        m_pCaretText->Hide(!caretTextShown);
    if (m_pCaret)
        m_pCaret->Hide(!caretShown);
}

void ZEditControl::ShowText()
{
    if (m_pTextLine)
        m_pTextLine->SetText(m_Text.c_str());
}

void ZEditControl::SetText(const char* text)
{
    m_Text = text ? text : "";
    ShowText();
    SetCaretPos(int(m_Text.length()));
}

void ZEditControl::Clear()
{
    m_Text = "";
    ShowText();
    if (m_pCaret)
        SetCaretPos(0);
}

bool ZEditControl::KeyPress(unsigned key)
{
    if (!m_pTextLine)
        return false;
    ZWINDOWS* windows = GetSystem();
    switch (key) {
    case kKeyUp:
    case kKeyDown:
    case kKeyLeft:
    case kKeyRight: {
        // The table follows the key order 5 to 8: left is key 7, so index 2 gives FOCUS_Left.
        static constexpr int kMoves[4] = {FOCUS_Up, FOCUS_Down, FOCUS_Left, FOCUS_Right};
        ZCONTROL* next = GetNextFocus(kMoves[key - kKeyUp]);
        if (next && windows)
            windows->SetFocusedControl(next);
        break;
    }
    case kKeyTab:
    case kKeyIgnored:
        break;
    case kKeyDelete:
        // Delete takes the last character wherever the caret is. The search starts at the last
        // byte so that a multi-byte character goes whole; an empty text is kept out because end -
        // 1 would lie before its buffer.
        if (!m_Text.empty()) {
            const char* end = m_Text.c_str() + m_Text.length();
            const char* last = FindPrevUTF8Char(end - 1, 0);
            m_Text = zstring(m_Text.c_str(), size_t(last - m_Text.c_str()));
            ShowText();
            if (m_iCaretPos > 0)
                SetCaretPos(m_iCaretPos - 1);
        }
        break;
    case kKeyEnter:
        if (windows)
            windows->ReleaseFocusedControl(this, true);
        break;
    default:
        AddChar(key);
        break;
    }
    return true;
}

void ZEditControl::AddChar(unsigned code)
{
    // Cutting to 16 bits keeps the UTF-8 form to three bytes at most, which fits the buffer below.
    code &= 0xFFFF;
    if (code < 32 || !m_pFont || !m_pTextLine || !m_pFont->ContainsChar(code))
        return;
    const SFontCharInfo* info = m_pFont->GetCharInfo(code);
    float size[3];
    m_pTextLine->GetSize(size);
    // The size is taken as a half extent, hence the doubling. With size 40 and advance 10 the sum
    // is 80 + 10 + 4 = 94, so m_iMaxWidth must be at least 95.
    const float width = m_Text.empty() ? 0.0f : 2.0f * size[0];
    if (!(width + float(info ? info->m_iAdvance : 0) + 4.0f < float(m_iMaxWidth)))
        return;
    char utf8[5];
    const int n = UTC4ToUTF8(utf8, code);
    m_Text.append(utf8, size_t(n));
    ShowText();
    SetCaretPos(m_iCaretPos + 1);
}

void ZEditControl::SetCaretPos(int position)
{
    if (!m_pCaret || !m_pTextLine)
        return;
    float centre[3], size[3];
    m_pTextLine->GetCen(centre);
    m_pTextLine->GetSize(size);
    // The fraction is dropped before the 3 is added: 20.5 + 40 - 36 = 24.5 gives 24, then 27. A
    // whole x also suits the exact comparison below, which skips a move that would change nothing.
    const int x = int(m_pTextLine->GetCharPosition(position) + size[0] - centre[0]) + 3;
    float at[3];
    m_pCaret->GetPos(at);
    if (at[0] != float(x) || at[1] != 1.0f || at[2] != 0.0f) {
        m_pCaret->SetPos(float(x), 1.0f, 0.0f);
        if (m_pCaretText)
            m_pCaretText->SetPos(float(x), -4.0f, 0.0f);
    }
    m_iCaretPos = position;
}
