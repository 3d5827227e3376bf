// ZOSD: the items in the player's hands (their HUD picture, the weapon display and the
// crosshair) and the picture-in-picture attempt of an event camera.
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/hud/weapondisplay.h"

#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/tk3inventory.h"
#include "host/settings.h"

namespace {

const ZItemTemplate* TemplateOf(ZItem* item)
{
    return item ? item->GetItemTemplate() : nullptr;
}

}  // namespace

void ZOSD::ActionGetItem(int kind)
{
    m_iGetItemKind = kind;
    const auto type = ETK3ItemType(kind);
    m_iItemPicture = ZTK3ItemTool::GetTK3OSDSpriteID(type);
    const bool large = ZTK3ItemTool::SpriteSizeLarge(type);
    // Measured from the HUD's bottom edge: at a HUD height of 448 a large sprite stands at 30 +
    // 448 - 99 = 379, a small one at 381.
    m_vItemPicturePos[1] = (large ? 30.0f : 32.0f) + m_fHudH - 99.0f;
    if (ZWeaponDisplay* weapon = GetWeaponDisplay())
        weapon->SetCurrentItem(kind, large);
}

void ZOSD::ActionPickupItem(ZItem* item)
{
    const ZItemTemplate* t = TemplateOf(item);
    // A weapon takes over the picture and clears the flag. A container or ammunition leaves
    // picture and flag as they were; other items, a null one included, only set the flag.
    if (t && t->IsA<ZItemTemplateWeapon>()) {
        ActionGetItem(ZTK3Inventory::GetItemType(item));
        m_bLastPickupNotWeapon = false;
    } else if (!t || (!t->IsA<ZItemTemplateContainer>() && !t->IsA<ZItemTemplateAmmo>())) {
        m_bLastPickupNotWeapon = true;
    }
}

void ZOSD::ActionPutItem(ZItem*)
{
    // The flag marks a pickup that never changed the weapon picture, so the put that follows uses
    // up the flag and leaves the picture; the next put clears it.
    if (m_bLastPickupNotWeapon) {
        m_bLastPickupNotWeapon = false;
        return;
    }
    ClearWeapon();
    m_iItemPicture = kNoItemPicture;
    m_bCrosshairShown = false;
}

void ZOSD::ActionDropItem(ZItem* item)
{
    // Dropping a container keeps the weapon picture; a null item or another kind clears it. Unlike
    // ActionPutItem, this neither reads nor resets m_bLastPickupNotWeapon.
    const ZItemTemplate* t = TemplateOf(item);
    if (t && t->IsA<ZItemTemplateContainer>())
        return;
    ClearWeapon();
    m_iItemPicture = kNoItemPicture;
    m_bCrosshairShown = false;
}

void ZOSD::PIPTriedToStartUp(int cameraType)
{
    // The exemption for level 0 needs PC tuning and game data of this type; if the cast fails, the
    // mark is shown.
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    if (Settings()->m_bPcTuning && data && data->GetCurrentLevelNum() == 0)
        return;
    ++m_nPipMarks;
    m_iPipMarkType = cameraType;
    if (ZInfoDisplay* info = GetInfoDisplay())
        info->ShowExclamationMark(true, 10.0f, true);
}
