// Creating the loaded scene's objects from the packed objects data and the property stream:
// the layout of the packed objects header and of a compiled object record, the list of objects
// that become dynamic once all exist, and the load-progress counters of the property pass. The
// scene database's CreateGeoms and CreateDefaultCam (enginedatabase.h) do the work.
#pragma once

#include "engine/foundation/proptypes.h"
#include "engine/foundation/reftypes.h"

#include <cstdint>

// One entry of the packed objects header's class counts.
struct SGeomTypeCount {
    uint32_t m_lClassId;
    uint32_t m_lCount;
    uint32_t m_lCountNoExtra;  // objects of the class created without an object of their own
};

// An object created with the dynamic bit, made dynamic once every object exists.
struct SMakeGeomDynamic {
    REF m_rGeom;
    uint32_t m_lControl;  // the control word it was created with
};

using ZMakeGeomDynamicList = ZStackArray<1000, SMakeGeomDynamic>;

// Objects whose properties were read, and their total (the property pass's progress).
extern int g_iLoadPropertiesProgress;
extern int g_iLoadPropertiesTotal;
