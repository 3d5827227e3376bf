// ZTreeGroup: the group that keeps bound trees of its subtree and, as a dynamic container, a
// quadtree of the moving objects below it. So far only its class identity and container kind;
// the bound trees and the quadtree are not here yet, so a dynamic container hands out no
// entries and the tree notices do nothing.
#pragma once

#include "engine/scene/zgroup.h"

class CQuadtreeObj;
class ZOctreeCompiled;

class ZTreeGroup : public ZGROUP {
public:
    enum : uint32_t { kStaticContainer = 0x1, kDynamicContainer = 0x2, kPrivate = 0x4 };

    using ZGROUP::ZGROUP;

    unsigned GetObjectId() const override { return m_Id; }
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override
    {
        id = m_Id;
        mask = m_Mask;
    }
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; }

    // Container kinds and privacy; each change registers the group with its ancestors' child
    // lists (treegroupchildren.cpp).
    void MakeStaticContainer(bool on);
    void MakeDynamicContainer(bool on);
    void MakePrivate(bool on);
    virtual void SetStaticContainer(bool on) { MakeStaticContainer(on); }
    virtual void SetDynamicContainer(bool on) { MakeDynamicContainer(on); }
    void SetPrivate(bool on) { MakePrivate(on); }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool IsStaticContainer() const { return (m_lTreeFlags & kStaticContainer) != 0; }
    bool IsDynamicContainer() const { return (m_lTreeFlags & kDynamicContainer) != 0; }
    bool IsPrivate() const { return (m_lTreeFlags & kPrivate) != 0; }

    virtual CQuadtreeObj* AddDynamicGeom(ZBaseGeom*) { return nullptr; }
    virtual void RemoveDynamicGeom(ZBaseGeom*) {}
    virtual void MoveDynamicGeom(ZBaseGeom*) {}
    // Registers (or unregisters) the tree groups of a newly attached (or detached) subtree.
    virtual void AttachTreeGroupChilds(ZBaseGeom* record);
    virtual void DetachTreeGroupChilds(ZBaseGeom* record);
    virtual void AttachDynamicGeoms(ZBaseGeom*) {}
    virtual void DetachDynamicGeoms(ZBaseGeom*) {}

    // Global bound trees by global tree type (treegroupbounds.cpp).
    enum { kGlobalTrees = 5 };
    ~ZTreeGroup() override;
    // Reads the bound-tree block at data (size bytes available). Returns the bytes read, or 0
    // (logged, no trees kept) when the block does not fit its data.
    size_t LoadBoundTrees(const uint8_t* data, size_t size);
    // Appends the block to out (grown as needed); returns the bytes written.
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

    static unsigned m_Id;
    static unsigned m_Mask;
    static const RTP::ZPropertyInfo Info;
    static ZGEOMCLASSINFO m_OldClassInfo;
};
