// ZFiberWire: one part of the fibre-wire weapon's model (a handle or the wire itself) that, while
// active, is drawn between its holder's hands instead of where the model puts it: each handle at
// its hand's anchor, the wire stretched from one anchor to the other. Main thread only.
#pragma once

#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

enum FIBERWIRETYPE : int32_t { FW_HANDLE_RIGHT = 0, FW_HANDLE_LEFT = 1, FW_WIRE = 2 };

class ZMessageResolver;

class ZFiberWire : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    // Starts inactive, then the object's own.
    void ClassInit2() override;
    int ClassCommand(unsigned short id, void* data) override;
    void CopyData(const ZGEOM* source) override;
    // The holder's body gives the anchors at its hand bones 31 and 32.
    void CorrectOwnerDrawPartMatrix(ZMatrix* matrix, ZGEOM* holder, int bone) override;

    // Shown (control flag 0x2000 cleared) or hidden.
    void SetActive();
    void SetInactive();

    // A hand's anchor from its bone's matrix and position (both in root space already): moved by
    // -1 along the third stored row, +7 along the second and +8 along the first.
    static void Anchor(const float* boneMat, const float* bonePos, ZMatrix* out);
    // The part's draw matrix between the right (bone 31) and left (bone 32) anchors; the wire
    // model is 22 units long. Another part value leaves the matrix as it is.
    static void Place(FIBERWIRETYPE part, const ZMatrix& right, const ZMatrix& left, ZMatrix* matrix);

    uint8_t m_bActive = 0;
    FIBERWIRETYPE m_ePart = FW_HANDLE_RIGHT;

    static constexpr unsigned kClass = 2098205;
    static constexpr float kWireLength = 22.0f;
    static const RTP::ZPropertyInfo Info;
    static ZMessageResolver m_msgActivate;
    static ZMessageResolver m_msgDeactivate;
};
