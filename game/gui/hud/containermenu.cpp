/*
 * Drives two HUD pieces: a list for putting items into a container or taking them out, and a line
 * naming what the player can drop. While open, the list drops its item rows each frame and builds
 * them again from the inventory or the container, above a Cancel row made once in PostInit2. Each
 * row holds a text line and a shadow line from the pool, which go back through ReleaseLine.
 * GetFocused only hands the chosen row to its caller; no item is moved here. The drop display
 * polls the player's hands and changes its text when what they hold changes.
 */
#include "game/gui/hud/containermenu.h"

#include "engine/events/action.h"
#include "engine/foundation/reftab.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/sdowner.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/hud/actionmenu.h"
#include "game/gui/hud/hudmenudraw.h"
#include "game/gui/hud/keylabel.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/tesker3.h"
#include "host/input/inputprompts.h"

#include <SDL3/SDL_stdinc.h>

namespace {

using HudMenuDraw::DrawAt;
using HudMenuDraw::kIdentity;
using HudMenuDraw::LinePool;
using HudMenuDraw::RefAs;

const ZRoutineRegistration<ZContainerMenu> s_ContainerMenu("ZWINDOW_ContainerMenu", "ContainerMenu", "ZWINDOW",
                                                           ZEventBase::kFrameUpdate | ZEventBase::kCommand);
const ZRoutineRegistration<ZDropDisplay> s_DropDisplay("ZWINGROUP_DropDisplay", "DropDisplay", "ZWINGROUP",
                                                       ZEventBase::kFrameUpdate | ZEventBase::kCommand);

constexpr uint32_t kTextColour = 0xFFECECEC;
// The fibre wire's game item kind: it never goes into a container.
constexpr int kFiberWire = 38;

// Null text is treated as an empty string, so a failed lookup can be passed straight in.
void Upper(zstring& out, const char* text)
{
    out.clear();
    ZGameData::ZStringToUpper(out, text ? text : "");
}

}  // namespace

// Container menu.

ZContainerMenu::~ZContainerMenu() { delete m_pColorSet; }

void ZContainerMenu::Init()
{
    m_bPlaceMode = true;
    m_iFocus = 0;
    if (ZWINDOW* window = GetGeom())
        window->Hide(true);
    // Deleting first lets Init run again without leaking the old set. The set has to exist before
    // PostInit2, because GetLineObject passes it to the pool for the Cancel text.
    delete m_pColorSet;
    m_pColorSet = new ZColorSet();
    m_pColorSet->m_alColors[ZColorSet::COLOR_Normal] = kTextColour;
}

void ZContainerMenu::ConvertInputRefs()
{
    m_pCursor = RefAs<ZWINOBJ>(m_rCursor);
    m_pTextGroup = RefAs<ZWINGROUP>(m_rTextGroup);
    // Without a cursor or text group the menu gets no Cancel row, adds no items and draws nothing.
    m_bDisabled = !m_pCursor || !m_pTextGroup;
}

void ZContainerMenu::PostInit2()
{
    ConvertInputRefs();
    m_iFocus = 0;
    m_bOpen = false;
    if (!m_bDisabled) {
        SContainerEntry cancel;
        cancel.m_pText = GetLineObject(false);
        cancel.m_pShadow = GetLineObject(true);
        cancel.m_iKind = HudActionKind::kCancel;
        Upper(m_WorkText, ZAction::ResourceText("AllLevels/Interface/Cancel"));
        for (ZLINEOBJ* line : {cancel.m_pText, cancel.m_pShadow})
            if (line)
                line->SetText(m_WorkText.c_str());
        if (cancel.m_pText)
            cancel.m_pText->SetColor(kTextColour, true);
        // Key 0 lies below the 10 that AddEntry gives items, which keeps Cancel last.
        // RemoveAllButCancel depends on that.
        m_Entries.Add(cancel, 0.0f);
    }
    if (m_pCursor)
        m_pCursor->SetAlpha(254);
    if (ZWINDOW* window = GetGeom())
        window->m_GeomControl |= 0x400;
}

void ZContainerMenu::End()
{
    m_Entries.m_iCount = 0;
    delete m_pColorSet;
    // The destructor deletes this pointer too, so it must be null after End.
    m_pColorSet = nullptr;
}

// Returns null when there is no pool, no text group or no line to be had, so callers must check.
// Rows ask for a plain line, one without the colour set, as their shadow.
ZLINEOBJ* ZContainerMenu::GetLineObject(bool plain)
{
    ZResourceManager* pool = LinePool();
    if (!pool || !m_pTextGroup)
        return nullptr;
    const float at[2] = {5.0f, 5.0f};
    ZLINEOBJ* line = pool->GetLineObj(at, plain ? nullptr : m_pColorSet, 1, 1, 1, false);
    if (!line)
        return nullptr;
    line->Hide(false);
    m_pTextGroup->AttachGeom(line, false);
    ZResourceManager::SetAlignment(line, 1);
    line->SetAlpha(254);
    return line;
}

void ZContainerMenu::ReleaseLine(ZLINEOBJ* line)
{
    if (!line)
        return;
    // The text is wiped before the line goes back, so its next user does not start with this row's
    // words. Null is accepted, which lets callers release a missing shadow without a test.
    line->Clear();
    if (ZResourceManager* pool = LinePool())
        pool->ReleaseLineObj(line);
}

void ZContainerMenu::RemoveAllButCancel()
{
    // Takes the first row until one is left. With two items and Cancel the count goes 3, 2, 1, and
    // the survivor is Cancel because it sorts last.
    while (m_Entries.Count() > 1) {
        ReleaseLine(m_Entries[0].m_pText);
        ReleaseLine(m_Entries[0].m_pShadow);
        m_Entries.Remove(0);
    }
}

// Only records the mode and the container; the rows appear at the next FrameUpdate. Anything that
// is not an item container closes the menu and leaves the earlier mode and container as they were.
void ZContainerMenu::Open(bool place, ZGEOM* container)
{
    if (!container || !container->IsA<ZItemContainer>()) {
        m_bOpen = false;
        return;
    }
    if (g_pGameData && g_pGameData->m_pAudioOSD)
        g_pGameData->m_pAudioOSD->PlaySound(4);
    m_bPlaceMode = place;
    m_bOpen = true;
    m_pContainer = static_cast<ZItemContainer*>(container);
}

bool ZContainerMenu::FocusDown()
{
    // The focus stops at the last row and does not wrap. False means it did not move, and then no
    // sound plays.
    if (m_iFocus + 1 >= m_Entries.Count())
        return false;
    if (g_pGameData && g_pGameData->m_pAudioOSD)
        g_pGameData->m_pAudioOSD->PlaySound(4);
    ++m_iFocus;
    return true;
}

bool ZContainerMenu::FocusUp()
{
    if (m_iFocus <= 0)
        return false;
    if (g_pGameData && g_pGameData->m_pAudioOSD)
        g_pGameData->m_pAudioOSD->PlaySound(4);
    --m_iFocus;
    return true;
}

SContainerEntry ZContainerMenu::GetFocused()
{
    if (!m_bOpen || m_Entries.Count() == 0)
        return SContainerEntry{};
    // The list is rebuilt each frame and may have shrunk under the focus: focus 4 with 3 rows left
    // becomes 2, the Cancel row.
    if (m_iFocus >= m_Entries.Count())
        m_iFocus = m_Entries.Count() - 1;
    if (m_iFocus < 0)
        m_iFocus = 0;
    // Copied before the removal below, which takes the row out of the list. For an item row the
    // line pointers in the copy are already back in the pool, so the caller may use the kind, item
    // and container but not the lines. Cancel stays in the list and keeps its lines.
    const SContainerEntry result = m_Entries[m_iFocus];
    if (result.m_iKind != HudActionKind::kCancel) {
        ReleaseLine(result.m_pText);
        ReleaseLine(result.m_pShadow);
        m_Entries.Remove(m_iFocus);
    }
    m_iFocus = 0;
    return result;
}

void ZContainerMenu::AddEntry(ZGEOM* item)
{
    // A full list or a missing text line drops the item without notice. A missing shadow is
    // tolerated, and Draw still shows the row's text.
    if (m_bDisabled || m_Entries.Count() >= kEntries)
        return;
    SContainerEntry e;
    e.m_pText = GetLineObject(false);
    e.m_pShadow = GetLineObject(true);
    if (!e.m_pText) {
        // The shadow may have been granted although the text was not, so it has to go back or the
        // pool would lose it.
        ReleaseLine(e.m_pShadow);
        return;
    }
    Upper(m_WorkText, HudItemShortName(item));
    e.m_pText->SetText(m_WorkText.c_str());
    e.m_pText->m_nFlags |= ZWINOBJ::kFlagChanged;
    if (e.m_pShadow) {
        e.m_pShadow->SetText(m_WorkText.c_str());
        e.m_pShadow->m_nFlags |= ZWINOBJ::kFlagChanged;
    }
    e.m_iKind = m_bPlaceMode ? HudActionKind::kPlaceItem : HudActionKind::kRetrieveItem;
    e.m_pContainer = m_pContainer;
    e.m_pItem = item;
    m_Entries.Add(e, 10.0f);
}

void ZContainerMenu::CreatePlaceEntries()
{
    ZTesker3* p = HudPlayer();
    if (!p || !m_pContainer)
        return;
    // References are gathered first and rows made afterwards, so an item listed twice in the
    // inventory gets one row.
    REFTAB table(5, 0);
    REFTAB* carried = p->InventoryList();
    for (int i = 0; carried && i < carried->Count(); ++i) {
        ZGEOM* g = ZGEOM::RefToPtr((*carried)[i]);
        // The ZItem test must come before the cast below. Ammo is left out, and so is the
        // container itself, which the player may be carrying.
        if (!g || !g->IsA<ZItem>() || g->IsA<ZItemAmmo>() || g == m_pContainer)
            continue;
        auto* item = static_cast<ZItem*>(g);
        if (int(ZTK3ItemTool::GetTK3Type(item)) == kFiberWire || !m_pContainer->CanContainItem(item))
            continue;
        if (table.GetIndex(g->GetRef()) < 0)
            table.Add(g->GetRef());
    }
    for (int i = 0; i < table.Count(); ++i)
        AddEntry(ZGEOM::RefToPtr(table[i]));
}

void ZContainerMenu::CreateRetrieveEntries()
{
    // No container or no contents list leaves just Cancel. Unlike placing, taking out filters by
    // nothing but being an item and not being listed already.
    REFTAB* items = m_pContainer ? m_pContainer->GetContainedItems() : nullptr;
    if (!items)
        return;
    REFTAB table(5, 0);
    for (int i = 0; i < items->Count(); ++i) {
        ZGEOM* g = ZGEOM::RefToPtr((*items)[i]);
        if (g && g->IsA<ZItem>() && table.GetIndex(g->GetRef()) < 0)
            table.Add(g->GetRef());
    }
    for (int i = 0; i < table.Count(); ++i)
        AddEntry(ZGEOM::RefToPtr(table[i]));
}

void ZContainerMenu::UpdateAllEntryPos()
{
    const float d = RowShift(PortPcLayout());
    for (int i = 0; i < m_Entries.Count(); ++i) {
        m_Entries[i].m_vPos[0] = m_fBaseX + d;
        // Rows are 16 apart, starting 12 below the base: with a base y of 100, row 2 lands at 144.
        // Draw moves the cursor by the same 16 per focus step, so the two must change together.
        m_Entries[i].m_vPos[1] = m_fBaseY + 12.0f + 16.0f * float(i);
        m_Entries[i].m_vPos[2] = 0.0f;
    }
}

void ZContainerMenu::FrameUpdate()
{
    // A menu missing its cursor or text group adds nothing for the scene.
    if (!m_bOpen || m_bDisabled)
        return;
    // Old rows go first so that their lines are free again for the new ones. Positions come last
    // because every row, Cancel included, may have moved to another index.
    RemoveAllButCancel();
    if (m_bPlaceMode)
        CreatePlaceEntries();
    else
        CreateRetrieveEntries();
    UpdateAllEntryPos();
}

void ZContainerMenu::Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float*)
{
    if (!m_bOpen || m_bDisabled)
        return;
    for (int i = 0; i < m_Entries.Count(); ++i) {
        const SContainerEntry& e = m_Entries[i];
        DrawAt(e.m_pText, buffer, space, matrix, e.m_vPos[0], e.m_vPos[1]);
        // The shadow is the same text set one unit right and one down.
        DrawAt(e.m_pShadow, buffer, space, matrix, e.m_vPos[0] + 1.0f, e.m_vPos[1] + 1.0f);
    }
    if (m_Entries.Count() > 0) {
        const bool pc = PortPcLayout();
        DrawAt(m_pCursor, buffer, space, kIdentity, m_fBaseX + RowShift(pc),
               m_fBaseY - CursorRise(pc) + 16.0f * float(m_iFocus));
    }
}

// Drop display.

void ZDropDisplay::Init()
{
    // The base Init also resets the fade statics shared with the other menus.
    ZActionMenuFade::Init();
    // The display draws its pieces itself: its window group stays hidden.
    if (m_pGeom)
        m_pGeom->Hide(true);
    m_bBodyMode = m_bOpen = m_bInitialised = m_bShown = false;
    m_fFade = 1.0f;
    m_fXOffset = 0.0f;
    m_pLastRight = m_pLastLeft = nullptr;
}

void ZDropDisplay::ConvertInputRefs()
{
    // The bar and prompt sit in the base class's pointers, while the text and shadow are members
    // of this class. SetVisibility and SetModified are overridden to reach all four.
    m_pOpenCursor = RefAs<ZWINOBJ>(m_rBar);
    m_pPromptSprite = RefAs<ZWINOBJ>(m_rPrompt);
    if ((m_pText = RefAs<ZLINEOBJ>(m_rText))) {
        m_pText->SetPriority(13);
        m_pText->SetColor(kTextColour, true);
        m_pText->SetAlignment(1);
    }
    if ((m_pShadow = RefAs<ZLINEOBJ>(m_rShadow))) {
        m_pShadow->SetPriority(12);
        m_pShadow->SetColor(0u, true);
        m_pShadow->SetAlignment(1);
    }
    // The prompt sprite is optional; the other three pieces are required. Being broken also makes
    // Enable refuse to switch the display on later.
    m_bBroken = !m_pText || !m_pShadow || !m_pOpenCursor;
    if (m_bBroken)
        m_bDisabled = true;
    SKeyLabel& label = KeyLabel(this);
    // The record is emptied before it is filled, so nothing from an earlier use of it remains.
    label = SKeyLabel{};
    label.m_pOwner = this;
    label.m_lLastUse = s_lKeyLabelUses;
    label.m_pszAction = "DropItem";
    label.m_pKeyBackground = RefAs<ZWINOBJ>(m_rKeyBackground);
    label.m_pKeyLine = RefAs<ZLINEOBJ>(m_rKeyLine);
    label.m_pKeyShadow = RefAs<ZLINEOBJ>(m_rKeyShadow);
    if (label.m_pKeyLine) {
        label.m_pKeyLine->SetPriority(13);
        label.m_pKeyLine->SetAlignment(1);
    }
    if (label.m_pKeyShadow) {
        label.m_pKeyShadow->SetPriority(12);
        label.m_pKeyShadow->SetAlignment(1);
    }
    if (label.m_pKeyLine && label.m_pKeyShadow) {
        label.m_pKeyLine->SetColor(kTextColour, true);
        label.m_pKeyShadow->SetColor(0u, true);
    }
}

void ZDropDisplay::Init2()
{
    // The references must be resolved before the pieces below are touched. SetModified ignores
    // calls until the initialised flag is set further down.
    ConvertInputRefs();
    if (m_pOpenCursor) {
        m_pOpenCursor->SetAlpha(254);
        m_pOpenCursor->Hide(false);
    }
    if (m_pPromptSprite) {
        m_pPromptSprite->SetAlpha(140);
        m_pPromptSprite->Hide(false);
    }
    for (ZLINEOBJ* line : {m_pText, m_pShadow})
        if (line) {
            line->Clear();
            line->Hide(false);
        }
    m_bInitialised = true;
    const float x = m_fBaseX, y = m_fBaseY;
    // Positions are worked out once, here. With a base of (100, 50) and no offset the bar is at
    // (132, 49), the text at (132, 63) and the prompt at (100, 50).
    m_vBarPos[0] = x + 32.0f + m_fXOffset;
    m_vBarPos[1] = y - 1.0f;
    m_vTextPos[0] = x + 32.0f;
    m_vTextPos[1] = y + 13.0f;
    m_vPromptPos[0] = x;
    m_vPromptPos[1] = y;
}

void ZDropDisplay::SetVisibility(float v)
{
    // Full visibility gives 254 with a text shown and 140 without. At the dimmed 0.04 these become
    // 10 and 5. The factor must stay within 0 to 1 for the result to fit a byte.
    const uint8_t a = uint8_t(m_bShown ? int(v * 254.0f) : int(v * 140.0f));
    for (ZWINOBJ* o : {m_pPromptSprite, m_pOpenCursor, static_cast<ZWINOBJ*>(m_pText), static_cast<ZWINOBJ*>(m_pShadow)})
        if (o)
            o->SetAlpha(a);
}

void ZDropDisplay::SetModified(bool changed)
{
    if (!m_bInitialised)
        return;
    for (ZWINOBJ* o : {m_pOpenCursor, m_pPromptSprite, static_cast<ZWINOBJ*>(m_pText), static_cast<ZWINOBJ*>(m_pShadow)})
        if (o) {
            if (changed)
                o->m_nFlags |= ZWINOBJ::kFlagChanged;
            else
                o->m_nFlags &= uint8_t(~ZWINOBJ::kFlagChanged);
        }
}

void ZDropDisplay::HideText()
{
    if (m_pText)
        m_pText->Clear();
    if (m_pShadow)
        m_pShadow->Clear();
    m_bShown = m_bBodyMode = false;
    // Forgetting the last items makes the same item count as new when it is held again, so its
    // name comes back.
    m_pLastRight = m_pLastLeft = nullptr;
}

void ZDropDisplay::ShowText(const char* key)
{
    m_WorkText.clear();
    ZGameData::ZStringToUpper(m_WorkText, ZAction::ResourceText(key));
    for (ZLINEOBJ* line : {m_pText, m_pShadow})
        if (line)
            line->SetText(m_WorkText.c_str());
    m_bShown = true;
}

void ZDropDisplay::UpdateText()
{
    ZTesker3* p = HudPlayer();
    if (!p) {
        HideText();
        return;
    }
    if ((p->m_lStatus & ZPlayer::kStatusDragging) || p->m_pHumanShieldVictim) {
        // A human shield is held, not carried: the display hides.
        if (p->m_pHumanShieldVictim) {
            HideText();
            return;
        }
        // Forgotten on entering body mode, so that the held item's name replaces the body text
        // once the dragging ends.
        if (!m_bBodyMode)
            m_pLastRight = m_pLastLeft = nullptr;
        m_bBodyMode = true;
        ShowText("AllLevels/Actions/DropBody");
        return;
    }
    m_bBodyMode = false;
    ZGEOM* right = p->GetRHandItem();
    ZGEOM* left = p->GetLHandItem();
    // The right hand wins when both hold something.
    ZGEOM* item = right ? right : left;
    if (!item) {
        HideText();
        return;
    }
    // Each hand remembers its own item and clears the other's. An item that stays put is skipped
    // on later frames, but one moved from right to left finds the left slot empty and is named
    // again.
    ZGEOM*& last = item == right ? m_pLastRight : m_pLastLeft;
    ZGEOM*& other = item == right ? m_pLastLeft : m_pLastRight;
    if (item == last)
        return;
    last = item;
    other = nullptr;
    ZItemTemplate* t = static_cast<ZItem*>(item)->GetItemTemplate();
    if (!t)
        return;
    char key[160];
    // A template without a name still yields a well-formed key. The buffer bounds the result at
    // 159 characters.
    SDL_snprintf(key, sizeof key, "AllLevels/Items/%s/%s", t->GetName() ? t->GetName() : "<NONAME>", "Shortname");
    ShowText(key);
}

void ZDropDisplay::FrameUpdate()
{
    if (m_bBroken)
        return;
    // At rest the alpha is set here, because the text can come or go without a fade running. The
    // exact comparison works since FadeStep clamps to 1.0 itself. UpdateText runs last, so a
    // change it makes reaches the alpha on the next frame.
    if (m_fFade == 1.0f) {
        const uint8_t a = m_bShown ? 254 : 140;
        for (ZWINOBJ* o : {m_pPromptSprite, static_cast<ZWINOBJ*>(m_pText), static_cast<ZWINOBJ*>(m_pShadow), m_pOpenCursor})
            if (o)
                o->SetAlpha(a);
    }
    FadeStep(FrameSeconds());
    UpdateText();
}

void ZDropDisplay::Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float*, const float*)
{
    if (m_bDisabled)
        return;
    if (m_bShown) {
        SKeyLabel& label = KeyLabel(this);
        const char* prompt = InputPromptLabel("DropItem");
        // A keyboard label on the PC layout needs more room, so the bar and text shift 20 to the
        // right, for example from 132 to 152. The prompt itself stays in place.
        const bool cap = label.m_pszAction && m_pPromptSprite && label.m_pKeyLine && label.m_pKeyShadow && PortPcLayout() &&
                         InputKeyboardPrompts() && prompt && *prompt;
        const float g = cap ? 20.0f : 0.0f;
        DrawAt(m_pOpenCursor, buffer, space, kIdentity, m_vBarPos[0] + g, m_vBarPos[1]);
        DrawAt(m_pText, buffer, space, kIdentity, m_vTextPos[0] + g, m_vTextPos[1]);
        DrawAt(m_pShadow, buffer, space, kIdentity, m_vTextPos[0] + g + 1.0f, m_vTextPos[1] + 1.0f);
    }
    // Drawn even with nothing to drop, when the prompt is merely dimmer. The sprite is the
    // fallback for when the key label was not drawn.
    if (m_pPromptSprite && !PortDrawKeyLabel(this, buffer, space, kIdentity, m_vPromptPos, nullptr))
        DrawAt(m_pPromptSprite, buffer, space, kIdentity, m_vPromptPos[0], m_vPromptPos[1]);
}
