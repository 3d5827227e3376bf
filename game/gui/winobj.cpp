/*
 * Keeps the alpha in step with the colour word, sends both position setters through one that marks
 * the object changed, and sums positions up the parent chain for the screen anchor.
 */
#include "game/gui/winobj.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZWINOBJ, ZWINOBJ::kClass, "ZSTDOBJ")

namespace {

const bool s_bWinObjRegistered = ZRegisterGeomClass<ZWINOBJ>();

}  // namespace

void ZWINOBJ::SetAlpha(unsigned char alpha)
{
    m_nAlpha = alpha;
    // Alpha 0x80 turns 0xFFFFFFFF into 0x80FFFFFF.
    m_lColor = (m_lColor & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
}

void ZWINOBJ::SetPos(float x, float y, float z)
{
    const float position[3] = {x, y, z};
    SetPos(position);
}

void ZWINOBJ::SetPos(const float* position)
{
    ZSTDOBJ::SetPos(position);
    m_nFlags |= 1;
}

void ZWINOBJ::GetScreenPos(float* out) const
{
    out[0] = out[1] = out[2] = 0.0f;
    int depth = 0;
    // The depth limit ends the walk even if the parent links form a loop.
    for (const ZBaseGeom* r = m_pBaseGeom; r && depth < 256; r = r->m_pParent, ++depth) {
        for (int i = 0; i < 3; ++i)
            out[i] += r->m_Pos[i];
    }
}
