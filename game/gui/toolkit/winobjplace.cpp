// The window object's placement in front of the 2-D camera, its drawing with the cached
// placement, its bounds with the alignment offset and its mouse hit test.
#include "game/gui/toolkit/winobj.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/cameraspace.h"
#include "game/gui/toolkit/wingroup.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kAlignEpsilon = 1.0f / 8192.0f;

void WinObjScreenSize(ZDrawBuffer* buffer, int* w, int* h)
{
    // The hit test passes no buffer and so takes the system's screen size.
    if (buffer) {
        *w = buffer->GetSizeX();
        *h = buffer->GetSizeY();
    } else if (g_pSysInterface) {
        *w = int(g_pSysInterface->m_alScreenSize[0]);
        *h = int(g_pSysInterface->m_alScreenSize[1]);
    } else {
        *w = 512;
        *h = 448;
    }
}

// One axis of the alignment offset: bits of the near edge, of the far edge, all bits.
float WinObjAlignAxis(unsigned bits, unsigned nearBit, unsigned farBit, float size, float centre)
{
    // size is half the extent. For half size 16 and centre 16 the near edge gives 0, the centre
    // -16 and the far edge floor(-32.0001) = -33. If both edge bits are set the near one wins, and
    // without bits the object stays unaligned.
    if (!bits)
        return 0.0f;
    float offset;
    if (bits & nearBit) {
        offset = size + kAlignEpsilon - centre;
    } else {
        offset = -centre;
        if (bits & farBit)
            offset -= size + kAlignEpsilon;
    }
    return std::floor(offset);
}

// The matrix with each row brought to length 1 (rows of length 0 or 1 stay as they are).
void WinObjUnitRows(float* out, const float* matrix)
{
    for (int row = 0; row < 9; row += 3) {
        const float length = std::sqrt(matrix[row] * matrix[row] + matrix[row + 1] * matrix[row + 1] +
                                       matrix[row + 2] * matrix[row + 2]);
        const float f = length > 0.0f && length != 1.0f ? 1.0f / length : 1.0f;
        for (int c = 0; c < 3; ++c)
            out[row + c] = matrix[row + c] * f;
    }
}

}  // namespace

bool ZWINOBJ::CalcPosScale(ZCameraSpace* space, const float* matrix, const float* position, float* outPos,
                           float* outScale, float* outMat, ZDrawBuffer* buffer)
{
    std::memcpy(outMat, matrix, 9 * sizeof(float));
    std::memcpy(outPos, position, 3 * sizeof(float));
    float vp[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (space)
        space->GetViewport(vp);
    int w, h;
    WinObjScreenSize(buffer, &w, &h);
    // Moves the origin from the top left to the middle of the screen: on a full viewport 640 wide,
    // x 100 becomes -220. The halving is in whole pixels.
    outPos[0] -= vp[2] * float(w / 2);
    outPos[1] -= vp[3] * float(h / 2);
    // Depth is moved away from the camera because it divides the projection below; z 0 would
    // otherwise leave no finite scale.
    outPos[2] += 6.0f;
    float offset[3] = {m_vAlignOffset[0], m_vAlignOffset[1], 0.0f};
    // The alignment offset is expressed in the parent's space, so it goes through the parent
    // before it is added to the root position.
    if (m_pBaseGeom && m_pBaseGeom->m_pParent)
        m_pBaseGeom->m_pParent->GetRootVect(offset);
    outPos[0] += offset[0];
    outPos[1] += offset[1];
    // outScale contains the object's scale and is later applied to this position too. Dividing
    // here cancels it, so scaling resizes the quads without moving the anchor; a zero scale gives
    // 0 instead of a division.
    outPos[0] = m_vScale[0] != 0.0f ? outPos[0] / m_vScale[0] : 0.0f;
    outPos[1] = m_vScale[1] != 0.0f ? outPos[1] / m_vScale[1] : 0.0f;
    const float u = (vp[2] - vp[0]) * float(w);
    const float m = (vp[3] - vp[1]) * float(h);
    const float v = (space ? space->m_fProjFactor : 1.0f) / outPos[2];
    outScale[2] = 1.0f;
    // An empty viewport or a zero projection has no scale: nothing is drawn then.
    if (!(u * v != 0.0f) || !(m != 0.0f) || !std::isfinite(u * v)) {
        outScale[0] = outScale[1] = 0.0f;
        return false;
    }
    // With a 640 wide full viewport, projection factor 1, depth 6 and scale 1, u * v is 640 / 6,
    // so a pixel measures 0.009375 in camera space. The y term reduces to the same size, with the
    // sign that turns y down.
    outScale[0] = m_vScale[0] / (u * v);
    outScale[1] = -m_vScale[1] / ((u / m) * (m * v));
    return true;
}

void ZWINOBJ::Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* position,
                   uint8_t priority)
{
    if (!m_nSpriteArrays || !m_pSpriteArrays || !buffer)
        return;
    // Only the position is compared. A changed matrix, viewport or parent scale goes unnoticed
    // unless kFlagChanged is set, as the setters and ZWINGROUP::InvalidatePlacements do.
    if (std::memcmp(position, m_vLastDrawPos, sizeof m_vLastDrawPos) != 0)
        m_nFlags |= kFlagChanged;
    if (m_nFlags & kFlagChanged) {
        std::memcpy(m_vLastDrawPos, position, sizeof m_vLastDrawPos);
        float geomMat[9];
        GetMat(geomMat);
        // The placement turns by orientations alone: the scales of the groups above are already
        // in the root position, and the sprites take the geom's own scale once, below.
        float orientation[9], own[9], m[9];
        WinObjUnitRows(orientation, matrix);
        WinObjUnitRows(own, geomMat);
        mmtmul(m, orientation, own);
        const float p[3] = {position[0] - 0.5f, position[1] - 0.5f, position[2]};
        // On failure the flag stays set, so nothing is drawn now and the next call tries again.
        if (!CalcPosScale(space, m, p, m_PlacedPos, m_PlacedScale, m_PlacedMat, buffer))
            return;
        // The y scale comes back negative, so ys is positive for a positive scale; the position's
        // y is turned separately below.
        const float ys = -(m_PlacedScale[1] * buffer->PixelAspectXY());
        for (int i = 0; i < 3; ++i) {
            // The row at 6 carries the local x axis and the row at 3 the y axis; the row at 0
            // keeps its length.
            m_PlacedMat[6 + i] *= m_PlacedScale[0];
            m_PlacedMat[3 + i] *= ys;
        }
        // The position must be transformed before the geom's own matrix is multiplied in, or that
        // matrix would move the anchor as well.
        vmmul(m_PlacedPos, m_PlacedMat);
        mmmul(m_PlacedMat, geomMat);
        m_nFlags &= uint8_t(~kFlagChanged);
        m_PlacedPos[1] = -m_PlacedPos[1];
    }
    DrawRaw(buffer, m_PlacedMat, m_PlacedPos, priority);
}

void ZWINOBJ::Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* position)
{
    Draw(buffer, space, matrix, position, m_nPriority);
}

void ZWINOBJ::DrawRaw(ZDrawBuffer* buffer, const float* matrix, const float* position, uint8_t priority)
{
    if (!buffer || !m_pSpriteArrays || !m_pPrimList)
        return;
    for (unsigned i = 0; i < m_nSpriteArrays; ++i) {
        // m_pPrimList and m_pSpriteArrays run in parallel: entry i of one is drawn with entry i of
        // the other.
        SSpriteArray& a = m_pSpriteArrays[i];
        buffer->DrawSpriteArray(int32_t(m_pPrimList[i]), reinterpret_cast<uint32_t*>(&a), matrix, position, priority,
                                true, a.m_lFlags);
    }
}

bool ZWINOBJ::DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace)
{
    auto* space = static_cast<ZCameraSpace*>(cameraSpace);
    float matrix[9], position[3];
    GetRootTM(matrix, position);
    // Without a camera space the root transform is used unchanged.
    if (space)
        space->GetLocalMatPos(matrix, position);
    Draw(static_cast<ZDrawBuffer*>(drawBuffer), space, matrix, position);
    return false;
}

void ZWINOBJ::CalcCenSize()
{
    ZSTDOBJ::CalcCenSize();
    float cen[3], size[3];
    GetCen(cen);
    GetSize(size);
    if (m_nSpriteArrays && m_pElements && m_nElements) {
        float lo[2] = {1e38f, 1e38f}, hi[2] = {-1e38f, -1e38f};
        for (unsigned i = 0; i < m_nElements; ++i) {
            const SSpriteArrayElementUV& e = m_pElements[i];
            const float half[2] = {e.m_fWidth * 0.5f, e.m_fHeight * 0.5f};
            // Comparisons, not fmin/fmax calls: a NaN edge leaves the bound as those would.
            for (int k = 0; k < 2; ++k) {
                const float a = e.m_vPos[k] - half[k], b = e.m_vPos[k] + half[k];
                lo[k] = a < lo[k] ? a : lo[k];
                hi[k] = b > hi[k] ? b : hi[k];
            }
        }
        // Sizes are half extents. A 32 by 32 quad at (16, -16) with scale 1 gives centre (16, 16)
        // and size (16, 16), the y centre turned to point down; scale 2 doubles them.
        cen[0] = (hi[0] + lo[0]) * m_vScale[0] * 0.5f;
        cen[1] = -((hi[1] + lo[1]) * m_vScale[1] * 0.5f);
        size[0] = (hi[0] - lo[0]) * m_vScale[0] * 0.5f;
        size[1] = (hi[1] - lo[1]) * m_vScale[1] * 0.5f;
        cen[2] = size[2] = 0.0f;
    } else {
        // Without quads the object is a point: size 0 at the base class's centre, scaled.
        cen[0] *= m_vScale[0];
        cen[1] *= m_vScale[1];
        size[0] = size[1] = 0.0f;
    }
    SetCen(cen);
    SetSize(size);
    GetCen(cen);
    GetSize(size);
    SetRadius(vlen(size) + 1.0f);
    // The low four bits align horizontally, the high four vertically. This needs the final centre
    // and size, so it follows their setters.
    m_vAlignOffset[0] = WinObjAlignAxis(m_nAlignment & 0x0F, kLeft, kRight, size[0], cen[0]);
    m_vAlignOffset[1] = WinObjAlignAxis(m_nAlignment & 0xF0, kTop, kBottom, size[1], cen[1]);
    m_nFlags |= kFlagChanged;
}

void ZWINOBJ::RecalcMaxMin()
{
    if (!m_pBaseGeom)
        return;
    m_pBaseGeom->ForceCalcMaxMin();
    ZGEOM* parent = ParentGroup();
    if (!parent || !parent->IsA<ZWINGROUP>())
        return;
    float cen[3];
    GetCen(cen);
    // The group has to count the object where it is drawn, so its centre is shifted by the
    // alignment offset just while the group gathers its box, then put back.
    const float moved[3] = {cen[0] + m_vAlignOffset[0], cen[1] + m_vAlignOffset[1], cen[2]};
    m_pBaseGeom->SetCenSimple(moved);
    static_cast<ZWINGROUP*>(parent)->RecalcMaxMin();
    m_pBaseGeom->SetCenSimple(cen);
}

void ZWINOBJ::GetMouseColi(SMouseColi* coli, const float* position, const float* matrix)
{
    // Background objects never take the mouse, and 0x80 is also the type a new object has until
    // SetType is called.
    if (!coli || m_nType == 0x80 || !m_nSpriteArrays)
        return;
    float own[3];
    GetPos(own);
    // The caller passes the position of the group, to which the object adds its own.
    const float p[3] = {position[0] + own[0], position[1] + own[1], position[2] + own[2]};
    ZCameraSpace snapshot;
    // Taken only when the caller did not supply a ready space; with neither a space nor a camera
    // the default one is used.
    if (!coli->m_pSpace && coli->m_pCamera)
        snapshot = *coli->m_pCamera;
    ZCameraSpace* space = coli->m_pSpace ? const_cast<ZCameraSpace*>(coli->m_pSpace) : &snapshot;
    float q[3], scale[3], mat[9];
    if (!CalcPosScale(space, matrix, p, q, scale, mat, nullptr))
        return;
    float c[3], s[3];
    GetCen(c);
    GetSize(s);
    const float x = c[0] + q[0], y = c[1] + q[1];
    // Asks whether the box around (x, y) contains the point (0, 0). With centre 16 and half size
    // 16, q of -20 gives x -4 and a hit, while -40 gives -24 and a miss. Edges do not count, and
    // at equal depth the earlier hit stays.
    if (x < s[0] && x + s[0] > 0.0f && y < s[1] && y + s[1] > 0.0f && q[2] < coli->m_fDepth) {
        coli->m_rHit = GetRef();
        coli->m_fX = q[0];
        coli->m_fY = q[1];
        coli->m_fDepth = q[2];
    }
}
