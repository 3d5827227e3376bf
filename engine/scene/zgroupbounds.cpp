// Group bounds from the children, containment tests of the group box refined by the group's
// bound objects, and the shift of a group's origin to its bound centre.
#include "engine/foundation/collide.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

#include <cstring>

namespace {

// Builds a group's box by widening an inverted SBox with each child's centre and half-size, then
// answers inside tests. CalcCenSize writes one box into the group's ZBaseGeom and another into
// m_vGroupCen and m_vGroupSize, which the tests read, so it has to run before them. When
// m_pBoundTable is set, IntoChild carries the point or box into each bound object's space and the
// question is asked again there.
struct SBox {
    float m_aMin[3] = {1e38f, 1e38f, 1e38f};
    float m_aMax[3] = {-1e38f, -1e38f, -1e38f};
    // The start values are inverted and Widen replaces them on all three axes at once, so one axis
    // is enough to tell.
    bool Empty() const { return m_aMin[0] > m_aMax[0]; }
    void Widen(const float* c, const float* s)
    {
        for (int i = 0; i < 3; ++i) {
            if (c[i] - s[i] < m_aMin[i])
                m_aMin[i] = c[i] - s[i];
            if (c[i] + s[i] > m_aMax[i])
                m_aMax[i] = c[i] + s[i];
        }
    }
    void CentreSize(float* centre, float* size) const
    {
        for (int i = 0; i < 3; ++i) {
            // The size is a half extent: a span from 2 to 6 gives centre 4 and size 2.
            centre[i] = (m_aMin[i] + m_aMax[i]) * 0.5f;
            size[i] = m_aMax[i] - centre[i];
        }
    }
};

// A point or a box given in the group's space, taken into a child's space.
void IntoChild(const ZBaseGeom* child, const float* in, float* out)
{
    // Undoes the step from child to group space (turn by m_Mat, then add m_Pos) in reverse order,
    // so the subtraction must come first.
    const float d[3] = {in[0] - child->m_Pos[0], in[1] - child->m_Pos[1], in[2] - child->m_Pos[2]};
    vmtmul(out, d, child->m_Mat);
}

// Null has two meanings, told apart by more: false at the end of the table, true when the entry's
// object is gone. A dead entry is deleted on the spot, so even an inside test can shrink the
// table. Callers answer null with continue and let the loop condition read more.
ZGEOM* LiveBound(REFTAB32* table, RefRun& run, bool& more)
{
    REF* entry = table->RunNxtRefPtr(run);
    more = entry != nullptr;
    if (!more)
        return nullptr;
    ZGEOM* bound = ZGEOM::RefToPtr(*entry);
    if (!bound)
        table->RunDelRef(run);
    return bound;
}

}  // namespace

void ZGROUP::CalcCenSize()
{
    SBox first;
    SBox second;
    // A displayed group without a parent starts from a flat plate, so its own box is never empty;
    // the plate alone gives size (2500, 0, 2500) and a radius of about 3536.5. Only first gets it,
    // which keeps m_vGroupCen and m_vGroupSize to the children alone.
    if (!m_pBaseGeom->m_pParent && (m_GeomControl & kDisplayed)) {
        first.m_aMin[0] = -2500.0f;
        first.m_aMin[1] = 0.0f;
        first.m_aMin[2] = -2500.0f;
        first.m_aMax[0] = 2500.0f;
        first.m_aMax[1] = 0.0f;
        first.m_aMax[2] = 2500.0f;
    }
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next()) {
        if (child->DisableParentBoundAdjust() || std::strcmp(child->DisplayName(), "MOVETOCREATION") == 0)
            continue;
        float c[3];
        float s[3];
        if (!child->GetParentBox(c, s))
            continue;
        first.Widen(c, s);
        second.Widen(c, s);
    }
    ZBaseGeom* own = m_pBaseGeom;
    if (first.Empty()) {
        const float zero[3] = {0, 0, 0};
        own->SetCen(zero);
        own->SetSize(zero);
        own->SetRadius(0.0f);
    } else {
        float centre[3];
        float size[3];
        first.CentreSize(centre, size);
        own->SetCen(centre);
        own->SetSize(size);
        own->SetRadius(vlen(size) + 1.0f);
    }
    if (second.Empty()) {
        std::memset(m_vGroupSize, 0, sizeof(m_vGroupSize));
        std::memset(m_vGroupCen, 0, sizeof(m_vGroupCen));
    } else {
        second.CentreSize(m_vGroupCen, m_vGroupSize);
    }
}

void ZGROUP::CalcCenSizeRecur()
{
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next()) {
        if (child->m_pGeom && child->m_pGeom->IsA<ZGROUP>())
            static_cast<ZGROUP*>(child->m_pGeom)->CalcCenSizeRecur();
        else
            child->CalcCenSize(false);
    }
    // Runs last because it reads the children's boxes through GetParentBox, and those must be up
    // to date.
    CalcCenSize();
}

void ZGROUP::CorrectCenSizeRecur()
{
    // Ends at the first child that is not a group, so it relies on groups standing ahead of other
    // children in the list.
    for (ZBaseGeom* child = m_pFirstChild; child && child->m_pGeom && child->m_pGeom->IsA<ZGROUP>();
         child = child->Next())
        static_cast<ZGROUP*>(child->m_pGeom)->CorrectCenSizeRecur();
    CorrectCenSize();
}

// Measures afresh and stores nothing in the group: each child's box is turned and moved into this
// group's space before it is added. If no child counts, the stored centre and size are returned.
void ZGROUP::GetCenSizeRecur(float* centre, float* size, bool skipInactiveHidden)
{
    SBox box;
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next()) {
        if (child->DisableParentBoundAdjust())
            continue;
        if (skipInactiveHidden && (child->m_lControl & (ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden)))
            continue;
        float c[3];
        float s[3];
        if (child->m_pGeom && child->m_pGeom->IsA<ZGROUP>()) {
            static_cast<ZGROUP*>(child->m_pGeom)->GetCenSizeRecur(c, s, skipInactiveHidden);
        } else {
            child->GetCen(c);
            child->GetSize(s);
        }
        TransformBox(child->m_Mat, s);
        float moved[3];
        vmmul(moved, c, child->m_Mat);
        for (int i = 0; i < 3; ++i)
            moved[i] += child->m_Pos[i];
        box.Widen(moved, s);
    }
    if (box.Empty()) {
        m_pBaseGeom->GetCen(centre);
        m_pBaseGeom->GetSize(size);
        return;
    }
    box.CentreSize(centre, size);
}

// Widens the caller's min and max by the primitives below the group, leaving out what lies in
// rooms. Both must come in as an inverted or valid box, since nothing here resets them. False
// means they are unchanged.
bool ZGROUP::CalcRoomCenSizeRecur(float* min, float* max, const float* position, const float* matrix, ZGEOM* room)
{
    bool any = false;
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next()) {
        ZGEOM* object = child->m_pGeom;
        if (object && object->IsA<ZROOM>()) {
            static_cast<ZROOM*>(object)->CalcRoomCenSizeRecur();
            continue;
        }
        float childPos[3];
        vmmul(childPos, child->m_Pos, matrix);
        for (int i = 0; i < 3; ++i)
            childPos[i] += position[i];
        float childMat[9];
        mmmul(childMat, child->m_Mat, matrix);
        if (object && object->IsA<ZGROUP>()) {
            // The call must stand left of the ||: once any is true, the other order would skip the
            // subgroup and lose its extent.
            any = static_cast<ZGROUP*>(object)->CalcRoomCenSizeRecur(min, max, childPos, childMat, room) || any;
            continue;
        }
        float c[3];
        float s[3];
        if (!child->CalcPrimCenSizeAlongMat(c, s, childMat))
            continue;
        for (int i = 0; i < 3; ++i) {
            c[i] += childPos[i];
            if (c[i] - s[i] < min[i])
                min[i] = c[i] - s[i];
            if (c[i] + s[i] > max[i])
                max[i] = c[i] + s[i];
        }
        any = true;
    }
    return any;
}

// A miss on the group box ends the test. A hit is final only without a bound table; with one, a
// bound object must confirm it, so a table without live entries gives false.
bool ZGROUP::CheckBoxInside(const float* matrix, const float* position, const float* size)
{
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    if (!rectBoxColi(matrix, position, size, kIdentity, m_vGroupCen, m_vGroupSize))
        return false;
    if (!m_pBoundTable)
        return true;
    RefRun run;
    m_pBoundTable->RunInitNxtRef(run);
    for (bool more = true; more;) {
        ZGEOM* bound = LiveBound(m_pBoundTable, run, more);
        if (!bound)
            continue;
        const ZBaseGeom* r = bound->m_pBaseGeom;
        float p[3];
        float m[9];
        IntoChild(r, position, p);
        mmtmul(m, matrix, r->m_Mat);
        if (bound->CheckBoxInside(m, p, size))
            return true;
    }
    return false;
}

bool ZGROUP::CheckPointInside(const float* point, float margin)
{
    for (int i = 0; i < 3; ++i) {
        float d = point[i] - m_vGroupCen[i];
        if (d < 0)
            d = -d;
        // The margin shrinks the box on every side: with size 10 and margin 2, a distance of 8 is
        // still inside and 8.5 is not.
        if (d > m_vGroupSize[i] - margin)
            return false;
    }
    if (!m_pBoundTable)
        return true;
    RefRun run;
    m_pBoundTable->RunInitNxtRef(run);
    for (bool more = true; more;) {
        ZGEOM* bound = LiveBound(m_pBoundTable, run, more);
        if (!bound)
            continue;
        float p[3];
        IntoChild(bound->m_pBaseGeom, point, p);
        if (bound->CheckPointInside(p, margin))
            return true;
    }
    return false;
}

float ZGROUP::GetPointInsideDistance(const float* point)
{
    if (!m_pBoundTable) {
        const float d[3] = {point[0] - m_vGroupCen[0], point[1] - m_vGroupCen[1], point[2] - m_vGroupCen[2]};
        return DistanceBoxAndPoint(d, m_vGroupSize);
    }
    // With a table the group box plays no part, and 1e38 comes back when no bound is alive.
    float best = 1e38f;
    RefRun run;
    m_pBoundTable->RunInitNxtRef(run);
    for (bool more = true; more;) {
        ZGEOM* bound = LiveBound(m_pBoundTable, run, more);
        if (!bound)
            continue;
        float p[3];
        IntoChild(bound->m_pBaseGeom, point, p);
        float d = bound->GetPointInsideDistance(p);
        if (d < best)
            best = d;
    }
    return best;
}

// Swaps m_Pos and m_Cen and shifts the children the other way. With m_Pos 10 and m_Cen 14 on an
// axis, the group goes to 14 and a child at 6 goes to 2, so the sum stays 16. Calling with false
// undoes this, provided neither field was written in between.
void ZGROUP::ResetGroupPosition(bool reset)
{
    const bool isReset = (m_lGroupControl & kPositionReset) != 0;
    // Without this test a repeated call would swap the fields back while the flag still said
    // reset.
    if (reset == isReset)
        return;
    if (reset)
        m_lGroupControl |= kPositionReset;
    else
        m_lGroupControl &= ~kPositionReset;
    ZBaseGeom* own = m_pBaseGeom;
    for (int i = 0; i < 3; ++i) {
        float t = own->m_Pos[i];
        own->m_Pos[i] = own->m_Cen[i];
        own->m_Cen[i] = t;
    }
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next()) {
        // m_Cen already holds the old position here, so this is new minus old.
        for (int i = 0; i < 3; ++i)
            child->m_Pos[i] -= own->m_Pos[i] - own->m_Cen[i];
    }
}
