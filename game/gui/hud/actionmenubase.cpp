/*
 * Runs the life cycle, the entry list and the drawing that the HUD context menus share. Init,
 * PostInit and PostInit2 have to run in that order: the first makes the colour set, the second
 * resolves the window parts and returns the placeholder lines to the pool, the third takes two
 * lines for the cancel entry. After that FrameUpdate lets the derived class refill the list and
 * Draw shows it, while Open, Close and the focus calls change the state that Draw reads. An entry
 * owns its two pool lines, so dropping one means giving both back.
 */
#include "game/gui/hud/actionmenubase.h"

#include "engine/actors/lnkwhands.h"
#include "engine/events/action.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/hudmenudraw.h"
#include "game/gui/hud/keylabel.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/tesker3.h"

namespace {

using HudMenuDraw::DrawAt;
using HudMenuDraw::kIdentity;
using HudMenuDraw::LinePool;
using HudMenuDraw::RefAs;

void PlayMenuSound4()
{
    if (g_pGameData && g_pGameData->m_pAudioOSD)
        g_pGameData->m_pAudioOSD->PlaySound(4);
}

}  // namespace

ZActionMenuBase::~ZActionMenuBase() { delete m_pColorSet; }

void ZActionMenuBase::Init()
{
    ZActionMenuFade::Init();
    m_bSkipNextFrame = m_bListChanged = false;
    m_fTextShift = 0.0f;
    m_bDirty = true;
    m_iFocus = 0;
    if (ZWINDOW* window = GetGeom())
        window->Hide(true);
    ClearLastRetrieved();
    // Deleting first lets Init run again without leaking the earlier set.
    delete m_pColorSet;
    m_pColorSet = new ZColorSet();
    m_pColorSet->m_alColors[ZColorSet::COLOR_Normal] = kTextColour;
}

void ZActionMenuBase::ConvertInputRefs()
{
    m_pClosedCursor = RefAs<ZWINOBJ>(m_rClosedCursor);
    m_pOpenCursor = RefAs<ZWINOBJ>(m_rOpenCursor);
    m_pPromptSprite = RefAs<ZWINOBJ>(m_rPromptSprite);
    m_pTextGroup = RefAs<ZWINGROUP>(m_rTextGroup);
    // These four parts are required: if one is missing, the menu neither updates (m_bBroken) nor
    // draws (m_bDisabled). The parts of the key label are optional and may stay null.
    m_bBroken = !m_pClosedCursor || !m_pOpenCursor || !m_pPromptSprite || !m_pTextGroup;
    if (m_bBroken)
        m_bDisabled = true;
    SKeyLabel& label = KeyLabel(this);
    label.m_bWide = false;
    label.m_pIconLine = label.m_pIconShadow = nullptr;
    label.m_szIconText[0] = 0;
    label.m_pKeyLine = label.m_pKeyShadow = nullptr;
    label.m_pKeyBackground = nullptr;
    label.m_szKeyText[0] = 0;
    label.m_pszAction = m_pszKeyAction;
    label.m_pKeyBackground = RefAs<ZWINOBJ>(m_rKeyBackground);
    if ((label.m_pKeyLine = RefAs<ZLINEOBJ>(m_rKeyLine))) {
        label.m_pKeyLine->SetPriority(13);
        label.m_pKeyLine->SetAlignment(1);
    }
    if ((label.m_pKeyShadow = RefAs<ZLINEOBJ>(m_rKeyShadow))) {
        label.m_pKeyShadow->SetPriority(12);
        label.m_pKeyShadow->SetAlignment(1);
    }
}

void ZActionMenuBase::PostInit()
{
    ConvertInputRefs();
    ZResourceManager* pool = LinePool();
    if (!m_pTextGroup || !pool)
        return;
    // The scene's placeholder lines go back to the pool: the menu takes its own from it.
    ZLINEOBJ* lines[125];
    int n = 0;
    for (ZBaseGeom* r = m_pTextGroup->m_pFirstChild; r && n < 125; r = r->Next())
        if (r->m_pGeom && r->m_pGeom->IsA<ZLINEOBJ>())
            lines[n++] = static_cast<ZLINEOBJ*>(r->m_pGeom);
    // The lines are released in a second pass, because giving one back may change the child chain
    // that the first loop walks.
    for (int i = 0; i < n; ++i)
        pool->ReleaseLineObj(lines[i]);
}

void ZActionMenuBase::PostInit2()
{
    m_iFocus = 0;
    m_bOpen = false;
    if (!m_bBroken) {
        SActionEntry cancel;
        cancel.m_pText = GetLineObject(false);
        cancel.m_pShadow = GetLineObject(true);
        if (cancel.m_pText)
            cancel.m_pText->SetColor(kTextColour, true);
        cancel.m_iKind = HudActionKind::kCancel;
        SetEntryText(cancel, ZAction::ResourceText("AllLevels/Interface/Cancel"));
        // The key 0 keeps cancel at the end of the list, which RemoveAllButCancel relies on.
        AddEntry(cancel, 0.0f);
        m_bListChanged = true;
    }
    for (ZWINOBJ* cursor : {m_pClosedCursor, m_pOpenCursor})
        if (cursor) {
            cursor->SetAlpha(254);
            cursor->Hide(false);
        }
    if (m_pPromptSprite) {
        m_pPromptSprite->Hide(false);
        m_pPromptSprite->SetAlpha(140);
    }
    // Until this is set, SetModified does not touch the lines of the entries.
    m_bInitialised = true;
}

void ZActionMenuBase::End()
{
    // The scene is going: its lines go with it.
    m_Entries.m_iCount = 0;
    delete m_pColorSet;
    // Cleared so that the destructor does not delete the set a second time.
    m_pColorSet = nullptr;
}

// Expects v from 0 to 1, as the results have to fit a byte: 1 gives alpha 254 for the menu and 140
// for the prompt, 0.5 gives 127 and 70. The value is kept in m_fAlpha so that lines taken from the
// pool during a fade start out like the others.
void ZActionMenuBase::SetVisibility(float v)
{
    m_fAlpha = float(int(v * 254.0f));
    const uint8_t a = uint8_t(m_fAlpha);
    if (m_pClosedCursor)
        m_pClosedCursor->SetAlpha(uint8_t(int(v * 254.0f)));
    if (m_pOpenCursor)
        m_pOpenCursor->SetAlpha(a);
    if (m_pPromptSprite)
        m_pPromptSprite->SetAlpha(uint8_t(int(v * 140.0f)));
    for (int i = 0; i < m_Entries.Count(); ++i) {
        if (m_Entries[i].m_pText)
            m_Entries[i].m_pText->SetAlpha(a);
        if (m_Entries[i].m_pShadow)
            m_Entries[i].m_pShadow->SetAlpha(a);
    }
}

void ZActionMenuBase::SetModified(bool changed)
{
    ZActionMenuFade::SetModified(changed);
    if (!m_bInitialised)
        return;
    for (int i = 0; i < m_Entries.Count(); ++i)
        if (ZLINEOBJ* line = m_Entries[i].m_pText) {
            if (changed)
                line->m_nFlags |= ZWINOBJ::kFlagChanged;
            else
                line->m_nFlags &= uint8_t(~ZWINOBJ::kFlagChanged);
        }
}

bool ZActionMenuBase::Open()
{
    // A list with only cancel offers no choice, so the menu does not open.
    if (m_Entries.Count() <= 1)
        return false;
    PlayMenuSound4();
    m_iFocus = 0;
    m_bOpen = true;
    m_lFadeAllInstances = -1;
    return true;
}

void ZActionMenuBase::Close()
{
    m_bOpen = false;
    m_lFadeAllInstances = 1;
}

// The focus stops at both ends of the list; there it does not wrap and plays no sound.
bool ZActionMenuBase::FocusDown()
{
    if (m_iFocus + 1 >= m_Entries.Count())
        return false;
    PlayMenuSound4();
    ++m_iFocus;
    return true;
}

bool ZActionMenuBase::FocusUp()
{
    if (m_iFocus <= 0)
        return false;
    PlayMenuSound4();
    --m_iFocus;
    return true;
}

// Returns a copy of the focused entry and takes the entry out of the list, except for cancel,
// which stays. The copy's line pointers belong to the pool again, so they must not be used. With
// force this works on a closed menu too, as ActionFast and PickupFast need it.
SActionEntry ZActionMenuBase::GetFocused(bool force)
{
    if (!m_bOpen && !force)
        return SActionEntry{};
    if (m_Entries.Count() == 0)
        return SActionEntry{};
    // A focus past the end goes to the last entry without force, but to the first with it: in a
    // list of three, focus 5 becomes 2 or 0.
    if (!force && m_iFocus >= m_Entries.Count())
        m_iFocus = m_Entries.Count() - 1;
    if (m_iFocus < 0 || m_iFocus >= m_Entries.Count())
        m_iFocus = 0;
    const SActionEntry result = m_Entries[m_iFocus];
    if (result.m_iKind != HudActionKind::kCancel) {
        m_LastRetrieved = result;
        RemoveEntry(m_iFocus);
        m_LastRetrieved.m_pAction = nullptr;
        m_LastRetrieved.m_pTarget = nullptr;
        m_LastRetrieved.m_iKind = 0;
    }
    m_iFocus = 0;
    // The next FrameUpdate returns early, so it does not refill the list right after an entry was
    // taken.
    m_bSkipNextFrame = true;
    return result;
}

void ZActionMenuBase::ClearLastRetrieved()
{
    m_LastRetrieved.m_pAction = nullptr;
    m_LastRetrieved.m_pTarget = nullptr;
    m_LastRetrieved.m_iKind = 0;
}

// The shadow is asked for with plain and gets no colour set. The result is null without a pool,
// without a text group or when the pool has no line left, so callers have to test it.
ZLINEOBJ* ZActionMenuBase::GetLineObject(bool plain)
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
    line->SetAlpha(uint8_t(m_fAlpha));
    return line;
}

void ZActionMenuBase::ReleaseLine(ZLINEOBJ* line)
{
    if (!line)
        return;
    line->Clear();
    if (ZResourceManager* pool = LinePool())
        pool->ReleaseLineObj(line);
}

int ZActionMenuBase::FreeLines() const
{
    ZResourceManager* pool = LinePool();
    // Without a pool the answer is 0, which keeps the derived menus from adding entries.
    return pool ? pool->NumberOfFreeLineObjects() : 0;
}

bool ZActionMenuBase::IgnoreObject(ZGEOM* geom) const
{
    if (!geom)
        return true;
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTesker3* player = game ? game->m_pTesker : nullptr;
    // What the player holds is not offered as an object nearby. Without a player this test and the
    // owner test are passed over.
    if (player && (geom == player->GetRHandItem() || geom == player->GetLHandItem()))
        return true;
    if (geom->m_GeomControl & 0x800)
        return true;
    if (player && geom->IsA<ZItem>() && static_cast<ZItem*>(geom)->m_rOwner.m_rRef == player->GetRef())
        return true;
    return false;
}

void ZActionMenuBase::UpdateAllEntryPos()
{
    for (int i = 0; i < m_Entries.Count(); ++i) {
        SActionEntry& e = m_Entries[i];
        // With the base at (100, 200) and no shift, entry 0 stands at (132, 212) and entry 2 at
        // (132, 244).
        e.m_vPos[0] = m_fBaseX + 32.0f + m_fTextShift;
        e.m_vPos[1] = m_fBaseY + 12.0f + 16.0f * float(i);
        e.m_vPos[2] = 0.0f;
    }
}

void ZActionMenuBase::RemoveEntry(int index)
{
    if (index < 0 || index >= m_Entries.Count())
        return;
    ReleaseLine(m_Entries[index].m_pText);
    ReleaseLine(m_Entries[index].m_pShadow);
    m_Entries.Remove(index);
}

void ZActionMenuBase::RemoveAllButCancel()
{
    // Entries are removed from the top, and the one left over is cancel because its key is the
    // lowest.
    while (m_Entries.Count() > 1)
        RemoveEntry(0);
}

// Takes over the entry's lines in either case: if the list refuses the entry they are released
// here, and the caller must not release them again.
int ZActionMenuBase::AddEntry(const SActionEntry& entry, float key)
{
    SActionEntry e = entry;
    e.m_fKey = key;
    const int at = m_Entries.Add(e, key);
    if (at < 0) {
        ReleaseLine(entry.m_pText);
        ReleaseLine(entry.m_pShadow);
    }
    return at;
}

// Texts are upper-cased in the C locale (see the README's note on HUD texts).
void ZActionMenuBase::SetEntryText(SActionEntry& entry, const char* text)
{
    // The buffer is cleared before the argument is read, so text must not point into m_WorkText.
    m_WorkText.clear();
    ZGameData::ZStringToUpper(m_WorkText, text ? text : "");
    for (ZLINEOBJ* line : {entry.m_pText, entry.m_pShadow})
        if (line) {
            line->SetText(m_WorkText.c_str());
            line->m_nFlags |= ZWINOBJ::kFlagChanged;
        }
}

void ZActionMenuBase::FrameUpdate()
{
    // A menu missing a piece stays off for the scene.
    if (m_bBroken)
        return;
    if (m_bSkipNextFrame) {
        m_bSkipNextFrame = false;
        return;
    }
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // This comes before UpdateEntryList, so that the list is filled after the player's own action
    // state was updated.
    if (ZTesker3* player = game ? game->m_pTesker : nullptr)
        player->UpdateActionControl();
    UpdateEntryList();
    if (m_bDirty) {
        if (m_fFade == 1.0f && m_pPromptSprite)
            m_pPromptSprite->SetAlpha(PromptAlpha());
        if (!m_bOwnerPositions)
            UpdateAllEntryPos();
    }
    FadeStep(FrameSeconds());
    m_bDirty = false;
}

void ZActionMenuBase::FocusBarPos(float out[2]) const
{
    out[0] = m_fBaseX + 32.0f + m_fTextShift;
    // The bar lies 14 above the text of its row: with the base at y 200 and focus 2 it is at 230,
    // the text at 244.
    out[1] = m_fBaseY - 2.0f + 16.0f * float(m_iFocus);
}

ZWINOBJ* ZActionMenuBase::FocusBarCursor() const
{
    if (m_Entries.Count() < 2)
        return nullptr;
    // Two entries mean one action and cancel; the open cursor is then used even while the menu is
    // closed.
    return m_bOpen || m_Entries.Count() == 2 ? m_pOpenCursor : m_pClosedCursor;
}

void ZActionMenuBase::Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float*)
{
    if (m_bDisabled)
        return;
    const int n = m_Entries.Count();
    // A closed menu shows its top entry only, and a list with nothing but cancel shows none.
    const int drawn = n > 1 ? (m_bOpen ? n : 1) : 0;
    for (int i = 0; i < drawn; ++i) {
        const SActionEntry& e = m_Entries[i];
        DrawAt(e.m_pText, buffer, space, matrix, e.m_vPos[0], e.m_vPos[1]);
        DrawAt(e.m_pShadow, buffer, space, matrix, e.m_vPos[0] + 1.0f, e.m_vPos[1] + 1.0f);
    }
    float w = 0.0f;
    const float p[3] = {m_fBaseX, m_fBaseY, 0.0f};
    if (!PortDrawKeyLabel(this, buffer, space, matrix, p, &w))
        DrawAt(m_pPromptSprite, buffer, space, kIdentity, m_fBaseX, m_fBaseY);
    // The shift depends on the label's width, which is known only once the label is drawn. The
    // entries above were drawn with the old shift and move at the next Draw; the focus bar below
    // already uses the new one.
    const float shift = KeyPromptShift(w);
    if (shift != m_fTextShift) {
        m_fTextShift = shift;
        UpdateAllEntryPos();
    }
    if (ZWINOBJ* cursor = FocusBarCursor()) {
        float at[2];
        FocusBarPos(at);
        DrawAt(cursor, buffer, space, kIdentity, at[0], at[1]);
    }
    m_bListChanged = false;
}
