/*
 * Splits formatted menu text into lines and shows a window of them through a fixed set of text
 * groups, either rolling by time or moved by input. ZTextLines holds what both share: the
 * formatted text, a table of offsets into it and the groups. The credits advance a scroll time in
 * Step, turn it into rows with CreditsRows and place each row in the menu or on the desktop HUD;
 * the slider keeps a first line and refills its rows after each move. In Setup the font must come
 * first, because the line distance and the text's wrapping need it, and the distance must be known
 * before the groups are taken. ReleaseResources gives the groups back.
 */
#include "game/gui/menus/credits.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/scaletextgroup.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/gpu/gpudevice.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Sent to the end target when the roll nears its end.
ZMessageResolver s_msgCreditsRollEnd("CreditsEnd");

}  // namespace

// The entries are offsets into the text without the newline, so they hold only while that text is
// unchanged. "A\n\nB\n" gives (0,1), (2,0) and (3,1): an empty line in the middle is kept, while a
// newline at the very end opens no further line.
int CreditsLineTable(const char* text, SCreditsLine* table, int max, bool* dropped)
{
    if (dropped)
        *dropped = false;
    if (!text || !*text)
        return 0;
    int count = 0;
    const char* start = text;
    for (;;) {
        const char* end = std::strchr(start, '\n');
        const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
        // Checked only when another line is waiting, so a text of exactly max lines does not count
        // as cut.
        if (count == max) {
            if (dropped)
                *dropped = true;
            return count;
        }
        table[count].m_uStart = static_cast<uint32_t>(start - text);
        table[count].m_uLength = static_cast<uint32_t>(length);
        ++count;
        if (!end || !end[1])
            return count;
        start = end + 1;
    }
}

void CreditsRows(float scroll, float fadeIn, int total, int visible, float y, float distance, const char* text,
                 const SCreditsLine* table, SCreditsRow* rows)
{
    const float scrolled = 2.0f * (scroll > 0.0f ? scroll : 0.0f);
    const int n = static_cast<int>(std::floor(scrolled));
    const float f = scrolled - static_cast<float>(n);
    for (int k = 0; k < visible; ++k) {
        SCreditsRow& row = rows[k];
        row = SCreditsRow();
        const int line = n + k;
        if (line < total && table[line].m_uLength > 0) {
            row.m_iLine = line;
            // A leading star marks a line for the darker grey; Step leaves the star itself out of
            // the shown text.
            row.m_bStar = text[table[line].m_uStart] == '*';
            row.m_iGrey = row.m_bStar ? 176 : 246;
        }
        float factor = 1.0f;
        // The top row fades out while the bottom row fades in, so lines do not pop at the edges.
        // At f = 0.5 both have half brightness, which makes a grey of 246 into 123.
        if (k == 0)
            factor = 1.0f - f;
        else if (k == visible - 1)
            factor = f;
        row.m_fFactor = factor * fadeIn;
        row.m_iColour = static_cast<int>(static_cast<float>(row.m_iGrey) * row.m_fFactor);
        // When f passes 1 each line moves up one row and f starts again at 0, so its place does
        // not jump: row 1 nears a drop of one distance, and row 0 starts at exactly that.
        row.m_fDrop = (static_cast<float>(k) + 1.0f - f) * distance;
        row.m_iY = static_cast<int>(std::lround(y + row.m_fDrop));
    }
}

SCreditsHudPlacement CreditsHudPlacement(float hudWidth, float pixelWidth, float pixelHeight, float menuScaleX,
                                         float menuScaleY)
{
    SCreditsHudPlacement p;
    // The scales are HUD units per pixel, the HUD being 448 units high.
    p.m_vScale[0] = hudWidth / pixelWidth;
    p.m_vScale[1] = 448.0f / pixelHeight;
    const bool scaled = menuScaleX > 0.0f && menuScaleY > 0.0f;
    if (scaled) {
        p.m_vScale[0] /= menuScaleX;
        p.m_vScale[1] /= menuScaleY;
        // Takes the menu's scaling back out around the point (256, 224), which stays where it is.
        // A menu scale of 2 halves the scales and gives offsets of 128 and 112.
        p.m_vOffset[0] = (1.0f - 1.0f / menuScaleX) * 256.0f;
        p.m_vOffset[1] = (1.0f - 1.0f / menuScaleY) * 224.0f;
    }
    // The origin is in pixels and comes from a 1024 by 768 layout centred on the screen: a 1920 by
    // 1080 screen with a HUD width of 512 gives (960, 311).
    p.m_vOrigin[0] = std::floor((512.0f * pixelWidth / hudWidth - 1024.0f) / 2.0f) + 512.0f;
    p.m_vOrigin[1] = std::floor((pixelHeight - 768.0f) / 2.0f) + 155.0f;
    return p;
}

bool CreditsHudArea(SCreditsHudPlacement* placement)
{
    float x0 = 0.0f, width = 0.0f, pixelWidth = 0.0f, pixelHeight = 0.0f;
    // The placement divides by these sizes, so each must be above zero. On failure the caller's
    // placement is left untouched.
    if (!PortPcHudSize() || !GpuHudArea(&x0, &width, &pixelWidth, &pixelHeight) || !(width > 0.0f) ||
        !(pixelWidth > 0.0f) || !(pixelHeight > 0.0f))
        return false;
    float mx = 0.0f, my = 0.0f;
    // Zeros tell the placement that there is no menu scale to take out.
    if (!PortPcMenuScale(&mx, &my))
        mx = my = 0.0f;
    *placement = CreditsHudPlacement(width, pixelWidth, pixelHeight, mx, my);
    return true;
}

void CreditsHudRowPos(const SCreditsHudPlacement& p, float halfWidth, float drop, float out[3])
{
    // The place is cut to a whole pixel before it is turned into HUD units, so a row starts on a
    // pixel boundary. The drop is added as pixels, not scaled first.
    out[0] = std::trunc(p.m_vOrigin[0] - halfWidth / p.m_vScale[0]) * p.m_vScale[0] + p.m_vOffset[0];
    out[1] = std::trunc(p.m_vOrigin[1] + drop) * p.m_vScale[1] + p.m_vOffset[1];
    out[2] = 0.0f;
}

void CreditsParentScreenOrigin(const ZGEOM* geom, float out[2])
{
    out[0] = out[1] = 0.0f;
    if (!geom || !geom->m_pBaseGeom)
        return;
    int depth = 0;
    // The geom's own position is not counted, only those of its parents. The limit of 256 ends the
    // walk even if the parent chain loops.
    for (const ZBaseGeom* r = geom->m_pBaseGeom->m_pParent; r && depth < 256; r = r->m_pParent, ++depth) {
        out[0] += r->m_Pos[0];
        out[1] += r->m_Pos[1];
    }
}

// --- shared lines ---

void ZTextLines::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadText(m_Text, "Text", attributes);
    ReadFloat(m_fWidth, attributes, "Width");
    ReadInt(m_iLineCount, attributes, "LineCount");
    ReadInt(m_iLineSpace, attributes, "LineSpace");
    ReadBool(m_bReceiveAllInput, attributes, "ReceiveAllInput");
}

void ZTextLines::SetText(const char* text)
{
    int lines = 0;
    m_Formatted.clear();
    // Wrapping depends on the font and width held now, so both must be set before the call. A
    // failed formatting leaves no lines rather than half a text.
    if (!FormatText(m_Formatted, text ? text : "", lines, m_pFont, static_cast<int>(m_fWidth)))
        m_Formatted.clear();
    bool dropped = false;
    m_iTotal = CreditsLineTable(m_Formatted.c_str(), m_aLines, kMaxLines, &dropped);
    if (dropped)
        SDL_Log("gui: the text %s has more than %d lines; the rest is not shown", m_Text.c_str(), kMaxLines);
    // Limited to 0 up to the number of groups, since rows index the groups and row arrays.
    m_iVisible = m_iLineCount < kGroups ? (m_iLineCount < 0 ? 0 : m_iLineCount) : kGroups;
}

zstring ZTextLines::GetTextLine(int n) const
{
    if (n < 0 || n >= m_iTotal)
        return zstring();
    return zstring(m_Formatted.c_str() + m_aLines[n].m_uStart, m_aLines[n].m_uLength);
}

void ZTextLines::FindLineDistance()
{
    // -5000 selects the font's greatest height; any other value, 0 included, is used as it stands.
    // Without a font the distance is 0, and the credits then do not roll.
    if (m_iLineSpace != -5000) {
        m_fLineDistance = static_cast<float>(m_iLineSpace);
        return;
    }
    m_fLineDistance = m_pFont ? static_cast<float>(m_pFont->GetMaxHeight()) : 0.0f;
}

void ZTextLines::TakeGroups(ZResourceManager* resources, ZWINGROUP* parent)
{
    m_pResources = resources;
    for (int i = 0; i < kGroups; ++i) {
        // The rows start one line distance apart, so FindLineDistance must have run before.
        const float pos[3] = {m_vPos[0], m_vPos[1] + static_cast<float>(i) * m_fLineDistance, 0.0f};
        m_apGroups[i] = resources ? resources->GetTextGroup(pos, m_pColorSet, parent, 0x80, m_eFont, m_bShadow, m_eAlignment)
                                  : nullptr;
        if (m_apGroups[i])
            SetLineWidth(m_apGroups[i], static_cast<int>(m_fWidth));
    }
}

void ZTextLines::ShowRow(int row, const char* text, uint32_t length)
{
    if (row < 0 || row >= kGroups || !m_apGroups[row])
        return;
    // Lines inside the formatted text end at a newline, not at a null, so the row is copied out by
    // its length.
    const zstring line(text ? text : "", text ? length : 0);
    m_apGroups[row]->SetText(line.c_str());
}

void ZTextLines::ReleaseResources(ZResourceManager* resources)
{
    if (m_bReceiveAllInput)
        if (ZXMLGUISystem* system = GameGUISystem())
            system->RemoveRecieveAllInput(this);
    for (ZWINGROUP*& group : m_apGroups) {
        if (group && resources)
            resources->ReleaseTextGroup(group);
        // Cleared even without a resource manager, so a second release finds nothing to give back.
        group = nullptr;
    }
}

// --- credits ---

void ZTextCredits::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTextLines::readParams(attributes, elements);
    ReadBool(m_bEndCreditsM13, attributes, "EndCreditsM13");
    ReadBool(m_bStartCreditsM13, attributes, "StartCreditsM13");
    ReadBool(m_bFrontEndCredits, attributes, "FrontEndCredits");
    // Set after the shared attributes are read, so the credits' alignment does not depend on them.
    m_eAlignment = 2;
}

ZGUIElementLink ZTextCredits::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    MenuStartCreditsMusic();
    ZXMLGUISystem* system = GameGUISystem();
    // Only an opening window starts the roll again; a Setup at another time keeps the scroll, the
    // fade and the end state.
    if (!system || system->IsOpening()) {
        // Gives four seconds in which the first lines stand still, the first two of them fading
        // in.
        m_fScroll = -4.0f;
        m_fFadeIn = 0.0f;
        // A window opened again rolls its credits again, to their end.
        m_fEndTimer = 0.0f;
        m_bEndSignalled = false;
        m_iEnded = 0;
        m_iEndAlpha = 255;
    }
    if (m_bReceiveAllInput && system)
        system->AddRecieveAllInput(this);
    m_vPos[0] = position ? position[0] : 0.0f;
    m_vPos[1] = position ? position[1] : 0.0f;
    // A font number outside 0 to 2 falls back to font 1.
    m_pFont = resources ? resources->m_apFonts[m_eFont >= 0 && m_eFont < 3 ? m_eFont : 1] : nullptr;
    FindLineDistance();
    TakeGroups(resources, parent);
    SetText(MenuLocalText("AllLevels/Interface", m_Text.c_str()));
    const float size[2] = {m_fWidth, static_cast<float>(kGroups) * m_fLineDistance};
    return ZGUIElementLink(size, nullptr);
}

bool ZTextCredits::Step(float frameTime, float multiplier)
{
    if (m_fLineDistance == 0.0f)
        return m_fEndTimer >= 0.0f;
    // Real seconds: a stopped clock (multiplier 0) stops the roll.
    const float real = multiplier > 0.0f ? frameTime / multiplier : 0.0f;
    m_fScroll += real;
    // The first step starts the four seconds afresh, so time that passed before it does not
    // shorten them. An up event in that time clears the flag and starts them again; once the
    // scroll has reached 0 the flag changes nothing here.
    if (m_fScroll < 0.0f && !m_bStarted) {
        m_bStarted = true;
        m_fScroll = -4.0f;
    }
    m_fFadeIn = SDL_min(1.0f, m_fFadeIn + real / 2.0f);
    const int n = static_cast<int>(std::floor(2.0f * SDL_max(m_fScroll, 0.0f)));
    if (m_bStartCreditsM13 && m_pEndTarget && !m_bEndSignalled &&
        static_cast<float>(n) > static_cast<float>(m_iTotal) - 4.75f * static_cast<float>(m_iVisible)) {
        m_bEndSignalled = true;
        if (ZGEOM* target = ZGEOM::RefToPtr(m_pEndTarget))
            target->SendCommand(s_msgCreditsRollEnd.Id(), nullptr, nullptr);
    }
    CreditsRows(m_fScroll, m_fFadeIn, m_iTotal, m_iVisible, m_vPos[1], m_fLineDistance, m_Formatted.c_str(), m_aLines,
                m_aRows);
    SCreditsHudPlacement hud;
    const bool onHud = CreditsHudArea(&hud);
    for (int k = 0; k < m_iVisible; ++k) {
        const SCreditsRow& row = m_aRows[k];
        if (row.m_iLine < 0) {
            ShowRow(k, "", 0);
            continue;
        }
        const SCreditsLine& line = m_aLines[row.m_iLine];
        // The star is stepped over and the length shortened by the same one character, or the row
        // would run into the newline.
        const char* text = m_Formatted.c_str() + line.m_uStart + (row.m_bStar ? 1 : 0);
        ShowRow(k, text, line.m_uLength - (row.m_bStar ? 1u : 0u));
        if (ZWINGROUP* group = m_apGroups[k]) {
            const unsigned c = static_cast<unsigned>(row.m_iColour);
            SetColor(0xFF000000u | (c << 16) | (c << 8) | c, group, 0xFFFFFFFFu);
            // A centred line stands centred on its position: the row goes to the element's x
            // (on the desktop HUD to the origin's), so no half width is taken off. Placed at
            // x - Width / 2, every row stood half the wrap width left of the centre.
            float pos[3] = {m_vPos[0], static_cast<float>(row.m_iY), 0.0f};
            if (onHud) {
                ScaleTextGroup(group, hud.m_vScale[0], hud.m_vScale[1]);
                CreditsHudRowPos(hud, 0.0f, row.m_fDrop, pos);
                // The HUD place is a place on the screen, but the row stands in its window: the
                // window's own place on the screen is taken off, or a window narrower than the
                // screen would carry the roll along by its offset.
                float origin[2];
                CreditsParentScreenOrigin(group, origin);
                pos[0] -= origin[0];
                pos[1] -= origin[1];
            }
            group->SetPos(pos);
        }
    }
    // Begins when the last line has left the top: with 100 lines at n = 102, which is 51 s into
    // the roll. The alpha falls from 255 to 0 over the timer's two seconds and is about half at 1
    // s.
    if ((m_bEndCreditsM13 || m_bFrontEndCredits) && n > m_iTotal + 1 && m_fEndTimer >= 0.0f) {
        m_iEndAlpha = static_cast<int>((1.0f - m_fEndTimer / 2.0f) * 255.0f);
        // Real seconds like the roll: the fade lasts 2 s whatever the game's clock does.
        m_fEndTimer += real;
        if (m_fEndTimer > 2.0f) {
            // The mission's end takes precedence when both flags are set, and the window is then
            // not closed from here.
            if (m_bEndCreditsM13) {
                m_iEnded = 1;
                if (ZTK3GameData* game = MenuGameData())
                    if (ZTK3LevelControl* control = game->GetLevelControl())
                        control->MissionCompleted();
            } else {
                m_iEnded = 2;
                CloseWindow(false);
            }
            // A negative timer keeps this block from running again and makes Step return false
            // from now on.
            m_fEndTimer = -1.0f;
        }
    }
    return m_fEndTimer >= 0.0f;
}

void ZTextCredits::Update(bool)
{
    if (!g_pSysInterface)
        return;
    Step(g_pSysInterface->m_fRealTimeDelta, g_pSysInterface->Get_TimeMultiplier());
}

void ZTextCredits::Click(int event, int, ZXMLGUISystem*)
{
    if (event == ZW_DOWN)
        m_bStarted = true;
    else if (event == ZW_UP)
        m_bStarted = false;
}

void ZTextCredits::ReleaseResources(ZResourceManager* resources)
{
    // The HUD path may have scaled the groups, so their scale is put back before they are
    // released. It has to come first, because the shared release clears the pointers.
    for (ZWINGROUP* group : m_apGroups)
        ScaleTextGroup(group, 1.0f, 1.0f);
    ZTextLines::ReleaseResources(resources);
    MenuEndCreditsMusic();
}

// --- slider ---

ZGUIElementLink ZTextSlider::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    if (m_bReceiveAllInput)
        if (ZXMLGUISystem* system = GameGUISystem())
            system->AddRecieveAllInput(this);
    m_vPos[0] = position ? position[0] : 0.0f;
    m_vPos[1] = position ? position[1] : 0.0f;
    m_pFont = resources ? resources->m_apFonts[m_eFont >= 0 && m_eFont < 3 ? m_eFont : 1] : nullptr;
    FindLineDistance();
    TakeGroups(resources, parent);
    SetText(MenuLocalText("AllLevels/Interface", m_Text.c_str()));
    // SetText only rebuilds the line table; the rows change here. The first line is not reset, so
    // a repeated Setup keeps the reader's place.
    UpdateText();
    return ZGUIElementLink();
}

void ZTextSlider::UpdateText()
{
    // Runs over all groups, not just the visible ones, so spare rows are blanked too. Each row's
    // line number is kept, with -1 for a blank one.
    for (int j = 0; j < kGroups; ++j) {
        const int line = m_iFirstLine + j;
        m_aiShown[j] = j < m_iVisible && line >= 0 && line < m_iTotal ? line : -1;
        if (m_aiShown[j] >= 0)
            ShowRow(j, m_Formatted.c_str() + m_aLines[line].m_uStart, m_aLines[line].m_uLength);
        else
            ShowRow(j, "", 0);
    }
}

void ZTextSlider::Click(int event, int, ZXMLGUISystem*)
{
    // The highest first line that still fills the rows: 30 lines with 8 visible give 22, and a
    // text that fits gives 0.
    const int last = SDL_max(m_iTotal - m_iVisible, 0);
    if (event == ZW_DOWN)
        m_iFirstLine = SDL_min(m_iFirstLine + 1, last);
    else if (event == ZW_UP)
        m_iFirstLine = SDL_max(m_iFirstLine - 1, 0);
    else
        return;
    UpdateText();
}

bool ZTextSlider::ScrollUp(bool page)
{
    m_iFirstLine = SDL_max(m_iFirstLine - (page ? m_iVisible : 1), 0);
    UpdateText();
    // True tells the caller that the top is reached, also when nothing moved.
    return m_iFirstLine == 0;
}

bool ZTextSlider::ScrollDown(bool page)
{
    const int last = m_iTotal - m_iVisible;
    bool end;
    if (page) {
        // A page has no limit; the rows past the end stay blank.
        m_iFirstLine += m_iVisible;
        end = m_iFirstLine >= last;
    } else {
        m_iFirstLine = SDL_min(m_iFirstLine + 1, SDL_max(last, 0));
        end = m_iFirstLine >= last;
    }
    UpdateText();
    return end;
}

void ZTextSliderGeneric::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTextSlider::readParams(attributes, elements);
    ReadText(m_ID, "ID", attributes);
    if (std::strcmp(m_ID.c_str(), "MessageFrom") == 0)
        m_Text.clear();
}

ZGUIElementLink ZTextSliderGeneric::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZTextSlider::Setup(position, resources, parent);
    // Replaces the text the base Setup has just shown, so it must come after it, and the rows need
    // a second refresh.
    SetText(MenuLocalText("AllLevels/Interface/Online", "pleaseWaitDownloading"));
    UpdateText();
    return link;
}
