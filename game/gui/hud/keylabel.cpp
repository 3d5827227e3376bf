#include "game/gui/hud/keylabel.h"

#include "engine/events/action.h"
#include "engine/scene/gamedata.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/hud/actionmenufade.h"
#include "game/gui/hud/hudmenudraw.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/input/inputprompts.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

SKeyLabel s_aKeyLabels[kKeyLabels];
uint32_t s_lKeyLabelUses = 0;

namespace {

using HudMenuDraw::DrawAt;
using HudMenuDraw::kIdentity;
using HudMenuDraw::LinePool;

uint8_t AlphaOf(const ZWINOBJ* o) { return uint8_t(o->m_lColor >> 24); }

// A plain line from the menus' pool, attached to group with alignment 0.
ZLINEOBJ* PoolLine(ZWINGROUP* group, uint32_t colour, uint8_t priority)
{
    ZResourceManager* pool = LinePool();
    const float at[2] = {5.0f, 5.0f};
    ZLINEOBJ* line = pool && group ? pool->GetLineObj(at, nullptr, 1, 1, 0, false) : nullptr;
    if (!line)
        return nullptr;
    line->Hide(false);
    group->AttachGeom(line, false);
    ZResourceManager::SetAlignment(line, 0);
    line->SetColor(colour, true);
    line->SetPriority(priority);
    return line;
}

float UiScale()
{
    ZGEOM* geom = GuiSceneGeom("rWindows");
    auto* windows = geom && geom->IsA<ZWINDOWS>() ? static_cast<ZWINDOWS*>(geom) : nullptr;
    return windows && windows->m_fUIScale > 0.0f ? windows->m_fUIScale : 1.0f;
}

}  // namespace

SKeyLabel& KeyLabel(const ZActionMenuFade* menu)
{
    ++s_lKeyLabelUses;
    SKeyLabel* found = nullptr;
    for (SKeyLabel& label : s_aKeyLabels)
        if (label.m_pOwner == menu) {
            found = &label;
            break;
        }
    if (!found) {
        found = &s_aKeyLabels[0];
        for (SKeyLabel& label : s_aKeyLabels)
            if (label.m_lLastUse < found->m_lLastUse)
                found = &label;
        *found = SKeyLabel{};
        found->m_pOwner = menu;
    }
    found->m_lLastUse = s_lKeyLabelUses;
    return *found;
}

void KeyCapText(const char* label, const char* action, const char* pickupSpace, char out[8])
{
    char text[32] = {};
    size_t n = 0;
    for (const char* p = label ? label : ""; *p && n < sizeof text - 1; ++p) {
        if (*p == '[' || *p == ']')
            continue;
        text[n++] = char(SDL_toupper(static_cast<unsigned char>(*p)));
    }
    text[n] = 0;
    if (action && SDL_strcmp(action, "PickupMenuOpen") == 0 && SDL_strcmp(text, "SPACE") == 0)
        SDL_strlcpy(text, pickupSpace && *pickupSpace ? pickupSpace : "SPC", sizeof text);
    else if (n >= 4)
        text[3] = 0;
    SDL_strlcpy(out, text, 8);
}

float KeyPromptShift(float width)
{
    if (width < 0.0f)
        return 20.0f;
    if (width > 26.0f)
        return width - 26.0f;
    return 0.0f;
}

bool PortDrawKeyLabel(const ZActionMenuFade* menu, ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix,
                      const float* p, float* width)
{
    SKeyLabel& rec = KeyLabel(menu);
    ZWINOBJ* prompt = menu ? menu->m_pPromptSprite : nullptr;
    if (!rec.m_pszAction || !prompt)
        return false;
    const char* label = InputPromptLabel(rec.m_pszAction);
    const char* icon = nullptr;
    if (!label) {
        if (!g_pGameData)
            return false;
        icon = ZGameData::GetIcon(rec.m_pszAction, false);
        if (!icon || !*icon)
            return false;
    } else if (!*label) {
        return false;
    }
    if (label && PortPcLayout() && InputKeyboardPrompts() && rec.m_pKeyLine && rec.m_pKeyShadow) {
        const char* spc = ZAction::ResourceText("AllLevels/Interface/KeyConfiguration/PickupSPC");
        if (spc && SDL_strcmp(spc, "AllLevels/Interface/KeyConfiguration/PickupSPC") == 0)
            spc = nullptr;
        char cap[8];
        KeyCapText(label, rec.m_pszAction, spc, cap);
        if (SDL_strcmp(cap, rec.m_szKeyText) != 0) {
            SDL_strlcpy(rec.m_szKeyText, cap, sizeof rec.m_szKeyText);
            rec.m_pKeyLine->SetText(cap);
            rec.m_pKeyShadow->SetText(cap);
            rec.m_bWide = std::strlen(cap) > 1;
        }
        const uint8_t a = AlphaOf(prompt);
        ZWINOBJ* back = rec.m_bWide && rec.m_pKeyBackground ? rec.m_pKeyBackground : prompt;
        if (back != prompt)
            back->SetAlpha(a);
        rec.m_pKeyLine->SetAlpha(a);
        rec.m_pKeyShadow->SetAlpha(a);
        const float y = SDL_strcmp(rec.m_pszAction, "DropItem") == 0 ? p[1] : p[1] - 1.0f;
        DrawAt(back, buffer, space, kIdentity, p[0], y);
        DrawAt(rec.m_pKeyLine, buffer, space, kIdentity, p[0] + 4.0f, y + 14.0f);
        DrawAt(rec.m_pKeyShadow, buffer, space, kIdentity, p[0] + 5.0f, y + 15.0f);
        if (width)
            *width = -1.0f;
        return true;
    }
    const char* text = label ? label : icon;
    if (!rec.m_pIconLine) {
        ZGEOM* parent = prompt->ParentGroup();
        auto* group = parent && parent->IsA<ZWINGROUP>() ? static_cast<ZWINGROUP*>(parent) : nullptr;
        if (!group)
            return false;
        rec.m_pIconLine = PoolLine(group, 0xFFECECEC, 13);
        rec.m_pIconShadow = rec.m_pIconLine ? PoolLine(group, 0, 12) : nullptr;
        rec.m_szIconText[0] = 0;
        if (!rec.m_pIconShadow) {
            // Both lines or none: a line taken alone goes back, and the next draw tries again.
            if (rec.m_pIconLine) {
                rec.m_pIconLine->Clear();
                if (ZResourceManager* pool = LinePool())
                    pool->ReleaseLineObj(rec.m_pIconLine);
            }
            rec.m_pIconLine = nullptr;
            return false;
        }
    }
    if (SDL_strncmp(text, rec.m_szIconText, 31) != 0) {
        SDL_strlcpy(rec.m_szIconText, text, sizeof rec.m_szIconText);
        rec.m_pIconLine->SetText(rec.m_szIconText);
        rec.m_pIconShadow->SetText(rec.m_szIconText);
    }
    const uint8_t a = AlphaOf(prompt);
    rec.m_pIconLine->SetAlpha(a);
    rec.m_pIconShadow->SetAlpha(a);
    if (label) {
        DrawAt(rec.m_pIconLine, buffer, space, matrix, p[0], p[1] + 12.0f);
        DrawAt(rec.m_pIconShadow, buffer, space, matrix, p[0] + 1.0f, p[1] + 13.0f);
        if (width)
            *width = float(rec.m_pIconLine->GetStringWidth(rec.m_szIconText, -1)) / UiScale();
    } else {
        DrawAt(rec.m_pIconLine, buffer, space, matrix, p[0] + 1.0f, p[1] + 12.5f);
        if (width)
            *width = 0.0f;
    }
    return true;
}
