/*
 * Implements a one-line text field drawn on a button, with a cursor graphic after the text. Setup
 * creates the widgets, Click changes the text buffer by one code at a time, and UpdateText copies
 * the visible part of the buffer to the widgets and moves the cursor. Update watches the GUI
 * system's focus to blink the cursor and to report the end of editing through Done. The buffer
 * belongs to the element and not to the widgets, so typed text outlives ReleaseResources and the
 * next Setup shows it again.
 */
#include "game/gui/xmlmenu/textedit.h"

#include "engine/scene/basegeom.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuframetime.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_log.h>

#include <cstring>

const unsigned char ZGUIEdit::ALLOWED_CHAR[kAllowedChars] = {
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v',
    'w', 'x', 'y', 'z',
    0xE0, 0xE1, 0xE2, 0xE4, 0xE5, 0xE3, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF1, 0xF2,
    0xF3, 0xF4, 0xF6, 0xF5, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xDF,
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V',
    'W', 'X', 'Y', 'Z',
    0xC0, 0xC1, 0xC2, 0xC4, 0xC5, 0xC3, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD1, 0xD2,
    0xD3, 0xD4, 0xD6, 0xD5, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDF,
    '_', '-', '[', ']', '$', '=', '#', '&', '(', ')', '!',
};

namespace {

constexpr uint32_t kCodeDelete = 12;
constexpr char kPasswordPunctuation[] = "-_&@#$!?:.~*=[],\\;'\"%/()+";

bool InAllowedList(int code)
{
    // The table holds unsigned values, so 0xE9 compares as 233 and not as a negative char.
    for (unsigned char c : ZGUIEdit::ALLOWED_CHAR) {
        if (c == code)
            return true;
    }
    return false;
}

bool PasswordCharacter(int code)
{
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
        return true;
    // strchr also matches the string's terminator, so code 0 is ruled out before the search.
    return code > 0 && code < 128 && std::strchr(kPasswordPunctuation, code) != nullptr;
}

void Show(ZWINGROUP* group, bool on)
{
    if (group)
        group->Hide(!on);
}

}  // namespace

void ZGUIEdit::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadInt(m_iTextLimit, attributes, "TextLimit");
    if (m_iTextLimit > kMaxText) {
        SDL_Log("menu: %s: TextLimit %d is more than the %d characters an edit keeps", m_szName, m_iTextLimit, kMaxText);
        m_iTextLimit = kMaxText;
    }
    ReadInt(m_iPixelLimit, attributes, "PixelLimit");
    ReadText(m_szCursor, sizeof m_szCursor, "Cursor", attributes);
    // Just the exact spelling True turns the stars on; another value turns them off, and a missing
    // attribute leaves the flag as it was.
    if (const char* password = GetAttr(attributes, "Password"))
        m_bPassword = std::strcmp(password, "True") == 0;
    ReadText(m_InfoText, "InfoText", attributes);
    ReadBool(m_bDisableAnimateAlpha, attributes, "DisableAnimateAlpha");
    ReadBool(m_bUseCharList, attributes, "UseCharList");
}

ZGUIElementLink ZGUIEdit::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // Lines are created further down for an edit with an InfoText. While all are null, UpdateText
    // writes into the button's own text instead.
    for (ZLINEOBJ*& line : m_apLines)
        line = nullptr;
    if (!resources)
        return ZGUIElementLink();
    // The font goes into the upper 32 bits and the constant 9 into the lower ones, so font 2 gives
    // 0x200000009.
    const uint64_t kindsAndFont = 9u | (uint64_t(uint32_t(m_eFont)) << 32);
    const uint32_t flags = (m_bShadow ? 1u : 0u) | (m_bDisableAnimateAlpha ? 0x100u : 0u);
    m_pButton = resources->GetButton(position, m_pColorSet, parent, m_iId, nullptr, nullptr, m_eAlignment,
                                     m_pButtonGraphic, kindsAndFont, flags);
    if (m_pButton && !m_InfoText.empty()) {
        zstring label;
        InterfaceText(label, m_InfoText.c_str());
        m_pButton->SetText(label.c_str());
        // The typed text starts 5 pixels right of the label's end, in the button's own space.
        float at[3] = {};
        GetRightPosOfTextGroup(m_pButton, at, 5.0f);
        float origin[3];
        m_pButton->GetPos(origin);
        ZLINEOBJ* first = GetFirstLineObj(m_pButton);
        // The x is taken relative to the button: a start at 150 on a button at 100 gives 50. The y
        // is that of the label's first line.
        float local[2] = {at[0] - origin[0], first ? first->m_pBaseGeom->m_Pos[1] : 0.0f};
        resources->AddAdditionalLineObjs(m_apLines, local, m_pColorSet, m_pButton, m_eAlignment, 9, m_eFont, m_bShadow);
        if (!m_bDisableAnimateAlpha) {
            for (ZLINEOBJ* line : m_apLines) {
                if (line)
                    line->m_nFlags = uint8_t(line->m_nFlags | ZWINOBJ::kFlagFades);
            }
        }
    }
    m_pCursor = resources->GetGraphic(position, m_pColorSet, parent, m_szCursor, ZResourceManager::ALIGN_Left, -1);
    Show(m_pCursor, true);
    UpdateText();
    float size[2] = {100.0f, 20.0f};
    if (m_pButtonGraphic)
        m_pButtonGraphic->GetButtonSize(size);
    return ZGUIElementLink(size, m_pButton);
}

// Each check can only refuse. Without UseCharList the codes 32 to 122 pass, so 'z' (122) is taken
// and '{' (123) is not; with it the table decides. A password edit narrows either set further:
// 0xE9 is in the table but is still refused there.
bool ZGUIEdit::Accepts(int code) const
{
    if (m_iLength >= m_iTextLimit || m_iLength >= kMaxText)
        return false;
    if (code < 0 || code > 255)
        return false;
    if (!m_bUseCharList && (code < 32 || code > 122))
        return false;
    if (m_bUseCharList && !InAllowedList(code))
        return false;
    // Click deletes from the end, so refusing a space at length 0 is enough to keep typed text
    // from starting with one.
    if (code == ' ' && m_iLength == 0)
        return false;
    return !m_bPassword || PasswordCharacter(code);
}

void ZGUIEdit::Click(int code, int, ZXMLGUISystem*)
{
    // Delete on an empty text matches neither branch, so the length can't drop below zero.
    if (code == int(kCodeDelete) && m_iLength > 0)
        m_szText[--m_iLength] = '\0';
    else if (code != int(kCodeDelete) && Accepts(code)) {
        m_szText[m_iLength++] = char(code);
        m_szText[m_iLength] = '\0';
    }
    UpdateText();
}

void ZGUIEdit::UpdateText()
{
    if (!m_pButton)
        return;
    ZLINEOBJ* measure = m_apLines[0] ? m_apLines[0] : GetFirstLineObj(m_pButton);
    char shown[kMaxText + 1] = {};
    int first = 0;
    // A negative limit hides the text: first equals the length, nothing is copied and the widgets
    // get an empty string.
    if (m_iPixelLimit < 0) {
        first = m_iLength;
    } else if (m_iPixelLimit > 0 && measure) {
        // The widest tail whose width reaches the limit, or the whole text.
        char utf8[4 * kMaxText + 1];
        zstring::CStrToUTF8(utf8, m_szText, sizeof utf8);
        measure->SetText(utf8);
        const float end = measure->GetCharPosition(m_iLength);
        int j = 1;
        // With six characters 10 wide and a limit of 35, the tail grows 10, 20, 30, 40 and stops
        // at j = 4, so first is 2. The shown tail can therefore be wider than the limit by part of
        // a character.
        while (j < m_iLength && end - measure->GetCharPosition(m_iLength - j) < float(m_iPixelLimit))
            ++j;
        // j starts at 1, so an empty text needs its own case to keep first from becoming -1.
        first = m_iLength - (m_iLength > 0 ? j : 0);
    }
    for (int i = first; i < m_iLength; ++i)
        shown[i - first] = m_bPassword ? '*' : m_szText[i];
    char utf8[256];
    zstring::CStrToUTF8(utf8, shown, sizeof utf8);
    bool any = false;
    for (ZLINEOBJ* line : m_apLines) {
        if (line) {
            line->SetText(utf8);
            any = true;
        }
    }
    // Without label lines the typed text is the button's text.
    if (!any)
        m_pButton->SetText(utf8);
    if (m_pCursor) {
        float at[3] = {};
        GetRightPosOfTextGroup(m_pButton, at, 0.0f);
        const float place[3] = {at[0] - 11.0f, at[1] - 20.0f, 0.0f};
        m_pCursor->SetPos(place);
    }
}

void ZGUIEdit::Update(bool)
{
    ZXMLGUISystem* system = GameGUISystem();
    if (system && system->GetElementInFocus() == this) {
        // The timer starts at 0, so the first focused update shows the cursor at once; after that
        // it is shown for 0.3 and hidden for 0.1 of MenuFrameTime's unit.
        m_fBlink -= MenuFrameTime();
        if (m_fBlink <= 0.0f) {
            m_bCursorShown = !m_bCursorShown;
            m_fBlink = m_bCursorShown ? 0.3f : 0.1f;
            Show(m_pCursor, m_bCursorShown);
        }
        m_bFocused = true;
        return;
    }
    Show(m_pCursor, false);
    m_bCursorShown = false;
    if (m_bFocused) {
        // Cleared before the call, so an Update made from within Done can't report the same loss
        // of focus twice.
        m_bFocused = false;
        Done();
    }
}

// Hands the toolkit's focus to the button, whatever the argument. The result is true even when
// there is no button or window system to take it.
bool ZGUIEdit::SetFocus(bool)
{
    if (m_pButton) {
        if (ZWINDOWS* windows = m_pButton->GetSystem())
            windows->SetFocusedControl(m_pButton);
    }
    return true;
}

void ZGUIEdit::ReleaseResources(ZResourceManager* resources)
{
    if (resources) {
        resources->ReleaseGraphic(m_pCursor);
        resources->ReleaseButton(m_pButton);
    }
    m_pCursor = nullptr;
    m_pButton = nullptr;
    for (ZLINEOBJ*& line : m_apLines)
        line = nullptr;
}
