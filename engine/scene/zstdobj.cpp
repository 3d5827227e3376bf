/*
 * Answers line, point and box tests for an object by handing its geometry record, or that record's
 * primitive, to the collision module or the prim store. Both are fetched through their global
 * instances on each call, and without the one it needs a test answers false. Selection and bound
 * display share one path through the geom's control bits.
 */
#include "engine/scene/zstdobj.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/collide.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(ZSTDOBJ, 0x200002, "ZGEOM")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZSTDOBJ>();

// Invisible: read from scenes and kept in saved games, but the object ignores it.
void GetInvisible(ZSTDOBJ& o, bool& v) { o.GetInvisible(v); }
void SetInvisible(ZSTDOBJ& o, const bool& v) { o.SetInvisible(v); }
const RTP::ZPropertyBase s_Invisible = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                        RTP::kAccessor<GetInvisible, SetInvisible>};

}  // namespace

const RTP::ZPropertyInfo ZSTDOBJ::Info = {&s_Invisible, &ZGEOM::Info, "ZSTDOBJ"};

bool ZSTDOBJ::RequestCustomDraw()
{
    if (GetObjectId() != m_Id)
        m_GeomControl |= kCustomDraw;
    return ZGEOM::RequestCustomDraw();
}

void ZSTDOBJ::Select(bool on)
{
    ZGEOM::Select(on);
    // The low four bits go together, and only when none of the three tested flags remains. Low
    // bits of 0x3, for instance, stay as they are because 0x2 is among the tested flags.
    if (!(m_GeomControl & (0x2 | kBoundDisplayed | kSelected)))
        m_GeomControl &= ~0xF;
}

// The qualified name makes this a non-virtual call, so a derived class's Select override is not
// run when bounds are shown.
void ZSTDOBJ::DispBound(bool on) { ZSTDOBJ::Select(on); }

void ZSTDOBJ::ClassInit()
{
    if (m_pBaseGeom && (m_pBaseGeom->m_lControl & ZBaseGeom::kControlDynamicParent))
        m_pBaseGeom->SetControl(0x2000000, 0);
}

bool ZSTDOBJ::ChkLineColi(void* query, bool)
{
    auto* coli = static_cast<COLI*>(query);
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!coli || !collision)
        return false;
    SExtendedImpactInfo hit;
    if (!collision->CalcLineCollision(hit, m_pBaseGeom, coli->m_vStart, coli->m_vSegment,
                                      coli->m_bAcceptBackFaces != 0, ~0u))
        return false;
    // Reached only after a hit; a miss returns before the impact is copied into the query.
    CopyImpactToColi(coli, hit);
    return true;
}

bool ZSTDOBJ::CheckPointInside(const float* point, float radius)
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    // The record must exist once there is a prim store, because m_pBaseGeom is dereferenced
    // without a test.
    return prims && prims->CheckPointInsidePrim(m_pBaseGeom->m_lPrim, point, radius);
}

bool ZSTDOBJ::CheckBoxInside(const float* matrix, const float* centre, const float* halfSize)
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    return prims && prims->CheckBoxInsidePrim(m_pBaseGeom->m_lPrim, matrix, centre, halfSize);
}
