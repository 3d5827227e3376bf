// A routine for level-object tests that hands out one item list as the inventory of the geom it
// sits on ("KvnInventoryProbe").
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"

namespace kvntest {

struct SInventoryProbe : ZBaseConRout {
    int Command(unsigned short id, void* data) override
    {
        if (id != 0 && id == g_pEngineData->RegisterZMsg("MSG_GETINVENTORYLISTPTR", 0, nullptr, 0) && data)
            *static_cast<REFTAB**>(data) = &Items();
        return 0;
    }
    static REFTAB& Items()
    {
        static REFTAB s_Items(4, 0);
        return s_Items;
    }
};
inline const ZRoutineRegistration<SInventoryProbe> g_InventoryProbe("ZGEOM_KvnInventoryProbe", "KvnInventoryProbe",
                                                                    "ZGEOM", ZEventBase::kCommand);

}  // namespace kvntest
