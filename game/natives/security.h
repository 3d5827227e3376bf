// The disguise and security-device sounds of Ztk3Actor: they find the player's disguise or the
// item template's audio definition behind a REF and ask or tell it. A REF that names none of them
// gives the row's stated result (0) and changes nothing. (The frisk-point and security-camera
// natives live in friskbox.h and ztk3securitycamera.h.)
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"
#include "game/natives/friskbox.h"
#include "game/natives/ztk3securitycamera.h"

// The player's disguise is seen through by the game actor at its next evaluation (when the actor
// inspects it; the player's own suit is never blown so).
void Ztk3Actor__Blowteskerdisguise(REF actor);
// 1 when the player's disguise may carry weapons of that template openly: its allowed weapons
// name the template or a weapon made from it (the first argument is not read).
int Ztk3Actor__Isweaponallowed(REF ignored, REF weaponTemplate);
// The looping and the weapon-found sound of an item's template's "MetalDetectorAudioDef".
int Ztk3Actor__Getsecuritydeviceloopingsound(REF actor, REF item);
int Ztk3Actor__Getsecuritydeviceweaponfoundsound(REF actor, REF item);
