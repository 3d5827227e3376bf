// ZLIST: a scene object holding a list of object refs that scripts add to, count and message;
// the list named "TrackLinkObjects" is the scene's list of tracked linked objects.
// ZTemplate and ZInstance: groups marking a template subtree and an instance of one.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"

class REFTAB;

class ZLIST : public ZGEOM {
public:
    ZLIST(const char* name, ZBaseGeom* record);
    ~ZLIST() override;
    KVN_GEOM_CLASS_IDENTITY()

    void Setup();
    void Cleanup();
    bool PostLoad(ISerializerStream& stream) override;
    void CalcCenSize() override;
    bool DisableParentBoundAdjust() override { return true; }
    void SendCommandRecursive(unsigned short id, void* data, ZGEOM* sender) override;
    using ZGEOM::SendCommandRecursive;
    bool CheckPointInside(const float* point, float radius) override;

    virtual void SendCommandToList(unsigned short id, void* data);
    virtual void AddGeom(REF ref);
    virtual void AddGeom(ZGEOM* object) { AddGeom(REF(object ? object->GetRef() : 0)); }
    virtual void RemoveGeom(REF ref);
    virtual void RemoveGeom(ZGEOM* object) { RemoveGeom(REF(object ? object->GetRef() : 0)); }
    virtual void AddMeshNrs() {}
    virtual REF Script_GetRefNr(int index) const;
    virtual int Script_GetCount() const;

    // The GeomList property.
    void GetGeomList(REFTAB& out) const;
    void SetGeomList(const REFTAB* list);

    REFTAB* m_pMembers = nullptr;
    static ZLIST* m_TrackLinkObjectsInstance;

private:
    bool NamedTrackLinkObjects() const;
};

class ZTemplate : public ZGROUP {
public:
    using ZGROUP::ZGROUP;
    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit2() override { ZGEOM::ClassInit2(); }
};

class ZInstance : public ZGROUP {
public:
    using ZGROUP::ZGROUP;
    KVN_GEOM_CLASS_IDENTITY()
    void CopyData(const ZGEOM* source) override;

    void* m_pInstanceData = nullptr;
};
