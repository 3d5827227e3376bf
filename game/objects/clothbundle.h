// ZTK3ClothBundle: a bundle of clothes lying on the level. A disguise's pool hands one out when
// the player takes his clothes off; it rides an elevator car it lies in, offers its pick-up
// action and goes back to its pool when the player picks it up.
#pragma once

#include "engine/scene/zgeomref.h"
#include "engine/scene/zstdobj.h"

#include <cstddef>
#include <cstdint>

// An accessory geom that goes with the clothes, and the bone it hangs on.
struct SAccessoryGeom {
    uint64_t rGeom = 0;
    uint32_t iBoneId = 0;
};
static_assert(offsetof(SAccessoryGeom, iBoneId) == 8 && sizeof(SAccessoryGeom) == 16, "accessory layout");

class ZTK3ClothBundle : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    static constexpr int kAccessories = 3;

    // The group the bundle was a child of at its class initialisation becomes its home.
    void ClassInit2() override;
    // A bundle of a disguise offers its pick-up action (unless a loaded game restored it); any
    // other hides and sleeps.
    void PostClassInit() override;
    // A saved accessory count above three is cut to three.
    bool PostLoad(ISerializerStream& stream) override;
    // The disguise and the clothes flag of another bundle, then the object's own copy.
    void CopyData(const ZGEOM* source) override;

    // Puts the bundle on the level at (mat, pos) and rides the elevator car it lies in.
    virtual void PlaceOnLevel(const float* mat, const float* pos);
    // The registered car within 1000 units whose bound (or own box) holds the bundle, else 0.
    virtual unsigned long IsClothInElevator();
    virtual void AttachToElevator();
    virtual void DetachFromElevator();
    // Back to the pool: hidden, inactive, without its action and disguise.
    virtual void RetireFromLevel();
    void SetAccessoryGeoms(const SAccessoryGeom* accessories);
    void AddPickupAction();

    ZGEOMREF m_rTkAs;
    bool m_bClothFlag = false;
    ZGEOMREF m_rHomeGroup;
    ZGEOMREF m_rElevator;
    ZGEOMREF m_rPickupAction;
    SAccessoryGeom m_AccessoryGeoms[kAccessories];
    uint8_t m_nAccessoryGeoms = 0;

    static const RTP::ZPropertyInfo Info;
};
