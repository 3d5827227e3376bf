// The crowd's template link objects and its two property-only scene classes. A template
// (ZHFlowLnkObj) is never drawn: it lends the crowd its primitive, its skeleton, a raw-bones
// animation block and a setup block naming coarser primitives and accessories, both in the
// scene's static buffer. ZHFlowAccessory and ZHFlowObstacle only carry their properties.
#pragma once

#include "engine/actors/lnkobj.h"
#include "engine/foundation/rtstring.h"
#include "game/actors/hflowdata.h"

#include <cstdint>

class ZHFlowLnkObj : public ZLNKOBJ {
public:
    static constexpr unsigned kClass = 0x200458;

    ZHFlowLnkObj(const char* name, ZBaseGeom* record);

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Fills the raw-bones block's parent table from the primitive's bones and hides the template;
    // the link object's own set-up (animations, bones) is not run.
    void ClassInit() override;
    virtual void GetSetupOffset(int32_t& offset) const { offset = 0; }
    virtual void SetSetupOffset(int32_t offset);
    void SetRawBonesDataOffset(int32_t offset);

    // Whether the crowd may use it: false once a block of it proved bad.
    bool Usable() const { return !m_bBadData; }
    uint32_t AccessoryCount() const { return m_pSetup ? m_Setup.m_lAccessories : 0; }
    // The inverse global bone matrices of the primitive (12 floats per bone), or null.
    const float* GetGlobalPrimToDeformBones();
    // The crowd draws and hit-tests with the template's primitive.
    using ZLNKOBJ::Prim;
    using ZLNKOBJ::PrimControl;

    bool m_bMale = true;
    bool m_bReservedFlag = false;
    bool m_bBadData = false;
    const uint8_t* m_pSetup = nullptr;
    SHFlowSetup m_Setup;
    uint8_t* m_pRawBones = nullptr;

    static const RTP::ZPropertyInfo Info;
};

class ZHFlowAccessory : public ZLNKOBJ {
public:
    static constexpr unsigned kClass = 0x20045A;
    using ZLNKOBJ::ZLNKOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    bool m_bFlag = false;
    ZRTString m_Text;

    static const RTP::ZPropertyInfo Info;
};

class ZHFlowObstacle : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x20045E;
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    float m_fValue = 0.0f;

    static const RTP::ZPropertyInfo Info;
};
