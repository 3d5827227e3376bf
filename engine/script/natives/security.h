// Natives of the script classes Friskbox and Ztk3Securitycamera, and the disguise and
// security-device sounds of Ztk3Actor: they find the frisk point, the camera routine or the item template's audio
// definition behind a REF and ask or tell it. A REF that names none of them gives the row's
// stated result (0, a zero vector) and changes nothing. Flag arguments count by their low byte.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

// The player's disguise is seen through by the game actor at its next evaluation (when the actor
// inspects it; the player's own suit is never blown so).
void Ztk3Actor__Blowteskerdisguise(REF actor);
// 1 when the player's disguise may carry weapons of that template openly: its allowed weapons
// name the template or a weapon made from it (the first argument is not read).
int Ztk3Actor__Isweaponallowed(REF ignored, REF weaponTemplate);
// The looping and the weapon-found sound of an item's template's "MetalDetectorAudioDef".
int Ztk3Actor__Getsecuritydeviceloopingsound(REF actor, REF item);
int Ztk3Actor__Getsecuritydeviceweaponfoundsound(REF actor, REF item);

void Friskbox__Addguardtofriskbox(REF friskPoint, REF guard);
void Friskbox__Removeguardfromfriskbox(REF friskPoint, REF guard);
void Friskbox__Setenabled(REF friskPoint, int enabled);
int Friskbox__Isenabled(REF friskPoint);
int Friskbox__Playfriskokanimmirrored(REF friskPoint, REF guard);
void Friskbox__Addsuitcase(REF friskPoint, REF item);
void Friskbox__Removesuitcase(REF friskPoint, REF item);
int Friskbox__Isteskercarryingconfsuitcase(REF friskPoint);
void Friskbox__Setsuitcaseplaced(REF friskPoint, REF item);
int Friskbox__Issurrendweaponenabled(REF friskPoint);
int Friskbox__Canpickupweaponsitems(REF friskPoint);
void Friskbox__Setteskerssuitcasechecked(REF friskPoint, int checked);

// The "SecurityCamera" routine on the geom: its fuse box, its radio channel, its foot point.
REF Ztk3Securitycamera__Getfusebox(REF camera);
int Ztk3Securitycamera__Getradiochannel(REF camera);
ZVector3<float> Ztk3Securitycamera__Getfootpoint(REF camera);
