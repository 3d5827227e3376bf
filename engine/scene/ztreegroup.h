// ZTreeGroup: the group that keeps bound trees of its subtree and, as a dynamic container, a
// quadtree of the moving objects below it. So far only its class identity and container kind;
// the bound trees and the quadtree are not here yet, so a dynamic container hands out no
// entries and the tree notices do nothing.
#pragma once

#include "engine/scene/zgroup.h"

class CQuadtreeObj;

class ZTreeGroup : public ZGROUP {
public:
    enum : uint32_t { kStaticContainer = 0x1, kDynamicContainer = 0x2, kPrivate = 0x4 };

    using ZGROUP::ZGROUP;
    ~ZTreeGroup() override { DeleteChildren(); }

    unsigned GetObjectId() const override { return m_Id; }
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override
    {
        id = m_Id;
        mask = m_Mask;
    }
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; }

    void MakeStaticContainer(bool on) { on ? m_lTreeFlags |= kStaticContainer : m_lTreeFlags &= ~kStaticContainer; }
    void MakeDynamicContainer(bool on) { on ? m_lTreeFlags |= kDynamicContainer : m_lTreeFlags &= ~kDynamicContainer; }
    void MakePrivate(bool on) { on ? m_lTreeFlags |= kPrivate : m_lTreeFlags &= ~kPrivate; }
    bool IsStaticContainer() const { return (m_lTreeFlags & kStaticContainer) != 0; }
    bool IsDynamicContainer() const { return (m_lTreeFlags & kDynamicContainer) != 0; }
    bool IsPrivate() const { return (m_lTreeFlags & kPrivate) != 0; }

    virtual CQuadtreeObj* AddDynamicGeom(ZBaseGeom*) { return nullptr; }
    virtual void RemoveDynamicGeom(ZBaseGeom*) {}
    virtual void MoveDynamicGeom(ZBaseGeom*) {}
    virtual void AttachTreeGroupChilds(ZBaseGeom*) {}
    virtual void DetachTreeGroupChilds(ZBaseGeom*) {}
    virtual void AttachDynamicGeoms(ZBaseGeom*) {}
    virtual void DetachDynamicGeoms(ZBaseGeom*) {}

    uint32_t m_lTreeFlags = 0;

    static unsigned m_Id;
    static unsigned m_Mask;
    static ZGEOMCLASSINFO m_OldClassInfo;
};
