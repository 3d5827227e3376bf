// ZFiberWire: properties, messages and placing the parts between the hands.
#include "game/player/items/fiberwire.h"

#include "engine/actors/iklnkobj.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZFiberWire, ZFiberWire::kClass, "ZSTDOBJ")

namespace {

// Each entry links to the one before it and s_PartInfo enters at the last, so a new part needs an
// entry linked to FW_WIRE and s_PartInfo moved on to it. The numbers must match FIBERWIRETYPE.
const ZEnumItem kPart[] = {{nullptr, 0, "FW_HANDLE_RIGHT"}, {&kPart[0], 1, "FW_HANDLE_LEFT"}, {&kPart[1], 2, "FW_WIRE"}};
const ZEnumInfo s_PartInfo = {&kPart[2], "FIBERWIRETYPE", 4};

using T = ZFiberWire;
const RTP::ZPropertyBase s_Part = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                   RTP::kEnum<&T::m_ePart, s_PartInfo>};
// The active flag travels in the save stream alone, while the part is also read from the scene.
const RTP::ZPropertyBase s_Active = {&s_Part, nullptr, RTP::kSaveStream, RTP::kMember<&T::m_bActive>};

const bool s_bRegistered = ZRegisterGeomClass<ZFiberWire>();

constexpr uint32_t kDrawOff = 0x2000;

// A bone's matrix and position in the holder's root space.
bool RootBone(ZGEOM* holder, int bone, float* mat, float* pos)
{
    // The class test guards the static_cast below, which checks nothing at run time.
    if (!holder || !holder->IsA<ZIKLNKOBJ>())
        return false;
    if (!static_cast<ZIKLNKOBJ*>(holder)->GetIKBoneMatPos(bone, mat, pos))
        return false;
    // The bone's matrix and position in the body's frame, carried into root space in place.
    holder->GetRootMatPos(mat, pos);
    return true;
}

}  // namespace

const RTP::ZPropertyInfo ZFiberWire::Info = {&s_Active, &ZSTDOBJ::Info, "ZFiberWire"};
ZMessageResolver ZFiberWire::m_msgActivate("MSG_ACTIVATEPIANOWIRE");
ZMessageResolver ZFiberWire::m_msgDeactivate("MSG_DEACTIVATEPIANOWIRE");

void ZFiberWire::ClassInit()
{
    EnableClassCall(32);
    ZSTDOBJ::ClassInit();
}

void ZFiberWire::ClassInit2()
{
    SetInactive();
    ZSTDOBJ::ClassInit2();
}

int ZFiberWire::ClassCommand(unsigned short id, void* data)
{
    // Id 0 goes to the base class even if a resolver's own id is 0, so such a message cannot
    // switch the part.
    if (id != 0 && id == m_msgActivate.Id()) {
        SetActive();
        return 1;
    }
    if (id != 0 && id == m_msgDeactivate.Id()) {
        SetInactive();
        return 1;
    }
    return ZSTDOBJ::ClassCommand(id, data);
}

void ZFiberWire::CopyData(const ZGEOM* source)
{
    ZSTDOBJ::CopyData(source);
    // A source of another class has handed over its base data by now and has no wire fields to
    // read.
    if (!source || !source->IsA<ZFiberWire>())
        return;
    const auto* other = static_cast<const ZFiberWire*>(source);
    m_bActive = other->m_bActive;
    m_ePart = other->m_ePart;
}

void ZFiberWire::SetActive()
{
    // SetControl takes the bits to set, then the bits to clear. The control bit and m_bActive
    // change together: one governs drawing, the other lets CorrectOwnerDrawPartMatrix move the
    // part.
    m_pBaseGeom->SetControl(0, kDrawOff);
    m_bActive = 1;
}

void ZFiberWire::SetInactive()
{
    m_pBaseGeom->SetControl(kDrawOff, 0);
    m_bActive = 0;
}

// The rows of boneMat start at 0, 3 and 6, so the offset turns with the hand. With an identity
// matrix and the bone at (100, 0, 0) the anchor is (108, 7, -1).
void ZFiberWire::Anchor(const float* boneMat, const float* bonePos, ZMatrix* out)
{
    std::memcpy(out->m_Mat, boneMat, sizeof out->m_Mat);
    for (int k = 0; k < 3; ++k)
        out->m_Pos[k] = bonePos[k] - boneMat[6 + k] + 7.0f * boneMat[3 + k] + 8.0f * boneMat[k];
}

void ZFiberWire::Place(FIBERWIRETYPE part, const ZMatrix& right, const ZMatrix& left, ZMatrix* matrix)
{
    if (part == FW_HANDLE_RIGHT) {
        *matrix = right;
    } else if (part == FW_HANDLE_LEFT) {
        *matrix = left;
    } else if (part == FW_WIRE) {
        float direction[3];
        for (int k = 0; k < 3; ++k)
            direction[k] = right.m_Pos[k] - left.m_Pos[k];
        const float distance = vlen(direction);
        // The first row follows the line from the left anchor to the right one, and it alone is
        // scaled, so the wire grows longer but not thicker.
        createmat(matrix->m_Mat, direction, nullptr);
        for (int k = 0; k < 3; ++k) {
            matrix->m_Mat[k] *= distance / kWireLength;
            matrix->m_Pos[k] = 0.5f * (right.m_Pos[k] + left.m_Pos[k]);
        }
    }
}

void ZFiberWire::CorrectOwnerDrawPartMatrix(ZMatrix* matrix, ZGEOM* holder, int)
{
    if (!m_bActive || !matrix)
        return;
    float mat[9], pos[3];
    ZMatrix right, left;
    // mat and pos serve both hands, so the right anchor is built before the left bone overwrites
    // them. The caller's matrix is written last: if either bone fails, even a handle's matrix
    // stays as it came.
    if (!RootBone(holder, 31, mat, pos))
        return;
    Anchor(mat, pos, &right);
    if (!RootBone(holder, 32, mat, pos))
        return;
    Anchor(mat, pos, &left);
    Place(m_ePart, right, left, matrix);
}
