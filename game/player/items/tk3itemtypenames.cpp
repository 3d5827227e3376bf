// The kind-name table, in value order.
#include "game/player/items/tk3itemtype.h"

const STK3ItemTypeName g_aTK3ItemTypeNameList[NumTK3ItemTypes] = {
#define KVN_TK3_ITEM_TYPE(e, v, name) {v, name},
#include "game/player/items/tk3itemtypelist.inc"
};
