/*
 * Keeps one callback for the whole program, null at first, and passes it each request whose weapon
 * is not zero.
 */
#include "game/campaign/portammo.h"

namespace {

FPortAmmoRequest s_pfnAmmoRequest = nullptr;

}  // namespace

void PortRequestAmmoInventory(unsigned long weapon)
{
    if (s_pfnAmmoRequest && weapon)
        s_pfnAmmoRequest(weapon);
}

FPortAmmoRequest PortSetAmmoRequest(FPortAmmoRequest answer)
{
    FPortAmmoRequest before = s_pfnAmmoRequest;
    s_pfnAmmoRequest = answer;
    return before;
}
