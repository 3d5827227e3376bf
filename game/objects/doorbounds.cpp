// What a door tells the scene before it starts: the box its parts sweep, and which parts keep a
// collision primitive small enough to test against.
#include "game/objects/door.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"

#include <cmath>
#include <cstring>

namespace {

// The same number in two different words: a bit of a geom's m_lControl, and below it a bit of a
// primitive's collision bits.
constexpr uint32_t kControlCollision = 0x20;
constexpr uint8_t kPrimCollision = 0x20;

}  // namespace

// CalcSizes measures parts, so a door that has none yet gets them for this call only and drops
// them once the boxes are known.
void CDoorBase::ExpandBounds(float* min, float* max, float*, ZBaseGeom*)
{
    if (!GetBaseGeom())
        return;
    // Asked again once the door runs, it measures its own parts and keeps its boxes.
    float keptPos[3], keptNeg[3], keptHalf[3], keptRoot[3], keptMat[9];
    const bool running = m_Parts.Count() > 0;
    // CalcSizes leaves its results in these members, which after Init2 no longer hold host-frame
    // values, so a running door gets its own back at the end.
    std::memcpy(keptPos, m_vBoxCentrePos, sizeof keptPos);
    std::memcpy(keptNeg, m_vBoxCentreNeg, sizeof keptNeg);
    std::memcpy(keptHalf, m_vBoxHalfSize, sizeof keptHalf);
    std::memcpy(keptRoot, m_vInitRootPos, sizeof keptRoot);
    mcpy(keptMat, m_mInitRootMat);
    FindReferenceNormal();
    if (!running)
        CreateAnimations(m_eDoorType);
    CalcSizes();
    if (!running)
        DeleteAnimations();
    // The result covers both swept boxes and never shrinks the incoming one. With centres 10 and
    // -10, half size 5 and an incoming range of -4 to 20, lo is -15, hi is 15 and the range
    // becomes -15 to 20.
    for (int k = 0; k < 3; ++k) {
        const float lo = std::fmin(m_vBoxCentrePos[k], m_vBoxCentreNeg[k]) - m_vBoxHalfSize[k];
        const float hi = std::fmax(m_vBoxCentrePos[k], m_vBoxCentreNeg[k]) + m_vBoxHalfSize[k];
        min[k] = std::fmin(min[k], lo);
        max[k] = std::fmax(max[k], hi);
    }
    if (running) {
        std::memcpy(m_vBoxCentrePos, keptPos, sizeof m_vBoxCentrePos);
        std::memcpy(m_vBoxCentreNeg, keptNeg, sizeof m_vBoxCentreNeg);
        std::memcpy(m_vBoxHalfSize, keptHalf, sizeof m_vBoxHalfSize);
        std::memcpy(m_vInitRootPos, keptRoot, sizeof m_vInitRootPos);
        mcpy(m_mInitRootMat, keptMat);
    }
}

void CDoor::ExpandBounds(float* min, float* max, float* extra, ZBaseGeom* record)
{
    CDoorBase::ExpandBounds(min, max, extra, record);
    VerifyCollision(m_pGeom);
}

void CMultiDoor::ExpandBounds(float* min, float* max, float* extra, ZBaseGeom* record)
{
    CDoorBase::ExpandBounds(min, max, extra, record);
    if (!m_pGeom || !m_pGeom->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* c = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; c; c = c->Next())
        VerifyCollision(c->m_pGeom);
}

void CDoorBase::VerifyCollision(ZGEOM* part)
{
    ZBaseGeom* coli = part ? FindColiObject(part) : nullptr;
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (!coli || !prims)
        return;
    const uint32_t head = coli->GetPrim();
    const int count = head ? prims->CountSubPrims(head) : 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t prim = prims->GetSubPrim(head, i);
        if (!prim || !(prims->GetPrimColiBits(prim) & kPrimCollision))
            continue;
        // The bit is cleared on the collision geom as a whole, not on the primitive. With counts
        // of 300, 90 and 200 the first clears it, the second changes nothing and the third ends
        // the walk with the bit still cleared.
        const int entries = prims->GetNumEntries(prim, 1);
        if (entries > 256)
            coli->m_lControl &= ~kControlCollision;
        else if (entries > 128)
            return;
    }
}
