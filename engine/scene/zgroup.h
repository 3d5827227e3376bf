// ZGROUP: the scene object that has children, and the base of rooms, tree groups, templates,
// instances, items and GUI windows. A group keeps its children as a doubly linked list of
// records, groups first, and owns them. It also keeps a box of its own for containment tests,
// an optional table of the bound objects among its children that refine that box, a list of
// its light children and a 32-bit group control word. ZEditorGroup is a ZGROUP with a class id
// of its own. Main thread only.
#pragma once

#include "engine/scene/geom.h"

#include <cstdint>

class REFTAB32;

class ZGROUP : public ZGEOM {
public:
    // Group control bits.
    enum : uint32_t {
        kMasterGroup = 0x2,
        kNearFarOverride = 0x200,
        kLoadWorldGroup = 0x800,
        kBoundsInvalid = 0x8000,
        kContainsLight = 0x10000,
        kLightShinesIn = 0x1000000,
        kLightShinesOut = 0x2000000,
        kOwnerGroup = 0x4000000,
        kPositionReset = 0x40000000,
    };

    ZGROUP(const char* name, ZBaseGeom* record);
    ~ZGROUP() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    KVN_GEOM_CLASS_IDENTITY()
    bool DoInit() override;
    void CalcCenSize() override;
    void PreSaveGame() override;
    void LoadSave(ISerializerStream& stream, bool save) override;
    int GetBoundTreeType() override { return 3; }
    ZBaseGeom* RecurGetNext(const ZBaseGeom** cursor) override;
    void Freeze(bool freeze) override;
    void SetMoving(bool moving) override;
    void SendCommandRecursive(unsigned short id, void* data, ZGEOM* sender) override;
    using ZGEOM::SendCommandRecursive;
    bool CheckPointInside(const float* point, float margin) override;
    bool CheckBoxInside(const float* matrix, const float* position, const float* size) override;
    float GetPointInsideDistance(const float* point) override;
    ZGEOM* Duplicate(ZGROUP* group, const char* name, bool recursive) override;
    ZGEOM* DuplicateInit(ZGROUP* group, const float* matrix, const float* position, const char* name,
                         bool recursive) override;
    ZGEOM* DuplicateToResource(ZGROUP* group, unsigned resourceId, const char* name, bool recursive) override;
    ZGEOM* DuplicateToResourceInit(ZGROUP* group, unsigned resourceId, const float* matrix, const float* position,
                                   const char* name, bool recursive) override;
    void CopyData(const ZGEOM* source) override;
    bool IsRecursiveActivateAllowed() override { return true; }

    // Operations groups add.
    virtual void AttachGeom(ZBaseGeom* record, bool flag);
    void AttachGeom(ZGEOM* object, bool flag) { AttachGeom(object->m_pBaseGeom, flag); }
    virtual void DetachGeom(ZBaseGeom* record, bool keepTrees);
    virtual bool DynamicGroupOnScreen() { return false; }
    virtual int GetAmbientSettings(void*) { return 0; }
    virtual bool CalcRoomCenSizeRecur(float* min, float* max, const float* position, const float* matrix,
                                      ZGEOM* room);
    virtual ZBaseGeom* RecurGetNextExclRoom(const ZBaseGeom** cursor);

    ZGEOM* CreateGeom(const char* name, unsigned classId, bool flag);
    ZGEOM* CreateResourceGeom(const char* name, unsigned resourceId, unsigned classId, bool flag);
    ZGEOM* CreateAndInitGeom(const char* name, unsigned classId, bool flag);

    ZGEOM* FindGeom(const char* path, const ZBaseGeom* after = nullptr);
    ZGEOM* FindMaskGeom(const char* path, uint32_t mask);
    ZGEOM* FindMasterGeom(const char* path) { return FindMaskGeom(path, kMasterGroup); }
    ZGEOM* FindLoadWorldGeom(const char* path) { return FindMaskGeom(path, kLoadWorldGroup); }
    bool IsRoot() const;
    int GroupDepth() const;

    uint32_t GroupControl() const { return m_lGroupControl; }
    void SetGroupControl(uint32_t set, uint32_t clear) { m_lGroupControl = (m_lGroupControl & ~clear) | set; }
    void GroupContainsLight();
    void InvalidateBounds();
    void SetOverRideNearFar(const float* values);
    void GetLightShinesIn(bool& out) { out = (m_lGroupControl & kLightShinesIn) != 0; }
    void SetLightShinesIn(const bool& on);
    void GetLightShinesOut(bool& out) { out = (m_lGroupControl & kLightShinesOut) != 0; }
    void SetLightShinesOut(const bool& on);
    float GetPFResMultiplier() const { return m_fPFResMultiplier; }

    void LinkBound(unsigned long ref);
    void RemoveBound(unsigned long ref);
    ZBaseGeom** GetStaticLights(ZBaseGeom** out, ZBaseGeom** end);

    // Bounds and walks of the subtree.
    void CalcCenSizeRecur();
    void CorrectCenSizeRecur();
    void CorrectCenSize() { CalcCenSize(); }
    void GetCenSizeRecur(float* centre, float* size, bool skipInactiveHidden);
    ZBaseGeom* RecurGetNextGroup(const ZBaseGeom** cursor);
    static bool ForGroupsCheck(const ZBaseGeom* record);
    static bool ForNotGroupsCheck(const ZBaseGeom* record);
    // A group record marked as holding lights.
    static bool ForLightGroupsCheck(const ZBaseGeom* record);
    void CreateParentsRecur(ZGROUP* source, ZGROUP*& group, bool flag);
    void MakeActiveRecursive();
    void ResetGroupPosition(bool reset);

    // Sounds through the system object's sound module; 0 without one.
    unsigned AddSound2d(int id);
    unsigned AddSound3d(const float* position, float* point, int soundId, int eventId, int a, int b);

    float m_vGroupSize[3];
    float m_vGroupCen[3];
    uint32_t m_lGroupControl;
    float m_fNearOverride;
    float m_fFarOverride;
    REFTAB32* m_pBoundTable;
    unsigned long m_lLightList;
    ZBaseGeom* m_pFirstChild;
    ZBaseGeom* m_pLastChild;
    float m_fPFResMultiplier;
    uint16_t m_nChildCount;

    static const RTP::ZPropertyInfo Info;

protected:
    // Destroys every child. Classes derived from groups call it from their own destructors, so
    // that the children leave while the whole object still exists.
    void DeleteChildren();

private:
    bool IsGroupChild(const ZBaseGeom* record) const;
    void Unlink(ZBaseGeom* record);
    // Relinks the children in the order of a loaded saved game's list (zgroupsave.cpp).
    void OrderChildrenAsSaved(ZBaseGeom* const* records, unsigned count);
    ZGEOM* FinishDuplicate(ZGEOM* copy, bool recursive, bool toResource, unsigned resourceId);
};

class ZEditorGroup : public ZGROUP {
public:
    using ZGROUP::ZGROUP;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    static const RTP::ZPropertyInfo Info;
};
