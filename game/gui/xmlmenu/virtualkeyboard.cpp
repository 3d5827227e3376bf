/*
 * Runs an on-screen keyboard: a grid of characters with a column of special keys beside it. Setup
 * resets the state, builds the graphics under one group and registers the element for every key
 * the GUI system receives. Click then acts on the selected key or moves the selection, and ends by
 * matching the frames and the page to the new state. Typed characters are kept as code points in
 * m_alChars and turned into UTF-8 when they are shown or read. Update only runs timers for the
 * highlights and the cursor, and ReleaseResources has to end the registration.
 */
#include "game/gui/xmlmenu/virtualkeyboard.h"

#include "engine/foundation/utf8.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuframetime.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_log.h>

// clang-format off
const unsigned short ZGUIVirtualKeyboard::TEXTMAP_NORMAL[kColumns * kRows] = {
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',
    'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't',
    'u', 'v', 'w', 'x', 'y', 'z', '@', '.', '_', '-',
    '[', ']', '$', '=', '?', '!', '#', '&', '*', '~',
    ':', ',', 0xE0, 0xE1, 0xE2, 0xE4, 0xE5, 0xE3, 0xE6, 0xE7,
    0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF1, 0xF2,
    0xF3, 0xF4, 0xF6, 0xF5, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xDF,
};
// Must keep the order of TEXTMAP_NORMAL, because Click uses one index for both tables: the place
// of 0xE0 there holds 0xC0 here. Digits, signs and 0xDF are the same in both.
const unsigned short ZGUIVirtualKeyboard::TEXTMAP_CAPS[kColumns * kRows] = {
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
    'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
    'U', 'V', 'W', 'X', 'Y', 'Z', '@', '.', '_', '-',
    '[', ']', '$', '=', '?', '!', '#', '&', '*', '~',
    ':', ',', 0xC0, 0xC1, 0xC2, 0xC4, 0xC5, 0xC3, 0xC6, 0xC7,
    0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD1, 0xD2,
    0xD3, 0xD4, 0xD6, 0xD5, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDF,
};
// clang-format on

const char* const ZGUIVirtualKeyboard::kGraphicNames[kGraphics] = {
    "OnlineBackgroundKeyboardNormal", "OnlineBackgroundKeyboardCaps", "OnlineBackgroundKeyboardPassword",
    "OnlineKeyboardButtonSmall",      "OnlineKeyboardButtonSmallHighLight", "OnlineKeyboardButtonBig",
    "OnlineKeyboardButtonBigHighLight", "OnlineKeyboardButtonBigHighLightCaps", "OnlineKeyboardCursor00",
};

namespace {

// How long a pressed key stays highlighted; Click starts the timer and Update counts it down.
constexpr float kPressTime = 0.2f;

void Show(ZWINGROUP* group, bool on)
{
    if (group)
        group->Hide(!on);
}

void Place(ZWINGROUP* group, float x, float y)
{
    if (!group)
        return;
    const float at[3] = {x, y, 0.0f};
    group->SetPos(at);
}

}  // namespace

void ZGUIVirtualKeyboard::readParams(const char** attributes, ZMenuElements* elements)
{
    // Both limits are reset before reading, so values from an earlier read don't carry over.
    m_iTextLimit = 16;
    m_iPixelLimit = 0;
    IGUIElement::readParams(attributes, elements);
    ReadText(m_Title, "Title", attributes);
    ReadInt(m_iTextLimit, attributes, "TextLimit");
    // m_alChars has room for kMaxChars entries. AddChar checks that bound too, but Click compares
    // with m_iTextLimit alone.
    if (m_iTextLimit > kMaxChars) {
        SDL_Log("menu: %s: TextLimit %d is more than the %d characters a keyboard keeps", m_szName, m_iTextLimit,
                kMaxChars);
        m_iTextLimit = kMaxChars;
    }
    ReadInt(m_iPixelLimit, attributes, "PixelLimit");
}

// Runs at every Setup, so the keyboard opens with no text, small letters and the first grid key
// selected.
void ZGUIVirtualKeyboard::Init()
{
    m_iColumn = m_iRow = 0;
    m_bSpecial = false;
    m_iSpecialKey = KEY_Caps;
    m_bCaps = false;
    m_fSmallTimer = m_fBigTimer = m_fBlink = 0.0f;
    m_bCursorShown = false;
    m_iChars = 0;
}

ZGUIElementLink ZGUIVirtualKeyboard::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    Init();
    m_pGroup = resources ? resources->GetWingroup(parent) : nullptr;
    if (!m_pGroup)
        return ZGUIElementLink();
    // Only the group takes the element's position; the graphics and texts are created under it at
    // fixed offsets.
    Place(m_pGroup, position[0], position[1]);
    const float origin[2] = {0.0f, 0.0f};
    for (int i = 0; i < kGraphics; ++i)
        m_apGraphics[i] = resources->GetGraphic(origin, m_pColorSet, m_pGroup, kGraphicNames[i],
                                                ZResourceManager::ALIGN_Left, -1);
    const float textAt[2] = {28.0f, 36.0f};
    const float titleAt[2] = {80.0f, 90.0f};
    m_pText = resources->GetTextGroup(textAt, m_pColorSet, m_pGroup, 0x80, m_eFont, m_bShadow, m_eAlignment);
    m_pTitleText = resources->GetTextGroup(titleAt, m_pColorSet, m_pGroup, 0x80, m_eFont, m_bShadow, m_eAlignment);
    if (m_pTitleText) {
        zstring title;
        InterfaceText(title, m_Title.c_str());
        m_pTitleText->SetText(title.c_str());
    }
    Show(m_apGraphics[GFX_Small], true);
    Show(m_apGraphics[GFX_Normal], true);
    for (EGraphic hidden : {GFX_Big, GFX_Caps, GFX_BigHighLight, GFX_BigHighLightCaps, GFX_SmallHighLight, GFX_Password})
        Show(m_apGraphics[hidden], false);
    PlaceFrames();
    // Remembered in m_bRegistered so that ReleaseResources withdraws the element just when it was
    // added.
    if (ZXMLGUISystem* system = GameGUISystem()) {
        system->AddRecieveAllInput(this);
        m_bRegistered = true;
    }
    // UpdateText moves the cursor to the end of the text, but returns early without a text group;
    // the cursor then stays here.
    Place(m_apGraphics[GFX_Cursor], 16.0f, 16.0f);
    UpdateText();
    return ZGUIElementLink();
}

void ZGUIVirtualKeyboard::AddChar(unsigned code)
{
    if (m_iChars < m_iTextLimit && m_iChars < kMaxChars)
        m_alChars[m_iChars++] = code;
}

void ZGUIVirtualKeyboard::DelChar()
{
    if (m_iChars > 0)
        --m_iChars;
}

// Stops before a character that would not fit whole, so the result has at most 255 bytes and no
// cut UTF-8 sequence. With 254 bytes written, a two-byte character ends the loop.
zstring ZGUIVirtualKeyboard::GetText() const
{
    char out[256];
    int written = 0;
    for (int i = 0; i < m_iChars; ++i) {
        char encoded[5];
        const int n = UTC4ToUTF8(encoded, m_alChars[i]);
        if (written + n > 255)
            break;
        for (int k = 0; k < n; ++k)
            out[written++] = encoded[k];
    }
    out[written] = '\0';
    return zstring(out);
}

// Handles a selection first and a move second. Neither part of the selection code changes
// m_bSpecial, so the move sees the same area the key was pressed in.
void ZGUIVirtualKeyboard::Click(int event, int, ZXMLGUISystem* system)
{
    if (event == ZW_SELECT && !m_bSpecial) {
        m_fSmallTimer = kPressTime;
        Show(m_apGraphics[GFX_SmallHighLight], true);
        if (m_iChars < m_iTextLimit) {
            // With ten columns, row 3 and column 2 give index 32, which is 'w' or, with caps on,
            // 'W'.
            AddChar((m_bCaps ? TEXTMAP_CAPS : TEXTMAP_NORMAL)[m_iRow * kColumns + m_iColumn]);
            UpdateText();
        }
    } else if (event == ZW_SELECT) {
        if (m_iSpecialKey == KEY_Caps) {
            // Caps starts no timer: ShowPage, at the end of Click, keeps its highlight lit for as
            // long as caps is on.
            m_bCaps = !m_bCaps;
        } else {
            m_fBigTimer = kPressTime;
            Show(m_apGraphics[GFX_BigHighLight], true);
            // The grid has no space and deleting works from the end, so requiring one character
            // here keeps the text from starting with a space.
            if (m_iSpecialKey == KEY_Space && m_iChars >= 1 && m_iChars < m_iTextLimit)
                AddChar(' ');
            else if (m_iSpecialKey == KEY_Delete)
                DelChar();
            UpdateText();
            // Called after the text is up to date. Click still uses the element's members once
            // Done returns, so Done must not destroy the element.
            if (m_iSpecialKey == KEY_Done)
                Done(system);
        }
    }
    if (!m_bSpecial) {
        if (event == ZW_DOWN)
            m_iRow = m_iRow == kRows - 1 ? 0 : m_iRow + 1;
        else if (event == ZW_UP)
            m_iRow = m_iRow == 0 ? kRows - 1 : m_iRow - 1;
        else if (event == ZW_RIGHT && m_iColumn < kColumns - 1)
            ++m_iColumn;
        else if (event == ZW_LEFT && m_iColumn > 0)
            --m_iColumn;
        else if (event == ZW_RIGHT || event == ZW_LEFT) {
            // Reached at the left or right edge of the grid. Each special key stands beside two
            // rows, so row 5 leads to key 2.
            m_bSpecial = true;
            m_iSpecialKey = m_iRow / 2;
        }
    } else if (event == ZW_DOWN) {
        m_iSpecialKey = (m_iSpecialKey + 1) % kSpecialKeys;
    } else if (event == ZW_UP) {
        // Adding kSpecialKeys - 1 steps back without a negative operand for the remainder: key 0
        // goes to the last key.
        m_iSpecialKey = (m_iSpecialKey + kSpecialKeys - 1) % kSpecialKeys;
    } else if (event == ZW_RIGHT || event == ZW_LEFT) {
        m_bSpecial = false;
        // Going right enters the grid at its left edge and going left at its right edge, so the
        // special keys close the horizontal loop. The row is kept if it lies beside the key:
        // leaving row 5 and returning from key 2 gives row 5 again, but from key 3 it gives row 6.
        m_iColumn = event == ZW_RIGHT ? 0 : kColumns - 1;
        if (m_iRow / 2 != m_iSpecialKey)
            m_iRow = 2 * m_iSpecialKey;
    }
    PlaceFrames();
    ShowPage();
}

// Moves the highlights along with the frame, so one that is still lit follows the selection.
// Column 3 and row 2 give x 150 and y 96; special key 2 gives y 148, as a special key is two rows
// of 27 high.
void ZGUIVirtualKeyboard::PlaceFrames()
{
    if (!m_bSpecial) {
        const float x = 69.0f + 27.0f * float(m_iColumn);
        const float y = 42.0f + 27.0f * float(m_iRow);
        Place(m_apGraphics[GFX_Small], x, y);
        Place(m_apGraphics[GFX_SmallHighLight], x, y);
        Show(m_apGraphics[GFX_Small], true);
        Show(m_apGraphics[GFX_Big], false);
    } else {
        const float y = 40.0f + 54.0f * float(m_iSpecialKey);
        for (EGraphic big : {GFX_Big, GFX_BigHighLight, GFX_BigHighLightCaps})
            Place(m_apGraphics[big], 14.0f, y);
        Show(m_apGraphics[GFX_Big], true);
        Show(m_apGraphics[GFX_Small], false);
    }
}

void ZGUIVirtualKeyboard::ShowPage()
{
    Show(m_apGraphics[GFX_Normal], !m_bCaps);
    Show(m_apGraphics[GFX_Caps], m_bCaps);
    Show(m_apGraphics[GFX_BigHighLightCaps], m_bCaps);
}

void ZGUIVirtualKeyboard::UpdateText()
{
    if (!m_pText)
        return;
    int first = 0;
    ZLINEOBJ* line = GetFirstLineObj(m_pText);
    // Each tail is put into the line to measure it, and the final SetText replaces it. With
    // characters 12 wide, a limit of 50 and eight typed, five reach 60, so first is 3.
    if (m_iPixelLimit != 0 && line) {
        // The smallest tail whose width reaches the limit, or everything.
        for (int c = 1; c <= m_iChars; ++c) {
            // A code point takes at most four bytes in UTF-8, so the whole text and its terminator
            // fit.
            char utf8[4 * kMaxChars + 1];
            int written = 0;
            for (int i = m_iChars - c; i < m_iChars; ++i)
                written += UTC4ToUTF8(utf8 + written, m_alChars[i]);
            utf8[written] = '\0';
            line->SetText(utf8);
            if (line->GetCharPosition(c) >= float(m_iPixelLimit)) {
                first = m_iChars - c;
                break;
            }
        }
    }
    char shown[256];
    int written = 0;
    for (int i = first; i < m_iChars; ++i) {
        char encoded[5];
        const int n = UTC4ToUTF8(encoded, m_alChars[i]);
        if (written + n > 255)
            break;
        for (int k = 0; k < n; ++k)
            shown[written++] = encoded[k];
    }
    shown[written] = '\0';
    m_pText->SetText(shown);
    float at[3] = {};
    GetRightPosOfTextGroup(m_pText, at, 0.0f);
    Place(m_apGraphics[GFX_Cursor], at[0] - 12.0f, 16.0f);
}

void ZGUIVirtualKeyboard::Update(bool)
{
    const float dt = MenuFrameTime();
    // The timer is tested before it is reduced, so the highlight is hidden once, in the update
    // where the time runs out.
    if (m_fSmallTimer > 0.0f && (m_fSmallTimer -= dt) <= 0.0f)
        Show(m_apGraphics[GFX_SmallHighLight], false);
    if (m_fBigTimer > 0.0f && (m_fBigTimer -= dt) <= 0.0f) {
        Show(m_apGraphics[GFX_BigHighLight], false);
        // With caps on, this highlight marks the caps state and has to outlast the press.
        if (!m_bCaps)
            Show(m_apGraphics[GFX_BigHighLightCaps], false);
    }
    // Blinks without asking for the focus, since the keyboard gets its keys through the
    // receive-all list.
    m_fBlink -= dt;
    if (m_fBlink <= 0.0f) {
        m_bCursorShown = !m_bCursorShown;
        m_fBlink = m_bCursorShown ? 0.3f : 0.1f;
        Show(m_apGraphics[GFX_Cursor], m_bCursorShown);
    }
}

void ZGUIVirtualKeyboard::ReleaseResources(ZResourceManager* resources)
{
    if (resources) {
        // The graphics and texts are given back before the group they were created under.
        for (ZWINGROUP*& graphic : m_apGraphics) {
            resources->ReleaseGraphic(graphic);
            graphic = nullptr;
        }
        resources->ReleaseTextGroup(m_pText);
        resources->ReleaseTextGroup(m_pTitleText);
        resources->ReleaseWinGroup(m_pGroup);
    }
    m_pText = m_pTitleText = m_pGroup = nullptr;
    // Done even without a resource manager; otherwise the system would go on sending keys to this
    // element.
    if (m_bRegistered) {
        if (ZXMLGUISystem* system = GameGUISystem())
            system->RemoveRecieveAllInput(this);
        m_bRegistered = false;
    }
}
