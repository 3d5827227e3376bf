// Natives of the script class Friskbox: they find the frisk point behind a REF (a REF of another
// class is none) and ask or tell it; without one they answer 0 and change nothing. Flag
// arguments count by their low byte.
#pragma once

#include "engine/foundation/reftypes.h"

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
