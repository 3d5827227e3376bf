// ZGEOM: the polymorphic base of every scene object ("geom"). It is a thin object over its
// plain record (ZBaseGeom) in the geom buffer and adds the virtual interface all scene-object
// classes share: staged class initialisation, the attached events with the calls and commands
// that reach them, serialisation of the object and its events for saved games, duplication,
// the class-id based is-a test and the class factory. Objects are made by the geom buffer
// through the factory (classregistry.h) in zero-filled memory. Main thread only.
#pragma once

#include "engine/foundation/mystr.h"
#include "engine/foundation/rtp.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/eventidlist.h"
#include "engine/scene/factory.h"
#include "engine/scene/geomclassinfo.h"

#include <cstdint>

struct ZMatrix;
class ZGROUP;
class ZEventBase;
class ZCheckPointBuffer;
class ZTreeGroup;
struct CHUNKFILE;
class ZGEOM;
namespace Animation {
class ActiveAnimation;
}

// A member of a geom called when an animation reaches a frame: (animation, the callback's
// frame, the current frame, argument). Saved games name it by its class's callback id.
using ZAnimCallBack = bool (ZGEOM::*)(Animation::ActiveAnimation*, float, float, unsigned long);

// The extra data of an object, made on demand.
struct ZGeomExData {
    enum : uint8_t { kCameraMessages = 0x01, kMoving = 0x02 };
    // Changed through CameraMessages and SetMoving; switching a flag off on an object without
    // extra data creates none.
    uint8_t m_nFlags = 0;
    ZGeomEventList m_EventList;
    // Either points into the scene's static buffer, which the object must not free, or at a heap
    // array of bytes that belongs to this object; FreeExData and CopyExData tell the two apart by
    // address.
    CHUNKFILE* m_pExtraInitData = nullptr;
};

// The object holds little state of its own: placement, bounds and name are reached in the record.
// The one-line forwards use m_pBaseGeom without a null check, ParentGroup excepted, so they need
// an object that was built with a record.
class ZGEOM : public RTP::cBase {
public:
    using ClassInfo = ZGEOMCLASSINFO;

    // m_GeomControl bits.
    enum : uint16_t { kDisplayed = 0x01, kBoundDisplayed = 0x04, kSelected = 0x08, kFrozen = 0x10, kCustomDraw = 0x20 };
    // CallEvents kinds.
    enum : int { kCallCommand = 32 };

    // The record may be null; the object then gets no name and GetRef gives 0.
    ZGEOM(const char* name, ZBaseGeom* record);
    // Deletes the record and the extra data too, but not the object's own memory, which Delete
    // returns to the buffer.
    ~ZGEOM() override;
    ZGEOM(const ZGEOM&) = delete;
    ZGEOM& operator=(const ZGEOM&) = delete;

    // Objects live in geom-buffer memory: placement only; destroyed through Delete.
    static void* operator new(size_t, void* where) { return where; }
    // Pairs with the placement new: it is used only if a constructor throws, and leaves the
    // caller's memory alone.
    static void operator delete(void*, void*) {}
    // A virtual destructor needs a usual operator delete to exist. A plain delete runs the
    // destructor but gives no memory back to the geom buffer.
    static void operator delete(void*) {}

    // Serialisation.
    void PreSave(ISerializerStream&) override {}
    void PostSave(ISerializerStream&) override {}
    void PreLoad(ISerializerStream&) override {}
    bool PostLoad(ISerializerStream&) override { return true; }
    bool PostProcess(unsigned, unsigned) override { return true; }
    void LoadSave(ISerializerStream& stream, bool save) override;
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    void ExchangeObject(ISerializerStream&) override {}
    void SetToDefault() override {}
    int GetTypeID() override { return 0; }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // A class that does not override this answers with its base's id, so IsA sees it as that base.
    virtual unsigned GetObjectId() const { return m_Id; }
    virtual void GetObjectIdAndMask(unsigned& id, unsigned& mask) const
    {
        id = m_Id;
        mask = m_Mask;
    }
    // Delete and FreeGeom take the instance size from here. A class that adds fields needs its own
    // record, or the wrong number of bytes would go back to the buffer.
    virtual ZGEOMCLASSINFO* GetOldClassInfo() const { return &m_OldClassInfo; }
    // False when the object no longer answers to its ref after a hook, as when the hook destroyed
    // it; the caller must then drop its pointer.
    virtual bool DoInit();
    // Pure, so each concrete class must supply it, and the base itself cannot be created.
    virtual void CalcCenSize() = 0;
    virtual void PreSaveGame();
    virtual void CheckPointSave(ZCheckPointBuffer&) {}
    virtual void CheckPointLoad(ZCheckPointBuffer&) {}
    virtual void Activate(bool on);
    virtual void MakeInactive();
    virtual void MakeActive();
    virtual int GetBoundTreeType() { return -1; }
    // Callback ids of this class and its bases (animcallbackids.h); -1 / null when unknown.
    virtual int AnimCallBackToId(ZAnimCallBack) { return -1; }
    virtual ZAnimCallBack AnimCallBackFromId(int) { return nullptr; }
    virtual void CameraMessages(bool on);
    virtual void CreateExData();
    virtual void FreeExData();
    virtual void CopyExData(const ZGEOM* source);
    virtual CHUNKFILE* GetChunkData(int id);
    virtual ZBaseGeom* RecurGetNext(const ZBaseGeom** cursor);
    virtual bool DisableParentBoundAdjust() { return false; }
    virtual void ExpandBounds(float* min, float* max, float* extra, ZBaseGeom* record);
    // The property setters SetMatrix and SetPosition go through these virtual calls, so an
    // override also sees values that arrive from the property stream.
    virtual void SetMat(const float* matrix) { m_pBaseGeom->SetMat(matrix); }
    virtual void SetPos(const float* position) { m_pBaseGeom->SetPos(position); }
    virtual void SetMatPos(const float* matrix, const float* position) { m_pBaseGeom->SetMatPos(matrix, position); }
    virtual void SetWorldPosition(const float* position) { m_pBaseGeom->SetRootPos(position); }
    virtual void SetRootTM(const float* matrix, const float* position) { m_pBaseGeom->SetRootTM(matrix, position); }
    // Switching off has no effect while kSelected or kBoundDisplayed is set.
    virtual void Display(bool on);
    virtual void Select(bool on);
    virtual void Hide(bool hide) { m_pBaseGeom->Hide(hide); }
    virtual void HideRecursive(bool hide) { m_pBaseGeom->HideRecursive(hide); }
    virtual void Freeze(bool freeze);
    virtual void DispBound(bool on);
    virtual void SetMoving(bool moving);
    // Reads bit 0x20, which Display(false) leaves alone because it clears only the low four bits.
    virtual bool RequestCustomDraw() { return (m_GeomControl & kCustomDraw) != 0; }
    virtual bool HasOwnerDraw() { return false; }
    virtual void OwnerDraw(void*) {}
    virtual void CorrectOwnerDrawMatrix(float*, float*, ZGEOM*, int) {}
    // A part carried by a holder's bone may set its draw matrix (rotation and position) itself.
    virtual void CorrectOwnerDrawPartMatrix(ZMatrix* /*matrix*/, ZGEOM* /*holder*/, int /*bone*/) {}
    virtual bool WantDrawBufferControl() { return false; }
    virtual void DrawUpdate() {}
    virtual bool DrawBufferViewUpdate(void*, void*) { return false; }
    virtual bool DrawBufferViewUpdate(void*, void*, int) { return false; }
    virtual bool WantViewPrimHideUnhideRequest() { return false; }
    virtual bool WantViewPrimHide(int, bool) { return false; }
    virtual bool WantViewPrimHideMirrors(int) { return false; }
    virtual bool WantViewUseAllLOD() { return false; }
    virtual unsigned GetLODMaskOverride() { return 0; }
    virtual int GetSortPriority() { return 7; }
    // Events.
    virtual void CopyEvents(const ZGEOM* source);
    virtual ZEventBase* FindEvent(const char* name);
    // Goes through the virtual FindEvent, so a class that overrides only that one changes both
    // lookups.
    virtual ZEventBase* GetEventData(const char* name) { return FindEvent(name); }
    virtual ZEventBase* AddEvent(const char* name);
    virtual void AttachEvent(ZEventBase& event);
    virtual void EnableClassCall(unsigned flags);
    virtual void DisableClassCall(unsigned flags);
    virtual void SetClassTimerInterval(float seconds);
    virtual bool CallEvents(int kind, void* data, int arg, ZGEOM* sender);
    // The overloads differ in their first argument: an object, a ref or the command id. A literal
    // 0 as the target is ambiguous between pointer and ref, and overriding one form in a derived
    // class hides the others.
    virtual void SendCommand(ZGEOM* target, unsigned short id, void* data);
    virtual void SendCommand(unsigned long ref, unsigned short id, void* data);
    virtual void SendCommand(unsigned short id, void* data, ZGEOM* sender);
    virtual void SendCommandRecursive(unsigned short id, void* data, ZGEOM* sender);
    virtual void SendCommandRecursive(unsigned long ref, unsigned short id, void* data);
    // Destroying an object with extra data calls this twice, from the destructor and from
    // FreeExData, so it must cope with an emptied list. The destructor also calls it when
    // m_pExData is null.
    virtual void FreeEvents();
    virtual void FreeEvent(ZEventBase* event);
    virtual void FreeEvent(const char* name);
    virtual void RemoveEventFromList(ZEventBase* event);
    virtual void RegisterInstance(unsigned) {}
    // Class hooks.
    virtual void ClassInit() {}
    // DoInit runs ClassInit at stage 0 and this at stage 1, so they need m_PreferedStatus of at
    // least 1 and 2.
    virtual void ClassInit2() {}
    // Belongs to stage 3, so it runs only once m_PreferedStatus is 4 or more; PostClassInit2 needs
    // 5.
    virtual void PostClassInit() {}
    virtual void PostClassInit2() {}
    virtual void ClassDisplay() {}
    virtual void ClassFrameUpdate() {}
    virtual void ClassTimeUpdate() {}
    virtual int ClassCommand(unsigned short, void*) { return 0; }
    virtual void ClassPushPopScene(bool) {}
    // Tests.
    virtual bool ChkLineColi(void*, bool) { return false; }
    virtual bool CheckPointInside(const float*, float) { return false; }
    // Expects the point in the space of the object's bound, unlike GetDistanceToPos, which
    // converts from root space itself.
    virtual bool CheckPointInsideBound(const float* point);
    virtual bool CheckBoxInside(const float*, const float*, const float*) { return false; }
    // The huge value makes a plain object lose a search for the smallest distance.
    virtual float GetPointInsideDistance(const float*) { return 1e38f; }
    virtual void Visible() {}
    virtual void Invisible() {}
    virtual void PushState() {}
    virtual void PopState() {}
    // Duplication.
    virtual bool DuplicateData(ZGEOM* target);
    virtual ZGEOM* Duplicate(ZGROUP* group, const char* name, bool recursive);
    virtual ZGEOM* DuplicateInit(ZGROUP* group, const float* matrix, const float* position, const char* name,
                                 bool recursive);
    virtual ZGEOM* DuplicateToResource(ZGROUP* group, unsigned resourceId, const char* name, bool recursive);
    virtual ZGEOM* DuplicateToResourceInit(ZGROUP* group, unsigned resourceId, const float* matrix,
                                           const float* position, const char* name, bool recursive);
    virtual void CopyData(const ZGEOM* source);
    // Input actions.
    virtual void AddActionMap(const char*) {}
    virtual void RemoveActionMap(const char*) {}
    virtual bool CheckAction(int) { return false; }
    virtual bool CheckAction(const char*) { return false; }
    virtual bool CheckAction(int, float*) { return false; }
    virtual int GetActionID(const char*) { return -1; }
    virtual void* GetActionPtr(int) { return nullptr; }
    virtual void* GetActionPtr(const char*) { return nullptr; }
    // Attachment.
    virtual bool IsAttached() { return false; }
    virtual void SetAttachedTo(ZGEOM*) {}
    virtual ZGEOM* GetAttachedTo() { return nullptr; }
    virtual bool IsLinkBaseObj() { return false; }
    virtual void OnCameraEnter() {}
    // Groups answer true (geomgroup.h); kept virtual so the record can ask.
    virtual bool IsRecursiveActivateAllowed() { return false; }

    // Destroys the object (detached from its parent first) and frees its memory.
    void Delete();
    // Accepts null, which the member form cannot.
    static void Delete(ZGEOM* object)
    {
        if (object)
            object->Delete();
    }

    // Refs and identity.
    unsigned long GetRef() const;
    // Gives null for 0, when no geom buffer exists, and for a generation ref whose slot was freed
    // or refilled, so such a ref can be kept longer than its object.
    static ZGEOM* RefToPtr(unsigned long ref);
    unsigned GetGeomType() const { return GetOldClassInfo()->m_lKey; }
    // Is-a by the class's id and mask.
    template <class C>
    bool IsA() const
    {
        // The mask picks the bits a class shares with its descendants: with id 0x1200 and mask
        // 0xFF00 an object id of 0x1234 matches and 0x1334 does not. Id and mask both 0, as ZGEOM
        // starts out, match everything.
        return (GetObjectId() & C::m_Mask) == C::m_Id;
    }
    bool IsA(unsigned id, unsigned mask) const { return (GetObjectId() & mask) == id; }
    static ZFactory<ZGEOM>& GetFactory();

    // Activity of the events.
    void ChangeEventsActivity();

    // Names and forwards to the record.
    const char* GetName() const { return m_pBaseGeom->GetName(); }
    void SetName(const char* name) { m_pBaseGeom->SetName(name); }
    MYSTR CalcTotalName(bool full) const;
    // Checks the record because Delete calls this on objects that may have been built without one.
    ZGEOM* ParentGroup() const { return m_pBaseGeom ? m_pBaseGeom->ParentGroup() : nullptr; }
    void SetCen(const float* centre) { m_pBaseGeom->SetCen(centre); }
    void SetRadius(float radius) { m_pBaseGeom->SetRadius(radius); }
    void SetSize(const float* size) { m_pBaseGeom->SetSize(size); }
    void GetSize(float* size) const { m_pBaseGeom->GetSize(size); }
    void GetCen(float* centre) const { m_pBaseGeom->GetCen(centre); }
    void GetPos(float* position) const { m_pBaseGeom->GetPos(position); }
    void GetMat(float* matrix) const { m_pBaseGeom->GetMat(matrix); }
    void GetMatPos(float* matrix, float* position) const { m_pBaseGeom->GetMatPos(matrix, position); }
    void SetMatSimple(const float* matrix) { m_pBaseGeom->SetMatSimple(matrix); }
    // Converts the caller's point in place from the object's space to root space; GetLocalPoint
    // goes the other way.
    void GetRootPoint(float* point) const { m_pBaseGeom->GetRootPoint(point); }
    void GetWorldPosition(float* out) const;
    void GetLocalPoint(float* point) const { m_pBaseGeom->GetLocalPoint(point); }
    void GetLocalMat(float* matrix) const { m_pBaseGeom->GetLocalMat(matrix); }
    void GetRootMat(float* matrix) const { m_pBaseGeom->GetRootMat(matrix); }
    void GetRootVect(float* direction) const { m_pBaseGeom->GetRootVect(direction); }
    void GetLocalMatPos(float* matrix, float* position) const { m_pBaseGeom->GetLocalMatPos(matrix, position); }
    void GetRootMatPos(float* matrix, float* position) const { m_pBaseGeom->GetRootMatPos(matrix, position); }
    void GetLocalVect(float* direction) const { m_pBaseGeom->GetLocalVect(direction); }
    void GetRootTM(float* matrix, float* position) const { m_pBaseGeom->GetRootTM(matrix, position); }
    void Zvmmul(float* vector) const { m_pBaseGeom->Zvmmul(vector); }
    ZGEOM* GetOwner(bool stop) const { return m_pBaseGeom->GetOwner(stop); }
    ZTreeGroup* GetTreeGroup() const { return m_pBaseGeom->GetTreeGroup(); }
    ZTreeGroup* GetDynamicTreeGroup() const { return m_pBaseGeom->GetDynamicTreeGroup(); }
    void MakeDynamic(bool dynamic) { m_pBaseGeom->MakeDynamic(dynamic); }
    void SetAutoRoomAssign(bool on) { m_pBaseGeom->SetAutoRoomAssign(on); }

    // Accessors of the property list.
    void GetPosition(float* out) const { GetPos(out); }
    void SetPosition(const float* position) { SetPos(position); }
    void GetMatrix(float* out) const { GetMat(out); }
    void SetMatrix(const float* matrix) { SetMat(matrix); }
    void SetPrim(uint32_t prim) { m_pBaseGeom->SetPrim(prim); }

    // Geometry helpers.
    float GetPointBoundDistance(const float* point) const;
    float GetDistanceToPos(const float* point) const;
    float GetDistanceToObject(const ZGEOM* object) const;
    float GetAngleToObject(const ZGEOM* object) const;
    // Gives 0 when the ref names no object, which cannot be told from a true angle of 0.
    float GetAngleToObject(unsigned long ref) const;
    // Overwrites point with the horizontal direction from this object's centre, so pass a copy if
    // the position is still needed.
    float GetAngleToPos(float* point) const;
    // The direction must have unit length, as it enters the dot product unscaled.
    float GetAngleToDir(const float* direction) const;
    float GetAngleToGeomDir(unsigned long ref) const;

    // Zero-filled memory from the buffer's object pool, or null when no geom buffer exists.
    static void* AllocExtraGeomHelper(unsigned size);

    // Missing extra data reads as false in this and the next two queries, so asking never creates
    // it.
    bool WantCameraMsg() const { return m_pExData && (m_pExData->m_nFlags & ZGeomExData::kCameraMessages); }
    bool IsMovingObject() const { return m_pExData && (m_pExData->m_nFlags & ZGeomExData::kMoving); }
    bool ChkEvents() const { return m_pExData && m_pExData->m_EventList.ChkEvents(); }

    // Linked both ways: the record's m_pGeom points back here. The destructor deletes the record
    // and clears this.
    ZBaseGeom* m_pBaseGeom;
    // Null until CreateExData; owned by the object and released by FreeExData.
    ZGeomExData* m_pExData;
    // Exchanged with the save stream by LoadSave, so the bit values are part of the save format.
    uint16_t m_GeomControl;
    // The next stage DoInit has to run; it starts at 0 and rises by one after each stage.
    uint8_t m_nInitStage;

    // A derived class declares cells of the same name, so C::m_Id in IsA picks those of C and not
    // these.
    static unsigned m_Id;
    static unsigned m_Mask;
    // Shared by all objects. Raising it does nothing by itself: an object catches up at its next
    // DoInit.
    static int m_PreferedStatus;
    static const RTP::ZPropertyInfo Info;
    static ZGEOMCLASSINFO m_OldClassInfo;

    // The live events of the list in order; stale refs are removed on the way.
    unsigned CollectEvents(ZEventBase** out, unsigned capacity);

private:
    ZEventBase* EventOf(unsigned ref) const;
    ZEventBase* FindClassCallEvent();
    void CopyEvent(ZEventBase& event);
    bool InStaticBuffer(const void* p) const;
};

// The class identity every registered scene-object class declares: its id and mask cells and
// its registration record.
#define KVN_GEOM_CLASS_IDENTITY()                                                  \
    unsigned GetObjectId() const override { return m_Id; }                         \
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override           \
    {                                                                              \
        id = m_Id;                                                                 \
        mask = m_Mask;                                                             \
    }                                                                              \
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; } \
    static unsigned m_Id;                                                          \
    static unsigned m_Mask;                                                        \
    static ZGEOMCLASSINFO m_OldClassInfo;

// Explicit specialisations must be declared before any use that would instantiate the generic
// body, so they stand in this header beside the class.
template <>
ZGEOMCLASSINFO* ZFactory<ZGEOM>::FindById(unsigned classNumber) const;
template <>
bool ZFactory<ZGEOM>::Register(ZGEOMCLASSINFO* record);
