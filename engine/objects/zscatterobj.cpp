/*
 * Registers three classes and sets the bounds of two of them from their prim. ZScatterObj and
 * ZShadowMesh differ here only in the byte offset they pass to SetBoundsFromPrimHeader.
 * ZSHADOWMESHOBJ takes a reference and a parameter from the scene and turns the reference into a
 * pointer in ClassInit.
 */
#include "engine/objects/zscatterobj.h"

#include "engine/objects/primheaderbounds.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZScatterObj, 0x2000CE, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(ZShadowMesh, 0x2000D1, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(ZSHADOWMESHOBJ, 0x200110, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZScatterObj>() && ZRegisterGeomClass<ZShadowMesh>() &&
                           ZRegisterGeomClass<ZSHADOWMESHOBJ>();

const RTP::ZPropertyBase s_ShadowGeom = {nullptr, nullptr, RTP::kSceneStream,
                                         RTP::kMember<&ZSHADOWMESHOBJ::m_rShadowGeom>};
const RTP::ZPropertyBase s_Parameter = {&s_ShadowGeom, nullptr, RTP::kSceneStream,
                                        RTP::kMember<&ZSHADOWMESHOBJ::m_iShadowParameter>};

}  // namespace

const RTP::ZPropertyInfo ZSHADOWMESHOBJ::Info = {&s_Parameter, &ZSTDOBJ::Info, "ZSHADOWMESHOBJ"};

void SetBoundsFromPrimHeader(ZGEOM& object, uint32_t at)
{
    if (!object.m_pBaseGeom)
        return;
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float half[3] = {50.0f, 50.0f, 50.0f};
    float radius = 51.0f;
    // The radius is the half diagonal plus 1: half sizes 3, 4 and 12 give 13 + 1 = 14.
    if (ReadPrimHandleBounds(object.m_pBaseGeom->GetPrim(), at, centre, half))
        radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]) + 1.0f;
    object.SetCen(centre);
    object.SetSize(half);
    object.SetRadius(radius);
}

void ZScatterObj::CalcCenSize() { SetBoundsFromPrimHeader(*this, kScatterBoundsAt); }

void ZShadowMesh::CalcCenSize() { SetBoundsFromPrimHeader(*this, kShadowMeshBoundsAt); }

// The pointer is looked up once here and does not follow later changes of m_rShadowGeom.
void ZSHADOWMESHOBJ::ClassInit() { m_pShadowGeom = ZGEOM::RefToPtr(m_rShadowGeom); }
