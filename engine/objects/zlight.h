// ZLIGHT: the base of the light classes. A light's colour, multiplier, ranges and cone angles
// live in its light prim and are changed through the prim control (copy on write for a shared
// prim); the object keeps its flag word, its exclude list (geoms it never lights, sorted refs),
// its static-shadow list, the gate light it is a clone of, activation and enabling, and the
// bound the light lists are built from. The class cannot be created by itself.
#pragma once

#include "engine/scene/geom.h"

#include <cstdint>

class REFTAB32;

class ZLIGHT : public ZGEOM {
public:
    using ZGEOM::ZGEOM;
    ~ZLIGHT() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void CalcCenSize() override;
    void Activate(bool on) override;
    // Lights live in global bound tree 1.
    int GetBoundTreeType() override { return 1; }
    bool DisableParentBoundAdjust() override { return (m_lLightFlags & kLightParentBound) == 0; }
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override;

    // Enabling: the record's disabled control flag and the light's own flags.
    virtual void Enable();
    virtual void Disable();
    // Colour (0x00RRGGBB) and multiplier of the light record; nothing at this level.
    virtual void SetMultiplier(float) {}
    virtual void SetDiffuseColor(unsigned) {}
    // Gives the light its own copy of a shared prim.
    virtual void MakeLightUnique();

    // Exclude list: refs sorted ascending; entries naming no geom are dropped.
    void SetExcludeList(const REFTAB32& refs);
    bool IsGeomExcluded(unsigned long ref) const;
    // Adds one ref to the exclude list, keeping it sorted.
    void ExcludeGeom(unsigned long ref);
    // Shadow geoms switched with the light.
    void SetStaticShadowList(const REFTAB32& refs);
    void ActivateStaticShadows(bool on);
    bool GetParentBound() const { return (m_lLightFlags & kLightParentBound) != 0; }
    void SetParentBound(bool on);
    unsigned ExcludeCount() const { return m_pExcludeList ? m_pExcludeList[0] : 0; }
    const uint32_t* ExcludeRefs() const { return m_pExcludeList ? m_pExcludeList + 1 : nullptr; }
    unsigned StaticShadowCount() const { return m_pStaticShadowList ? m_pStaticShadowList[0] : 0; }

    // The light's own flags: 0x01 disabled, 0x02 casts no shadow, 0x04 the bound widens the
    // parent's, 0x08 changed (set by every change of activation, enabling, colour or
    // multiplier; the draw database clears it); 0x1000-0x8000 are the environment's.
    enum : uint32_t {
        kLightDisabled = 0x01,
        kLightNoShadow = 0x02,
        kLightParentBound = 0x04,
        kLightChanged = 0x08,
    };

    uint32_t m_lLightFlags = 0;
    // Count word, then the refs.
    uint32_t* m_pExcludeList = nullptr;
    // The gate light this light is a clone of (a geom ref), 0 for none.
    unsigned long m_rGateLight = 0;
    uint32_t* m_pStaticShadowList = nullptr;

    static const RTP::ZPropertyInfo Info;

protected:
    // The prim control and the light's prim after making it unique; false without either.
    bool UniqueLightPrim(class ZPrimControlBase*& control, uint32_t& prim);
    // Half extents of a cone of range far and half angle fallOff (spot kinds).
    void SetConeBound(float farRange, float fallOff);
};

// Bounds of lights measured by a range (user lights): centre 0, size r, radius |size| + 1.
void LightRangeBound(ZGEOM& light, float range);
