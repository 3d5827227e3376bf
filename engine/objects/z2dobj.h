// Z2DOBJ: a standard object whose bounds are a cube (the largest half extent on every axis),
// with one flag kept in scenes and saved games.
#pragma once

#include "engine/scene/zstdobj.h"

class Z2DOBJ : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CalcCenSize() override;
    void CopyData(const ZGEOM* source) override;

    bool m_bFlag = false;

    static const RTP::ZPropertyInfo Info;
};
