/*
 * Builds, tears down and configures the boned scene object. ClassInit drives the start-up: it
 * rejects an object without a usable prim, creates the bone modifier and the packed default pose,
 * clears the sound slots and looks up the variation data by collection name. That lookup searches
 * the scene's animation chunk file and hands a pointer into it to the variation buffer. The
 * remaining methods adjust bounds, track cut sequences and attachment, and pass view and event
 * requests on to the parent weapon or the message system.
 */
#include "engine/actors/lnkobj.h"

#include "engine/actors/poseanim.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemtemplate.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "game/player/items/tk3itemweapon.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZLNKOBJ, 0x200006, "ZSTDOBJ")

namespace {

// The value itself is not needed: initialising it runs the registration during static
// initialisation.
const bool s_bRegistered = ZRegisterGeomClass<ZLNKOBJ>();

// Both lookup directions below read this one table, and saved games hold the numbers, so an id
// must keep its callback.
const SAnimCallBackId s_aCallBackIds[] = {
    {3, AnimCallBack(&ZLNKOBJ::AnimSoundCallback)},
    {4, AnimCallBack(&ZLNKOBJ::MetaKeyCallBack)},
};

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

void GetAnimCollection(ZLNKOBJ&, ZRTString&)
{
    RTP::WriteOnlyProperty("the link object's animation collection");
}

void SetAnimCollection(ZLNKOBJ& object, const ZRTString& name)
{
    object.SetAnimCollectionProperty(name);
}

// The entries are defined last to first because each one holds the address of the next. Info
// enters at p1, so the chain runs p1 to p9. This entry uses a setter rather than a member, so a
// collection name from the scene stream also triggers the data lookup.
const RTP::ZPropertyBase p9 = {nullptr, nullptr, kSceneStream, kAccessor<GetAnimCollection, SetAnimCollection>};
const RTP::ZPropertyBase p8 = {&p9, nullptr, kSaveStream, kMember<&ZLNKOBJ::m_pAttachedTo>};
const RTP::ZPropertyBase p7 = {&p8, nullptr, kSaveStream, kMember<&ZLNKOBJ::m_bReserved>};
const RTP::ZPropertyBase p6 = {&p7, nullptr, kSaveStream, kMember<&ZLNKOBJ::m_bCutSequence>};
// The save stream exchanges just the name here. ClassInit looks the data up from it when the
// variation buffer is empty.
const RTP::ZPropertyBase p5 = {&p6, nullptr, kSaveStream, kMember<&ZLNKOBJ::m_AnimCollection>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kSaveStream, kMember<&ZLNKOBJ::m_nSeeableId>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kSceneStream, kMember<&ZLNKOBJ::m_AudioRef>};
const RTP::ZPropertyBase p2 = {&p3, nullptr, kSceneStream | kSaveStream, kMember<&ZLNKOBJ::m_MeshVariant>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kSaveStream, kMember<&ZLNKOBJ::m_lNumDefaultBones>};

}  // namespace

const RTP::ZPropertyInfo ZLNKOBJ::Info = {&p1, &ZSTDOBJ::Info, "ZLNKOBJ"};

void ZDeltaBone::SetIdentity()
{
    m_OffsetQuat[0] = m_OffsetQuat[1] = m_OffsetQuat[2] = 0.0f;
    m_OffsetQuat[3] = 1.0f;
    m_OffsetPos[0] = m_OffsetPos[1] = m_OffsetPos[2] = 0.0f;
}

void ZDeltaBone::LoadSave(ISerializerStream& stream, bool /*saving*/)
{
    stream.Exchange("m_OffsetQuat", m_OffsetQuat);
    stream.Exchange("m_OffsetPos", m_OffsetPos);
}

ZLNKOBJ::ZLNKOBJ(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record)
{
    // The matrix has no initialiser in the class, unlike the ground delta vector, so it must be
    // reset here.
    mreset(m_mGroundDelta);
    for (int l = 0; l < kLayers; ++l)
        m_AnimModel.m_aLayers[l].Create(this);
}

ZLNKOBJ::~ZLNKOBJ()
{
    // The layers hold a pointer to this object, so they end first, while the skeleton still
    // exists. CloseObjMatBone is virtual, but in a destructor the call stays at this class: a
    // derived class that overrides it must free its own data in its own destructor.
    for (Animation::ActiveAnimation& layer : m_AnimModel.m_aLayers)
        layer.Destroy(false);
    CloseObjMatBone();
    delete m_pPoseAnim;
    m_pPoseAnim = nullptr;
}

int ZLNKOBJ::AnimCallBackToId(ZAnimCallBack callback)
{
    // Null answers -1 without asking the base class. AnimCallBackFromId turns any id below 1 back
    // into null, so the pair round-trips.
    return callback ? AnimCallBackIdOf(s_aCallBackIds, callback, ZSTDOBJ::AnimCallBackToId(callback)) : -1;
}

ZAnimCallBack ZLNKOBJ::AnimCallBackFromId(int id)
{
    return id > 0 ? AnimCallBackOfId(s_aCallBackIds, id, ZSTDOBJ::AnimCallBackFromId(id)) : nullptr;
}

ZPrimControlBase* ZLNKOBJ::PrimControl() const
{
    return ZPrimControlBase::Instance();
}

uint32_t ZLNKOBJ::Prim() const
{
    return m_pBaseGeom ? m_pBaseGeom->GetPrim() : 0;
}

// ---------------------------------------------------------------------------------------------
// Class initialisation

void ZLNKOBJ::ClassInit()
{
    const uint32_t prim = Prim();
    ZPrimControlBase* control = PrimControl();
    // Prim 0 is no prim at all. With the top bit clear the prim control must have data for it;
    // with the top bit set that test is skipped. So 5 needs GetPrimData(5) to succeed, while
    // 0x80000005 passes without it.
    if (prim == 0 || ((prim & 0x80000000u) == 0 && (!control || !control->GetPrimData(prim)))) {
        Delete();
        return;
    }
    ZGEOM* parent = ParentGroup();
    if (GetObjectId() != m_Id && parent && parent->m_pBaseGeom) {
        const uint32_t flags = parent->m_pBaseGeom->GetControl();
        // Touches the parent only if its record is dynamic and does not have automatic room
        // assignment yet.
        if ((flags & ZBaseGeom::kControlDynamic) && !(flags & ZBaseGeom::kControlAutoRoom))
            parent->SetAutoRoomAssign(true);
    }
    EnableClassCall(16);
    InitObjMatBone();
    if (parent && parent->m_pBaseGeom) {
        // The control is switched on just for this one call, so that the parent's move is handled
        // even while it is disabled. The former setting is put back afterwards.
        const bool enabled = EngineGeomControl.m_bEnabled;
        EngineGeomControl.m_bEnabled = true;
        EngineGeomControl.GeomMoved(parent->m_pBaseGeom);
        EngineGeomControl.m_bEnabled = enabled;
    }
    InitAnimSound();
    // The scene property or CopyData may already have supplied the buffer, in which case no second
    // search is made.
    if (!m_AnimVariations.m_pBuffer)
        SetAnimCollectionProperty(m_AnimCollection);
}

void ZLNKOBJ::InitObjMatBone()
{
    // Closing first lets this run again without leaking. It also means that a prim without bones
    // leaves both pointers null.
    CloseObjMatBone();
    ZPrimControlBase* control = PrimControl();
    const int bones = control ? control->GetNrBones(Prim()) : 0;
    if (bones <= 0)
        return;
    // The modifier must exist before SetDefaultBones runs: NumActiveBones answers 0 without one,
    // and no bone would be packed.
    m_pBoneModify = g_pRenderDll ? g_pRenderDll->CreateBoneModifier(bones) : new ZBoneModifyBase(bones);
    // Four zeroed bytes per bone, so 20 bones take 80 bytes.
    m_pPackedBones = new uint8_t[size_t(bones) * 4]();
    if (const ZBone* current = CurrentBones())
        SetDefaultBones(current, GetBoneDefinitions());
}

void ZLNKOBJ::CloseObjMatBone()
{
    // m_lNumDefaultBones keeps its old value here, so code that uses the count has to check
    // m_pPackedBones as well, as GetDefaultBones does.
    delete[] m_pPackedBones;
    m_pPackedBones = nullptr;
    delete m_pBoneModify;
    m_pBoneModify = nullptr;
}

void ZLNKOBJ::InitAnimSound()
{
    m_aAnimSounds[0] = {0, 0};
    m_aAnimSounds[1] = {0, 0};
}

void ZLNKOBJ::LocalStateIK()
{
    // The state-IK word of the model does not exist yet; local-state IK has nothing to switch.
}

// ---------------------------------------------------------------------------------------------
// Variation data

const unsigned char* ZLNKOBJ::LoadAnimVariationsBuffer(const char* name, uint32_t* size)
{
    // Cleared before any test, so that every failure leaves a size of 0.
    if (size)
        *size = 0;
    const CHUNKFILE* file = g_pEngineData ? g_pEngineData->GetAnimBuffer() : nullptr;
    if (!name || !*name || !file)
        return nullptr;
    char expanded[512];
    if (g_pSysInterface) {
        // The converted string stays in a local because its text must live until it has been
        // copied.
        MYSTR converted = g_pSysInterface->ConvertFileName(name);
        SDL_strlcpy(expanded, converted.GetText() ? converted.GetText() : "", sizeof expanded);
    } else {
        SDL_strlcpy(expanded, name, sizeof expanded);
    }
    return FindAnimVariations(file, expanded, size);
}

// Finds the first chunk with id 6 whose name is the tail of the expanded path. The result points
// into the chunk file's memory: the caller must not free it, and it is good only as long as the
// file stays loaded.
const unsigned char* ZLNKOBJ::FindAnimVariations(const CHUNKFILE* file, const char* expandedName, uint32_t* size)
{
    if (size)
        *size = 0;
    if (!file || !expandedName || !file->IsContainer())
        return nullptr;
    char expanded[512];
    SDL_strlcpy(expanded, expandedName, sizeof expanded);
    // Forward slashes are used for the comparison; the names in the chunks are compared as they
    // stand.
    for (char* c = expanded; *c; ++c)
        if (*c == '\\')
            *c = '/';
    const size_t expandedLength = std::strlen(expanded);
    const uint32_t available = file->Length();
    const CHUNKFILE* child = file->FirstChild(available);
    const uint32_t count = child ? file->ChildCount() : 0;
    for (uint32_t i = 0; child && i < count; ++i, child = CHUNKFILE::NextChild(file, available, child)) {
        if (child->Id() != 6)
            continue;
        const uint8_t* data = child->Data();
        const uint32_t dataSize = child->DataSize();
        if (!data || dataSize == 0)
            continue;
        // The name must end inside the chunk, and the variation data start inside it.
        const void* nul = std::memchr(data, 0, dataSize);
        if (!nul)
            continue;
        const size_t length = size_t(static_cast<const uint8_t*>(nul) - data);
        // The data begins at the next multiple of four after the terminator. A name of 5
        // characters gives (5 | 3) + 1 = 8, one of 7 also gives 8, and one of 8 gives 12.
        const size_t start = (length | 3) + 1;
        // A start equal to the chunk size is refused too, so a successful search reports at least
        // one byte.
        if (start >= dataSize)
            continue;
        const char* chunkName = reinterpret_cast<const char*>(data);
        // The length test comes first because the subtraction would otherwise run before the start
        // of the buffer. The comparison ignores case: "c:/data/anims/man.anm" matches a chunk
        // named "Anims/man.anm".
        if (length > expandedLength || SDL_strcasecmp(expanded + expandedLength - length, chunkName) != 0)
            continue;
        if (size)
            *size = uint32_t(dataSize - start);
        return data + start;
    }
    return nullptr;
}

void ZLNKOBJ::SetAnimCollectionProperty(const ZRTString& name)
{
    // ClassInit passes m_AnimCollection itself, so this can be a self-assignment. The text is
    // therefore taken from the member afterwards and not from the argument.
    m_AnimCollection = name;
    const char* text = m_AnimCollection.GetText();
    // An empty name is stored, but a buffer set earlier stays in place.
    if (!text || !*text)
        return;
    uint32_t size = 0;
    const unsigned char* data = LoadAnimVariationsBuffer(text, &size);
    // A collection that is not found or not accepted clears the buffer, so data of the previous
    // collection is not left under the new name.
    if (!data || !m_AnimVariations.SetBuffer(data, size))
        m_AnimVariations.SetBuffer(nullptr, 0);
}

bool ZLNKOBJ::PostLoad(ISerializerStream&)
{
    // The template names are not among the properties listed above, so they are built afresh after
    // loading.
    m_AnimTemplateNames = ZAnimTemplatesNames();
    m_AnimTemplateNames.Init();
    return true;
}

void ZLNKOBJ::CopyData(const ZGEOM* source)
{
    // The call goes straight to ZGEOM, and it happens even when the source is null or of another
    // class; just the link object's own fields need a ZLNKOBJ.
    ZGEOM::CopyData(source);
    if (!source || !source->IsA<ZLNKOBJ>())
        return;
    const auto* other = static_cast<const ZLNKOBJ*>(source);
    m_MeshVariant = other->m_MeshVariant;
    m_AnimTemplateNames = ZAnimTemplatesNames();
    m_AnimTemplateNames.Init();
    // Buffer and collection name are copied together so that they keep describing the same data.
    // Skeleton, layers and sounds are not copied.
    m_AnimVariations = other->m_AnimVariations;
    m_AnimCollection = other->m_AnimCollection;
}

// ---------------------------------------------------------------------------------------------
// Bounds, states, attachment, views

void ZLNKOBJ::CalcCenSize()
{
    ZSTDOBJ::CalcCenSize();
    if (!m_pBaseGeom)
        return;
    float size[3];
    m_pBaseGeom->GetSize(size);
    float largest = size[0] > size[1] ? size[0] : size[1];
    largest = largest > size[2] ? largest : size[2];
    // The box becomes a cube of its largest side, and the radius is the length of its (s, s, s)
    // vector plus 1. A size of 20, 30, 90 becomes 90 on each axis, with a radius of about 156.9.
    const float cube[3] = {largest, largest, largest};
    m_pBaseGeom->SetSizeSimple(cube);
    m_pBaseGeom->SetRadiusSimple(std::sqrt(3.0f * largest * largest) + 1.0f);
}

void ZLNKOBJ::CalcTightCenSize(float* centre, float* size)
{
    // Without a record both outputs stay untouched. Otherwise the stored size is returned, which
    // after CalcCenSize is the cube.
    if (!m_pBaseGeom)
        return;
    m_pBaseGeom->GetCen(centre);
    m_pBaseGeom->GetSize(size);
}

bool ZLNKOBJ::CalcShadowProjectPlane(float* plane, const float*, const float*)
{
    plane[0] = plane[1] = plane[2] = plane[3] = 1e38f;
    return false;
}

void ZLNKOBJ::PushState()
{
    // The flag changes first, so an override of ResetAllAnimBones already sees the new state.
    // PopState keeps the same order.
    SetCutSequence(true);
    ResetAllAnimBones();
}

void ZLNKOBJ::PopState()
{
    SetCutSequence(false);
    ResetAllAnimBones();
}

// Leaving a cut sequence tells the scene's main camera which object came back (its ref as data).
void ZLNKOBJ::SetCutSequence(bool on)
{
    m_bCutSequence = on;
    // Every call with false goes on to the message, even when the flag was already false.
    if (on || !g_pEngineData)
        return;
    int camera = 0;
    if (!g_pEngineData->GetSceneCom()->GetVal("MainCamera", &camera) || camera == 0)
        return;
    const unsigned short id = g_pEngineData->RegisterZMsg("MSG_LNKOBJOUTOFCUTSEQ", 0, nullptr, 0);
    // The message data points at this local, which is valid only until the function returns.
    unsigned long self = GetRef();
    // Going through uint32_t stops sign extension where long has 64 bits: a reference held as -1
    // becomes 0xFFFFFFFF and not a value with all 64 bits set.
    if (id)
        SendCommand(static_cast<unsigned long>(static_cast<uint32_t>(camera)), id, &self);
}

void ZLNKOBJ::MoveToMatPos(const float* matrix, const float* position)
{
    SetRootTM(matrix, position);
}

void ZLNKOBJ::SetRootTMParent(const float* matrix, const float* position)
{
    if (ZGEOM* parent = ParentGroup())
        parent->SetRootTM(matrix, position);
}

void ZLNKOBJ::SetAttachedTo(ZGEOM* geom)
{
    // Null or a geom of another class clears the link. The pointer is not owned, and the
    // destructor does not delete it.
    m_pAttachedTo = geom && geom->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(geom) : nullptr;
}

ZGEOM* ZLNKOBJ::GetAttachedTo()
{
    return m_pAttachedTo;
}

namespace {

ZTK3ItemWeapon* WeaponAround(ZGEOM* parent)
{
    return parent && parent->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(parent) : nullptr;
}

}  // namespace

// Only the parts of a weapon with a scope are hidden and shown per view; the weapon decides.
bool ZLNKOBJ::WantViewPrimHideUnhideRequest()
{
    ZTK3ItemWeapon* weapon = WeaponAround(ParentGroup());
    ZItemTemplate* itemTemplate = weapon ? weapon->GetItemTemplate() : nullptr;
    return itemTemplate && itemTemplate->FindEvent("ZTK3WeaponScope") != nullptr;
}

bool ZLNKOBJ::WantViewPrimHide(int view, bool flag)
{
    ZTK3ItemWeapon* weapon = WeaponAround(ParentGroup());
    return weapon && weapon->WantViewPrimHide(view, flag);
}

int ZLNKOBJ::GetBoneControl(int)
{
    // The bone argument is ignored: the answer depends only on whether the ground animation has
    // the move control bit.
    Animation::ActiveAnimation* ground = GetGroundAnimation();
    return ground && (ground->Mode & kModeMoveControl) ? 0x20 : 0;
}

bool ZLNKOBJ::EventCallBack(Animation::ActiveAnimation*, float, float, unsigned long chunk)
{
    // The callback's number is really the address of a chunk record. The tag's bytes 4E 41 4D 45
    // spell its name in little-endian memory.
    const auto* record = reinterpret_cast<const CHUNKFILE*>(chunk);
    const CHUNKFILE* child = record ? record->FindChild(0x454D414E) : nullptr;   // "NAME"
    const uint8_t* name = child ? child->Data() : nullptr;
    // The terminator must lie inside the child before its data may be used as a C string. Whatever
    // happens, the answer is false.
    if (name && std::memchr(name, 0, child->DataSize()) && g_pEngineData) {
        const unsigned short id = g_pEngineData->RegisterZMsg(reinterpret_cast<const char*>(name), 0, nullptr, 0);
        if (id)
            SendCommand(id, nullptr, this);
    }
    return false;
}
