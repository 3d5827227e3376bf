/*
 * Takes the bounds of the standard object and widens their size to a cube.
 */
#include "engine/objects/z2dobj.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(Z2DOBJ, 0x20000B, "ZSTDOBJ")

namespace {
const bool s_bRegistered = ZRegisterGeomClass<Z2DOBJ>();
const RTP::ZPropertyBase s_Flag = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                   RTP::kMember<&Z2DOBJ::m_bFlag>};
}  // namespace

const RTP::ZPropertyInfo Z2DOBJ::Info = {&s_Flag, &ZSTDOBJ::Info, "Z2DOBJ"};

void Z2DOBJ::CalcCenSize()
{
    // Must run first, as the largest extent is picked from its result: 2, 5, 3 becomes 5, 5, 5.
    ZSTDOBJ::CalcCenSize();
    float size[3];
    GetSize(size);
    float largest = size[0];
    if (size[1] > largest)
        largest = size[1];
    if (size[2] > largest)
        largest = size[2];
    const float cube[3] = {largest, largest, largest};
    SetSize(cube);
}

void Z2DOBJ::CopyData(const ZGEOM* source)
{
    // A null source or one of another class leaves the flag alone; the base copy runs either way.
    if (source && source->IsA<Z2DOBJ>())
        m_bFlag = static_cast<const Z2DOBJ*>(source)->m_bFlag;
    ZGEOM::CopyData(source);
}
