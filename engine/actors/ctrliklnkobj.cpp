/*
 * Answers where a controlled body looks from and in which direction, and saves its controller
 * state. Both queries first test whether the body is in view: if so they use bone or focus
 * positions, otherwise they fall back on the body's transform or bounds. Results are written into
 * arrays supplied by the caller.
 */
#include "engine/actors/ctrliklnkobj.h"

#include "engine/foundation/serializer.h"
#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZCTRLIKLNKOBJ, ZCTRLIKLNKOBJ::kClass, "ZIKLNKOBJ")

namespace {

const bool s_bControlledBodyRegistered = ZRegisterGeomClass<ZCTRLIKLNKOBJ>();

bool Drawn(const ZGEOM* geom)
{
    return geom->m_pBaseGeom && (geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView) != 0;
}

}  // namespace

void ZCTRLIKLNKOBJ::GetSeerPosDir(float* pos, float* dir)
{
    if (Drawn(this)) {
        float matrix[9];
        if (GetIKBoneMatPos(HeadBoneIndex(), matrix, pos)) {
            pos[1] += 10.0f;
        } else {
            GetFocusMatPos(matrix, pos);
            pos[1] += 30.0f;
        }
        GetRootMatPos(matrix, pos);
        dir[0] = matrix[6];
        dir[1] = matrix[7];
        dir[2] = matrix[8];
        return;
    }
    // The body's own origin is turned into a world point in place. Adding 170 after that raises it
    // along the world's y, however the body is tilted.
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
    if (!Drawn(this)) {
        GetCen(pos);
        GetRootPoint(pos);
        return;
    }
    const bool deadPelvis = m_eController == kControllerDefault && IsDead();
    float matrix[9];
    if (GetIKBonePos(deadPelvis ? PelvisBoneIndex() : HeadBoneIndex(), pos)) {
        GetRootPoint(pos);
        if (deadPelvis)
            pos[1] += 10.0f;
        return;
    }
    GetFocusMatPos(matrix, pos);
    GetRootPoint(pos);
}

void ZCTRLIKLNKOBJ::LoadSave(ISerializerStream& stream, bool save)
{
    ZIKLNKOBJ::LoadSave(stream, save);
    // The enum goes through a plain integer for the stream. Writing it back serves loading and
    // changes nothing when saving.
    int32_t controller = m_eController;
    stream.Exchange("m_eController", controller);
    m_eController = CONTROLLER(controller);
    stream.Exchange("m_rContactGeom", m_rContactGeom);
    stream.Exchange("m_fLightReceived", m_fLightReceived);
}
