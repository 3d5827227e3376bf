// ZTK3ItemTool: what the game asks about item kinds, by kind or by item: the kind of a name and
// the name of a kind, categories and carry limits, which kinds are custom or shooting weapons,
// the HUD's weapon sprite of a kind, and the box of an item's primitive. No state.
#pragma once

#include "game/player/items/tk3itemtype.h"

class ZGEOM;
class ZItem;
class ZTK3ItemTemplate;
class ZTK3ItemTemplateWeapon;

class ZTK3ItemTool {
public:
    // The first kind whose name equals name, letter case ignored; NoType when none does.
    static ETK3ItemType GetTK3Type(const char* name);
    // The kind of a game item or weapon (its template's), of a game container (its own); NoType
    // for anything else, ammunition included.
    static ETK3ItemType GetTK3Type(ZItem* item);
    // The kind's name; null for a value outside the table.
    static const char* GetTK3ItemName(ETK3ItemType type);
    // The template of a game item when it is a game template, else null.
    static ZTK3ItemTemplate* GetTK3ItemTemplate(ZItem* item);
    // The template of a game weapon, else null.
    static ZTK3ItemTemplateWeapon* GetTK3ItemTemplateWeapon(ZItem* item);
    static ETK3ItemCategory GetItemCategory(ETK3ItemType type);
    // How many items of the category the player may carry; 0 for any value above 6.
    static int MaxNumOfItem(ETK3ItemCategory category);
    static bool IsCustomWeapon(ETK3ItemType type) { return type >= Custom_Pistol && type <= Custom_ShotGun; }
    // The kind's name begins with "Gun_", "Custom_", "Rifle_", "Sniper" or "SMG_".
    static bool IsShootingWeapon(ETK3ItemType type);
    // The HUD's weapon sprite index of the kind (10 for kinds without a sprite of their own).
    static int GetTK3OSDSpriteID(ETK3ItemType type);
    static bool SpriteSizeLarge(ETK3ItemType type);

    // The box of a geom's primitive (an item's main geom's): its centre and half-extent, a zero
    // box without a primitive or for a primitive with no box. GetCenSize gives the centre as a
    // root-space point and the half-extent turned to root space; GetBBOffsetSize leaves both
    // local, the half-extent's components made positive.
    static void GetCenSize(ZGEOM* geom, float* centre, float* size);
    static void GetBBOffsetSize(ZGEOM* geom, float* offset, float* size);
};
