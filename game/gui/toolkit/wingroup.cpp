/*
 * Implements a group of GUI objects: it turns window messages into WndMessage calls and carries
 * placement, hit tests and bounds through the tree. GetMouseColi combines each group's position
 * and matrix with its parent's on the way down, and SetPos marks the objects below as changed.
 * RecalcMaxMin climbs from a group to its parents, while CalcRealCenSize gathers extents from the
 * children. The text, spacing and alpha setters reach direct children only.
 */
#include "game/gui/toolkit/wingroup.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "game/gui/toolkit/charobj.h"

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZWINGROUP, ZWINGROUP::kClass, "ZGROUP")

namespace {

const bool s_bWinGroupRegistered = ZRegisterGeomClass<ZWINGROUP>();

constexpr uint32_t kWinGroupSkipped = ZBaseGeom::kControlHidden | ZBaseGeom::kControlInactive;

}  // namespace

ZWINGROUP::ZWINGROUP(const char* name, ZBaseGeom* record) : ZGROUP(name, record) {}

ZWINGROUP::~ZWINGROUP() { DeleteChildren(); }

void ZWINGROUP::ClassInit()
{
    float identity[9];
    mreset(identity);
    SetMatSimple(identity);
    ZGROUP::ClassInit();
}

int ZWINGROUP::ClassCommand(unsigned short id, void* data)
{
    if (id != kWindowMessage || !data)
        return ZGROUP::ClassCommand(id, data);
    auto* event = static_cast<ZWMEVENT*>(data);
    // Whatever WndMessage returns is reduced to 0 or 1, and the sender finds it both in the event
    // and as the return value.
    event->m_nResult = uint8_t(WndMessage(event) ? 1 : 0);
    return event->m_nResult;
}

int ZWINGROUP::WndMessage(ZWMEVENT*) { return 0; }

ZWINDOWS* ZWINGROUP::GetSystem()
{
    if (m_pSystem)
        return m_pSystem;
    // Only a manager that was found is kept; otherwise the pointer stays null and the next call
    // asks the parents again.
    ZGEOM* parent = ParentGroup();
    if (parent && parent->IsA<ZWINGROUP>())
        m_pSystem = static_cast<ZWINGROUP*>(parent)->GetSystem();
    return m_pSystem;
}

void ZWINGROUP::InvalidatePlacements()
{
    const ZBaseGeom* cursor = m_pBaseGeom;
    while (ZBaseGeom* r = RecurGetNext(&cursor)) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZWINOBJ>())
            static_cast<ZWINOBJ*>(r->m_pGeom)->m_nFlags |= ZWINOBJ::kFlagChanged;
    }
}

void ZWINGROUP::SetPos(const float* position)
{
    float current[3];
    GetPos(current);
    if (std::memcmp(current, position, sizeof current) == 0)
        return;
    ZGROUP::SetPos(position);
    InvalidatePlacements();
}

void ZWINGROUP::GetMouseColi(SMouseColi* coli, const float* position, const float* matrix)
{
    float own[3], groupMat[9];
    GetPos(own);
    GetMat(groupMat);
    float p[3] = {position[0] + own[0], position[1] + own[1], position[2] + own[2]};
    vmmul(p, groupMat);
    float m[9];
    mmmul(m, matrix, groupMat);
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next()) {
        ZGEOM* child = r->m_pGeom;
        if (!child || (r->m_lControl & kWinGroupSkipped))
            continue;
        if (child->IsA<ZWINGROUP>()) {
            // The flag leaves out a whole subgroup. It is tested by the parent, so the group a
            // caller starts with is not asked for it.
            if (!(child->m_GeomControl & kSkipHitTest))
                static_cast<ZWINGROUP*>(child)->GetMouseColi(coli, p, m);
        } else if (child->IsA<ZWINOBJ>()) {
            static_cast<ZWINOBJ*>(child)->GetMouseColi(coli, p, m);
        }
    }
}

void ZWINGROUP::RecalcMaxMin()
{
    if (!m_pBaseGeom)
        return;
    m_pBaseGeom->ForceCalcMaxMin();
    ZGEOM* parent = ParentGroup();
    if (parent && parent->IsA<ZWINGROUP>())
        static_cast<ZWINGROUP*>(parent)->RecalcMaxMin();
}

void ZWINGROUP::CalcRealCenSize(float* centre, float* size)
{
    // With no visible child these bounds give centre 0 and size -1e38. A parent that adds such a
    // subgroup gets 1e38 and -1e38 back, which leave its own bounds as they were.
    float lo[3] = {1e38f, 1e38f, 1e38f}, hi[3] = {-1e38f, -1e38f, -1e38f};
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next()) {
        ZGEOM* child = r->m_pGeom;
        if (!child || (r->m_lControl & ZBaseGeom::kControlHidden))
            continue;
        float c[3], s[3];
        if (child->IsA<ZWINGROUP>()) {
            static_cast<ZWINGROUP*>(child)->CalcRealCenSize(c, s);
        } else {
            child->GetCen(c);
            child->GetSize(s);
            if (child->IsA<ZWINOBJ>()) {
                c[0] += static_cast<ZWINOBJ*>(child)->m_vAlignOffset[0];
                c[1] += static_cast<ZWINOBJ*>(child)->m_vAlignOffset[1];
            }
        }
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::fmin(lo[i], c[i] - s[i] + r->m_Pos[i]);
            hi[i] = std::fmax(hi[i], c[i] + s[i] + r->m_Pos[i]);
        }
    }
    // Sizes are half extents: a child of size 5 at 10 and one of size 10 at 30, both centred on 0,
    // span 5 to 40 and give centre 22.5 and size 17.5.
    for (int i = 0; i < 3; ++i) {
        centre[i] = (hi[i] + lo[i]) * 0.5f;
        size[i] = (hi[i] - lo[i]) * 0.5f;
    }
}

void ZWINGROUP::SetText(const char* text)
{
    for (ZBaseGeom* r = m_pLastChild; r; r = r->GetPrev()) {
        ZGEOM* child = r->m_pGeom;
        // The walk runs from the last child and ends at the first group, so with text A, a group
        // and text B only B is changed.
        if (!child || child->IsA<ZGROUP>())
            break;
        if (child->IsA<ZCHAROBJ>())
            static_cast<ZCHAROBJ*>(child)->SetText(text);
    }
}

void ZWINGROUP::SetLineSpacing(int spacing)
{
    for (ZBaseGeom* r = m_pLastChild; r; r = r->GetPrev()) {
        ZGEOM* child = r->m_pGeom;
        if (!child || child->IsA<ZGROUP>())
            break;
        // The spacing is stored in 8 bits, so only -128 to 127 keep their value.
        if (child->IsA<ZCHAROBJ>())
            static_cast<ZCHAROBJ*>(child)->m_iLineSpacing = int8_t(spacing);
    }
}

void ZWINGROUP::SetAlpha(int alpha)
{
    for (ZBaseGeom* r = m_pLastChild; r; r = r->GetPrev()) {
        ZGEOM* child = r->m_pGeom;
        if (!child || child->IsA<ZGROUP>())
            break;
        // The mask wraps and does not clamp: 255 stays 255, but 256 becomes 0.
        if (child->IsA<ZWINOBJ>())
            static_cast<ZWINOBJ*>(child)->SetAlpha(uint8_t(alpha & 0xFF));
    }
}
