// The bodies with hands inside a box, asked of the collision module.
#include "engine/actors/lnkwhands.h"

#include "engine/animphys/collisionbase.h"
#include "engine/scene/basegeom.h"

namespace {

// Records the collision module is asked for at most.
constexpr int kMaxBoxRecords = 256;
// The tree of bodies, and only the geoms that move.
constexpr int kBodyTree = 2;

}  // namespace

int ZLNKWHANDS::GetListOfLWHObjectsWithinBox(ZLNKWHANDS** out, ZLNKWHANDS** end, const float* matrix,
                                             const float* position, const float* size)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision || !out || end <= out)
        return 0;
    ZBaseGeom* records[kMaxBoxRecords];
    const unsigned found = collision->GetGeomsInBox(records, records + kMaxBoxRecords, kBodyTree, matrix, position,
                                                    size, ~0u, false, true, true);
    int n = 0;
    for (unsigned i = 0; i < found && i < unsigned(kMaxBoxRecords) && out + n < end; ++i) {
        ZGEOM* object = records[i] ? records[i]->m_pGeom : nullptr;
        if (object && object->IsA<ZLNKWHANDS>())
            out[n++] = static_cast<ZLNKWHANDS*>(object);
    }
    return n;
}
