/*
 * Builds, initialises and destroys scene objects and keeps their display flags, extra data and
 * path names. The constructor ties object and record together both ways, and the object's ref
 * comes from the record's slot. DoInit then walks the class hooks stage by stage up to a level
 * shared by all objects. Delete is the way out: it leaves the parent group, runs the destructor,
 * which also deletes the record, and hands the memory back to the geom buffer.
 */
#include "engine/scene/geom.h"

#include "engine/foundation/fataltrap.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"

#include <cstring>

unsigned ZGEOM::m_Id = 0;
unsigned ZGEOM::m_Mask = 0;
int ZGEOM::m_PreferedStatus = 0;
namespace {

// The base's entries of the scene property stream: where the object stands, its orientation in
// the record's stored row order and its prim. "Inactive" and "BoundingBox" keep their places in
// the stream but change nothing; the prim is not read back.
void GetPositionProperty(ZGEOM& object, float (&position)[3])
{
    object.GetPosition(position);
}
void SetPositionProperty(ZGEOM& object, const float (&position)[3])
{
    object.SetPosition(position);
}
void GetMatrixProperty(ZGEOM& object, float (&matrix)[9])
{
    object.GetMatrix(matrix);
}
void SetMatrixProperty(ZGEOM& object, const float (&matrix)[9])
{
    object.SetMatrix(matrix);
}
void GetPrimProperty(ZGEOM&, uint32_t&) {}
void SetPrimProperty(ZGEOM& object, const uint32_t& prim)
{
    object.SetPrim(prim);
}
void GetInactiveProperty(ZGEOM&, bool&) {}
void SetInactiveProperty(ZGEOM&, const bool&) {}
void GetBoundingBoxProperty(ZGEOM&, float (&)[6]) {}
void SetBoundingBoxProperty(ZGEOM&, const float (&)[6]) {}

using RTP::ZAccessorOps;
using RTP::kSceneStream;
// The entries link through their first field to one already defined, so they are written from the
// tail up; read from s_Position the order is position, matrix, prim, inactive, bounding box.
const RTP::ZPropertyBase s_BoundingBox = {
    nullptr, nullptr, kSceneStream,
    &ZAccessorOps<ZGEOM, float[6], GetBoundingBoxProperty, SetBoundingBoxProperty>::s_Ops};
const RTP::ZPropertyBase s_Inactive = {&s_BoundingBox, nullptr, kSceneStream,
                                       &ZAccessorOps<ZGEOM, bool, GetInactiveProperty, SetInactiveProperty>::s_Ops};
const RTP::ZPropertyBase s_Prim = {&s_Inactive, nullptr, kSceneStream,
                                   &ZAccessorOps<ZGEOM, uint32_t, GetPrimProperty, SetPrimProperty>::s_Ops};
const RTP::ZPropertyBase s_Matrix = {&s_Prim, nullptr, kSceneStream,
                                     &ZAccessorOps<ZGEOM, float[9], GetMatrixProperty, SetMatrixProperty>::s_Ops};
const RTP::ZPropertyBase s_Position = {
    &s_Matrix, nullptr, kSceneStream, &ZAccessorOps<ZGEOM, float[3], GetPositionProperty, SetPositionProperty>::s_Ops};

}  // namespace

const RTP::ZPropertyInfo ZGEOM::Info = {&s_Position, &RTP::cBase::Info, "ZGEOM"};

namespace {
// ZGEOM has a pure virtual and cannot be instantiated, so its class record gets a creator that
// makes nothing.
ZGEOM* CreateNothing(ZGEOMCLASSINFO&)
{
    return nullptr;
}
}  // namespace

ZGEOMCLASSINFO ZGEOM::m_OldClassInfo("ZGEOM", sizeof(ZGEOM), 0, nullptr, &ZGEOM::m_Id, &ZGEOM::m_Mask, CreateNothing);

namespace {
// Initialisers within one file run in order of definition, so this must stay below m_OldClassInfo.
const bool s_bRegistered = ZRegisterGeomClass<ZGEOM>();
}  // namespace

ZFactory<ZGEOM>& ZGEOM::GetFactory()
{
    // Built on the first call, so classes registering from static initialisers in other files find
    // it whatever their order.
    static ZFactory<ZGEOM> s_Factory;
    return s_Factory;
}

ZGEOM::ZGEOM(const char* name, ZBaseGeom* record)
    : m_pBaseGeom(record), m_pExData(nullptr), m_GeomControl(0), m_nInitStage(0)
{
    if (record) {
        record->m_pGeom = this;
        record->SetName(name);
    }
}

// The record is needed to the end, so its room links and the events go first. kControlDeleting is
// set before the delete and tested beforehand, so a record already being deleted is not deleted
// again. Virtual calls made here reach ZGEOM's versions, since the derived part is already gone.
ZGEOM::~ZGEOM()
{
    ZBaseGeom* record = m_pBaseGeom;
    if (record && record->IsDynamic()) {
        record->DetachFromDynamicContainer(nullptr);
        record->FreeRoomList();
    }
    FreeEvents();
    FreeExData();
    if (record && !(record->m_lControl & ZBaseGeom::kControlDeleting)) {
        record->m_lControl |= ZBaseGeom::kControlDeleting;
        delete record;
    }
    m_pBaseGeom = nullptr;
}

void ZGEOM::Delete()
{
    if (ZGEOM* parent = ParentGroup())
        static_cast<ZGROUP*>(parent)->DetachGeom(m_pBaseGeom, false);
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    // Read before the destructor runs: the size comes through a virtual call, and the buffer needs
    // it to release the right number of bytes.
    const unsigned size = GetOldClassInfo()->m_lInstanceSize;
    this->~ZGEOM();
    if (buffer)
        buffer->m_pElems->Remove(this, size);
}

void* ZGEOM::AllocExtraGeomHelper(unsigned size)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    return buffer ? buffer->AllocExtraGeom(size) : nullptr;
}

unsigned long ZGEOM::GetRef() const
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    return buffer ? buffer->GeomPtrToRef(this) : 0;
}

ZGEOM* ZGEOM::RefToPtr(unsigned long ref)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!buffer)
        return nullptr;
    // A direct ref carries no generation: one whose slot holds no record names no object (the
    // slot's memory is a freed record's or was never one). Saved refs bind to their slots through
    // the buffer itself, before the slot is filled again.
    const uint32_t value = static_cast<uint32_t>(ref);
    if ((value & ZGeomBuffer::kDirectRefBit) && !buffer->SlotUsed((value & 0x3FFFFFFFu) / ZGeomBuffer::kDirectSlotBytes))
        return nullptr;
    return buffer->GeomRefToPtr(ref);
}

// Stages 0, 1, 3 and 4 have a hook, stage 2 is only counted. With m_PreferedStatus 2 a new object
// gets ClassInit and ClassInit2; raising it to 5 and calling again continues from stage 2.
bool ZGEOM::DoInit()
{
    const unsigned long ref = GetRef();
    while (m_nInitStage < m_PreferedStatus) {
        switch (m_nInitStage) {
        case 0:
            ClassInit();
            break;
        case 1:
            ClassInit2();
            break;
        case 3:
            PostClassInit();
            break;
        case 4:
            PostClassInit2();
            break;
        default:
            break;
        }
        // A hook may delete this object, so the ref taken beforehand is resolved before any member
        // is read again.
        if (RefToPtr(ref) != this)
            return false;
        ++m_nInitStage;
    }
    return true;
}

void ZGEOM::LoadSave(ISerializerStream& stream, bool)
{
    // Runs first so that flags read from the stream replace those set by the init hooks.
    DoInit();
    stream.Exchange("GeomControl", m_GeomControl);
}

void ZGEOM::MakeInactive()
{
    m_pBaseGeom->MakeInactive();
}

void ZGEOM::MakeActive()
{
    m_pBaseGeom->MakeActive();
}

// Display flags.

void ZGEOM::Display(bool on)
{
    // Turning off clears the low four bits only when kDisplayed stands alone there: 0x11 becomes
    // 0x10, while 0x05 stays because the bound is still shown.
    if (on)
        m_GeomControl |= kDisplayed;
    else if ((m_GeomControl & 0x0F) == kDisplayed)
        m_GeomControl &= ~0x0F;
}

// Selecting also displays the object, and deselecting leaves it displayed: 0x00 becomes 0x09, then
// 0x01.
void ZGEOM::Select(bool on)
{
    if (on) {
        if (!(m_GeomControl & kSelected))
            m_GeomControl |= kSelected | kDisplayed;
    } else {
        m_GeomControl &= ~kSelected;
    }
}

void ZGEOM::DispBound(bool on)
{
    if (on) {
        if (!(m_GeomControl & kBoundDisplayed))
            m_GeomControl |= kBoundDisplayed | kDisplayed;
    } else {
        m_GeomControl &= ~kBoundDisplayed;
    }
}

void ZGEOM::Freeze(bool freeze)
{
    if (freeze)
        m_GeomControl |= kFrozen;
    else
        m_GeomControl &= ~kFrozen;
}

// Extra data.

bool ZGEOM::InStaticBuffer(const void* p) const
{
    return SceneInStaticBuffer(p);
}

void ZGEOM::CreateExData()
{
    if (!m_pExData)
        m_pExData = new ZGeomExData;
}

void ZGEOM::FreeExData()
{
    if (!m_pExData)
        return;
    // Needs the event list, so it comes before the list is cleared and m_pExData deleted.
    FreeEvents();
    if (m_pExData->m_pExtraInitData && !InStaticBuffer(m_pExData->m_pExtraInitData))
        delete[] reinterpret_cast<uint8_t*>(m_pExData->m_pExtraInitData);
    m_pExData->m_EventList.Clear();
    delete m_pExData;
    m_pExData = nullptr;
}

// The source must be a different object, since this one's extra data is freed first. Init data in
// the static buffer is shared, other data is copied byte for byte; the flags start at 0 again.
void ZGEOM::CopyExData(const ZGEOM* source)
{
    FreeExData();
    if (!source->m_pExData)
        return;
    CreateExData();
    CHUNKFILE* data = source->m_pExData->m_pExtraInitData;
    if (data && !InStaticBuffer(data)) {
        const uint32_t length = data->Length();
        uint8_t* copy = new uint8_t[length ? length : 1];
        std::memcpy(copy, data, length);
        data = reinterpret_cast<CHUNKFILE*>(copy);
    }
    m_pExData->m_pExtraInitData = data;
    CopyEvents(source);
}

CHUNKFILE* ZGEOM::GetChunkData(int id)
{
    if (!m_pExData || !m_pExData->m_pExtraInitData)
        return nullptr;
    return m_pExData->m_pExtraInitData->FindChild(id);
}

void ZGEOM::CameraMessages(bool on)
{
    if (on) {
        CreateExData();
        m_pExData->m_nFlags |= ZGeomExData::kCameraMessages;
    } else if (m_pExData) {
        m_pExData->m_nFlags &= ~ZGeomExData::kCameraMessages;
    }
}

void ZGEOM::SetMoving(bool moving)
{
    if (moving) {
        CreateExData();
        m_pExData->m_nFlags |= ZGeomExData::kMoving;
    } else if (m_pExData) {
        m_pExData->m_nFlags &= ~ZGeomExData::kMoving;
    }
}

ZBaseGeom* ZGEOM::RecurGetNext(const ZBaseGeom** cursor)
{
    *cursor = nullptr;
    return nullptr;
}

// Names and geometry.

MYSTR ZGEOM::CalcTotalName(bool full) const
{
    const ZBaseGeom* stop = nullptr;
    if (!full) {
        if (ZGEOM* root = SceneRoot())
            stop = root->m_pBaseGeom;
    }
    // Collect the chain from this record up to (not including) the stop record.
    const ZBaseGeom* chain[256];
    unsigned n = 0;
    // At 256 levels the walk stops, keeping the records nearest the object.
    for (const ZBaseGeom* r = m_pBaseGeom; r && r != stop && n < 256; r = r->m_pParent)
        chain[n++] = r;
    MYSTR path;
    // The chain runs from the object to its ancestors, so it is read backwards to put the topmost
    // name first.
    for (unsigned i = n; i-- > 0;) {
        if (i + 1 != n)
            path += "\\";
        path += chain[i]->DisplayName();
    }
    return path;
}

void ZGEOM::GetWorldPosition(float* out) const
{
    out[0] = out[1] = out[2] = 0.0f;
    m_pBaseGeom->GetRootPoint(out);
}

// The point must already be in the space of m_Cen. m_Size is a half extent and the faces count as
// inside: centre 10 and size 2 accept 8 to 12.
bool ZGEOM::CheckPointInsideBound(const float* point)
{
    const ZBaseGeom* r = m_pBaseGeom;
    for (int i = 0; i < 3; ++i) {
        float d = point[i] - r->m_Cen[i];
        if (d < 0)
            d = -d;
        if (d > r->m_Size[i])
            return false;
    }
    return true;
}
