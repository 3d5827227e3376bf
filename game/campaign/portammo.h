// The desktop layer's ammunition request: a weapon about to run dry asks for the inventory's
// ammunition to be loaded into it. The desktop layer registers what answers it; without one
// the request does nothing.
#pragma once

using FPortAmmoRequest = void (*)(unsigned long weapon);

void PortRequestAmmoInventory(unsigned long weapon);
// The answer to the requests (null: none); the one before it is returned.
FPortAmmoRequest PortSetAmmoRequest(FPortAmmoRequest answer);
