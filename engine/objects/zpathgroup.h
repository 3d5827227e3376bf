// ZPATHGROUP: a hidden group that owns the geoms of a path made from its members: it deletes
// them when the path is removed and when the group is destroyed.
#pragma once

#include "engine/scene/zgroup.h"

class REFTAB;

class ZPATHGROUP : public ZGROUP {
public:
    ZPATHGROUP(const char* name, ZBaseGeom* record);
    ~ZPATHGROUP() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return ZGROUP::Info; }
    void ClassInit() override;
    // Walks the members; building a path from them is not done here (nothing changes).
    virtual void CreatePath();
    virtual void RemovePath();

    REFTAB* m_pPath = nullptr;
};
