/*
 * Turns a list of texture ids, indexed by sprite kind, into a table of sprite arrays and texture
 * sizes. HudBuildSpriteKinds walks the kinds and asks HudSpriteKindRow for the creation flags and
 * sprite type of each one it can use.
 */
#include "game/gui/hud/spritekinds.h"

#include "engine/render/oldview.h"
#include "engine/render/primcontrol.h"
#include "engine/render/texturebase.h"

#include <SDL3/SDL_log.h>

// Rows are found by id, not by position, so their order is free. Kind 7 has no row and gets the
// defaults. The end is known by its null name, since id 0 is also a real kind.
const SSpriteIdName g_asSpriteIdName[] = {
    {0, "tex:UserInterface/OSD/UI_all_weapons#M4A1_costum", 0x60200, 5},
    {1, "tex:UserInterface/OSD/UI_all_weapons#MP5_costum", 0x60200, 5},
    {2, "tex:UserInterface/OSD/UI_all_weapons#PISTOL_costum", 0x60200, 5},
    {3, "tex:UserInterface/OSD/UI_all_weapons#WA2000_costum", 0x60200, 5},
    {4, "tex:UserInterface/OSD/UI_all_weapons#SPAS12_costum", 0x60200, 5},
    {5, "tex:UserInterface/OSD/ui_health_stealth_bars#health_bar", 0x60200, 6},
    {6, "tex:UserInterface/OSD/ui_health_stealth_bars#tricolor_bar_01", 0x60200, 6},
    {8, "tex:UserInterface/OSD/ui_compass#CompassScale", 0x60200, 6},
    {11, "tex:UserInterface/OSD/UI_SecuritycamOverlay#Blue", 0x1060000, 6},
    {12, "tex:UserInterface/OSD/UI_SecuritycamOverlay#Green", 0x1060000, 6},
    {13, "tex:UserInterface/OSD/UI_SecuritycamOverlay#Red", 0x1060000, 6},
    {10, "tex:UserInterface/OSD/UI_all_weapons#item_01", 0x60200, 5},
    {9, "tex:UserInterface/OSD/UI_all_weapons#close_combat_icon_01", 0x60200, 5},
    {14, "tex:Bitmaps/OSD/Pointers_01_OSD_T3#Ingame Pointers", 0x60200, 6},
    {15, "tex:UserInterface/Icons/Xbox_live_icons#FriendInviteReceived_v1", 0x60200, 5},
    {16, "tex:UserInterface/Icons/Xbox_live_icons#GameInviteReceived_v1", 0x60200, 5},
    {0, nullptr, 0, 0},
};

void HudSpriteKindRow(int kind, uint32_t* flags, uint8_t* type)
{
    *flags = 0;
    *type = 5;
    for (const SSpriteIdName* row = g_asSpriteIdName; row->m_pTexture; ++row) {
        if (row->m_iId == kind) {
            *flags = row->m_lFlags;
            *type = row->m_nSpriteType;
            return;
        }
    }
}

void HudBuildSpriteKinds(const uint32_t* textures, bool persistent, SHudSpriteKind table[kHudSpriteKinds])
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    int refused = 0, firstRefused = -1;
    for (int k = 0; k < kHudSpriteKinds; ++k) {
        // Cleared first, so a kind skipped below keeps no values from an earlier build.
        table[k] = SHudSpriteKind();
        if (!textures || textures[k] == 0)
            continue;
        // A sprite array names its texture in 16 bits: a wider id would be measured as one
        // texture and drawn as another, so the kind stays empty.
        if (textures[k] > 0xFFFFu) {
            // Only the first refused kind is remembered, for the single log line after the loop.
            if (refused++ == 0)
                firstRefused = k;
            continue;
        }
        uint32_t flags;
        uint8_t type;
        HudSpriteKindRow(k, &flags, &type);
        // Flags 0x60200 become 0x60210 here. Without a primitive control the array id stays 0, but
        // the size is still filled in.
        if (prims)
            table[k].m_lArray = prims->CreateSpriteArray(uint16_t(textures[k]), flags | 0x10, type, persistent);
        if (const ZTextureBase* texture = ZOldViewBase::GetTexture(textures[k])) {
            table[k].m_iWidth = texture->m_iWidth;
            table[k].m_iHeight = texture->m_iHeight;
        }
    }
    // A refusal needs a non-null texture list, so reading it here cannot meet null.
    if (refused)
        SDL_Log("hud: %d sprite kind(s) name a texture id above 65535 (first kind %d, id %u); they stay empty",
                refused, firstRefused, unsigned(textures[firstRefused]));
}
