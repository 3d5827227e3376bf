// Natives of the script class Item for an item held by a body with hands: who owns it and which
// hand holds it. A REF that does not name what the row needs gives 0 and changes nothing.
#pragma once

#include "engine/foundation/reftypes.h"

// Shows the item, makes it active and puts it into the body's right hand; 1 when done, 0 when
// the item's owner is neither the body nor the body's parent group.
int Item__Attachrhand(REF body, REF item);
// Gives the item its owner (0: none, the old owner's group taking it back where it stands), the
// owner's parent group the item's group; 1 for an item.
int Item__Setowner(REF owner, REF item);
