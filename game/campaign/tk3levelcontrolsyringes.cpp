// The level control's syringe counts: how many uses of each counted syringe the player has left,
// and the HUD's weapon display showing them.
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/gui/hud/weapondisplay.h"
#include "game/player/items/tk3itemtype.h"
#include "host/mods/modcheats.h"

namespace {

constexpr int kSyringesUnlimited = 999;

// The slot of a counted syringe kind, or -1.
int CountedSyringeSlot(int kind)
{
    switch (kind) {
    case CC_Syringe_Anastetic_01:
        return 0;
    case CC_Syringe_HeartAttack_01:
        return 1;
    case CC_Syringe_Poison_01:
        return 2;
    default:
        return -1;
    }
}

}  // namespace

bool ZTK3LevelControl::CanTeskerUseSyringe(int kind)
{
    if (g_bInfiniteAmmo)
        return true;
    const int slot = CountedSyringeSlot(kind);
    return slot < 0 || m_aiSyringesLeft[slot] > 0;
}

void ZTK3LevelControl::OnTeskerUseSyringe(int kind)
{
    const int slot = CountedSyringeSlot(kind);
    if (slot >= 0 && m_aiSyringesLeft[slot] > 0)
        --m_aiSyringesLeft[slot];
    ZOSD* osd = ZOSD::Instance();
    ZWeaponDisplay* display = osd ? osd->GetWeaponDisplay() : nullptr;
    if (display)
        display->UpdateWeaponBullets(g_bInfiniteAmmo ? kSyringesUnlimited : (slot >= 0 ? m_aiSyringesLeft[slot] : 0), 0);
}

int ZTK3LevelControl::GetSyringeUsed(int kind) const
{
    if (g_bInfiniteAmmo)
        return kSyringesUnlimited;
    const int slot = CountedSyringeSlot(kind);
    return slot >= 0 ? m_aiSyringesLeft[slot] : 0;
}
