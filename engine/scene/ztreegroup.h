// ZTreeGroup: the group that keeps bound trees of its subtree and, as a dynamic container, a
// quadtree of the moving objects below it, and answers line and box queries over them.
#pragma once

#include "engine/scene/zgroup.h"

class CQuadtree;
class CQuadtreeObj;
class REFTAB;
class ZOctreeCompiled;
struct COLI;
struct SExtendedImpactInfo;

class ZTreeGroup : public ZGROUP {
public:
    enum : uint32_t { kStaticContainer = 0x1, kDynamicContainer = 0x2, kPrivate = 0x4 };

    using ZGROUP::ZGROUP;

    KVN_GEOM_CLASS_IDENTITY()
    // DynamicContainer, Private, StaticContainer (scene stream only).
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetBoundTreeType() override { return 4; }

    // Container kinds and privacy; each change registers the group with its ancestors' child
    // lists (treegroupchildren.cpp).
    void MakeStaticContainer(bool on);
    void MakeDynamicContainer(bool on);
    void MakePrivate(bool on);
    virtual void SetStaticContainer(bool on) { MakeStaticContainer(on); }
    virtual void SetDynamicContainer(bool on) { MakeDynamicContainer(on); }
    void SetPrivate(bool on) { MakePrivate(on); }
    bool IsStaticContainer() const { return (m_lTreeFlags & kStaticContainer) != 0; }
    bool IsDynamicContainer() const { return (m_lTreeFlags & kDynamicContainer) != 0; }
    bool IsPrivate() const { return (m_lTreeFlags & kPrivate) != 0; }

    // Registers (or unregisters) the tree groups of a newly attached (or detached) subtree.
    virtual void AttachTreeGroupChilds(ZBaseGeom* record);
    virtual void DetachTreeGroupChilds(ZBaseGeom* record);

    // The dynamic tree (treegroupdynamic.cpp): a quadtree over the group's extent, in the
    // group's space, holding the dynamic records with collision bits below it.
    enum { kDynamicTreeCapacity = 10240 };
    virtual void CreateDynamicTrees();
    // Takes every record out of the tree, then frees it.
    virtual void FreeDynamicTrees();
    CQuadtree* GetDynamicTreePtr() const { return m_pDynamicTree; }
    // The centre of the tree's extent; answers its largest half-size.
    float GetOriginAndSize(float* centre) const;
    // The record's entry in the tree (null without a tree). A record already in the tree keeps
    // its entry, moved to its box.
    virtual CQuadtreeObj* AddDynamicGeom(ZBaseGeom* record);
    virtual void MoveDynamicGeom(ZBaseGeom* record);
    virtual void RemoveDynamicGeom(ZBaseGeom* record);
    // Enters (or takes out) the dynamic records of a subtree, skipping private tree groups and
    // other dynamic containers with their subtrees.
    virtual void AttachDynamicGeoms(ZBaseGeom* record);
    virtual void DetachDynamicGeoms(ZBaseGeom* record);
    // Puts every record of the tree back into its proper container.
    void ClassInit() override;
    void RemoveGlobalBound(int type, ZBaseGeom* record, void* entry);
    void MoveGlobalBound(int type, ZBaseGeom* record, void* entry, const float* min, const float* max);

    // Queries (treegroupqueries.cpp); nothing is found in an inactive group. Segments are a
    // start and the vector to the end; boxes a matrix, a centre and half-sizes.
    using ZGEOM::ChkLineColi;
    // The scene's line query for the query's segment (root space), its length as the limit;
    // on a hit the query gets the point, fraction, object, part and surface.
    virtual bool ChkLineColi(COLI* query, int type, unsigned mask, int spare, bool staticRooms, bool dynamic);
    // The dynamic objects whose tree boxes the segment crosses (segment in the tree's space,
    // object tests in root space); the nearest hit wins, the first of equal ones stays.
    virtual bool CalcDynamicLineColi(SExtendedImpactInfo& hit, int type, const float* start, const float* dir,
                                     bool twoSided, unsigned mask, const ZGEOMCLASSINFO* classFilter);
    // The same with a root-space segment, then over every dynamic child tree group.
    virtual bool CalcDynamicLineColiRecur(SExtendedImpactInfo& hit, int type, const float* start, const float* dir,
                                          bool twoSided, unsigned mask, const ZGEOMCLASSINFO* classFilter);
    virtual bool CheckDynamicLineColi(SExtendedImpactInfo&, int, const float*, const float*, bool, unsigned,
                                      const ZGEOMCLASSINFO*)
    {
        return false;
    }
    // The static records of a global tree in a box in the group's space, written from first up
    // to last; exact drops those whose oriented bounds miss the box. Answers the count written.
    virtual unsigned GetStaticGeomsInBound(ZBaseGeom** first, ZBaseGeom** last, int type, const float* matrix,
                                           const float* centre, const float* halfSize, unsigned mask, bool exact);
    // Adds the refs of the scene's records of a tree type in a box in the group's space to
    // table (repeats kept).
    enum { kBoxQueryCapacity = 2048 };
    virtual void AddZGEOMBoxLst(int type, REFTAB* table, const float* matrix, const float* centre,
                                const float* halfSize, unsigned mask, bool staticRooms, bool dynamic);

    // Global bound trees by global tree type (treegroupbounds.cpp).
    enum { kGlobalTrees = 5 };
    ~ZTreeGroup() override;
    // Reads the bound-tree block at data (size bytes available). Returns the bytes read, or 0
    // (logged, no trees kept) when the block does not fit its data.
    size_t LoadBoundTrees(const uint8_t* data, size_t size);
    // Writes the block into out (at most capacity bytes); returns the bytes written, 0 when it
    // does not fit.
    size_t SaveBoundTrees(uint8_t* out, size_t capacity) const;
    void FreeGlobalBounds();
    ZOctreeCompiled* GetGlobalTreePtr(int type) const
    {
        return type >= 0 && type < kGlobalTrees ? m_apGlobalTrees[type] : nullptr;
    }

    // Child tree groups: the static and dynamic containers found below, up to the first private
    // group or container of the same kind.
    enum { kMaxStaticChildren = 384, kMaxDynamicChildren = 32 };
    struct ZChildLists {
        uint32_t m_nStatic = 0;
        uint32_t m_nDynamic = 0;
        ZTreeGroup* m_apStatic[kMaxStaticChildren];
        ZTreeGroup* m_apDynamic[kMaxDynamicChildren];
    };
    void AddChildTreeGroup(ZTreeGroup* child);
    void RemoveChildTreeGroup(ZTreeGroup* child);
    unsigned GetStaticChildTreeGroupList(ZTreeGroup* const** out) const;
    unsigned GetDynamicChildTreeGroupList(ZTreeGroup* const** out) const;
    // The tree group of the nearest ancestor that is one; null at the top.
    ZTreeGroup* ParentTreeGroup() const;

    uint32_t m_lTreeFlags = 0;
    ZChildLists* m_pChildLists = nullptr;
    ZOctreeCompiled* m_apGlobalTrees[kGlobalTrees] = {};
    CQuadtree* m_pDynamicTree = nullptr;

    static const RTP::ZPropertyInfo Info;
};
