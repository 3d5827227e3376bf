#include "engine/actors/ctrliklnkobj.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZCTRLIKLNKOBJ, ZCTRLIKLNKOBJ::kClass, "ZIKLNKOBJ")

namespace {

const bool s_bControlledBodyRegistered = ZRegisterGeomClass<ZCTRLIKLNKOBJ>();

}  // namespace

void ZCTRLIKLNKOBJ::GetSeerPosDir(float* pos, float* dir)
{
    pos[0] = 0.0f;
    pos[1] = 0.0f;
    pos[2] = 0.0f;
    GetRootPoint(pos);
    pos[1] += 170.0f;
    dir[0] = 0.0f;
    dir[1] = 0.0f;
    dir[2] = -1.0f;
    GetRootVect(dir);
}

void ZCTRLIKLNKOBJ::GetVisionPos(float* pos)
{
    GetCen(pos);
    GetRootPoint(pos);
}
