/*
 * Works out which scene records throw shadows under a light and which records those shadows can
 * reach, and packs the result into one byte buffer. ProcessLight picks candidates from a light's
 * member list, while ProcessEnvironment starts from the boned bodies and asks the collision system
 * for receivers; both write through the same calls. A build runs Init, then the process calls,
 * then Compile. Inside a set the order is NewSetBegin, NewCasterBegin, RegisterReceiver,
 * NewSetEnd, which share one cursor. The reader walks the same bytes and relies on the stored
 * counts to stay in step.
 */
#include "engine/render/shadowlist.h"

#include "engine/actors/ctrliklnkobj.h"
#include "engine/actors/iklnkobj.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlight.h"
#include "engine/objects/zlightkinds.h"
#include "engine/render/drawbase.h"
#include "engine/render/lightrecord.h"
#include "engine/render/triaabboverlap.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"

#include <cmath>
#include <cstring>

namespace {

// Casters are the IK bodies and what derives from them.
bool IsCasterClass(const ZBaseGeom* record)
{
    return record && record->m_pGeom && record->m_pGeom->IsA<ZIKLNKOBJ>();
}

// A light's caster: an IK body that casts shadows; with the shadow setting at 1, bodies a
// controller drives cast none.
bool IsLightCaster(const ZBaseGeom* record)
{
    // The control flags are read before IsCasterClass makes its null check, so record must not be
    // null; ProcessLight skips null members first.
    if (!(record->m_lControl & ZBaseGeom::kControlCastShadow) || !IsCasterClass(record))
        return false;
    if (!g_pSysInterface || g_pSysInterface->m_lShadowDetail != 1 || !record->m_pGeom->IsA<ZCTRLIKLNKOBJ>())
        return true;
    return static_cast<const ZCTRLIKLNKOBJ*>(record->m_pGeom)->GetController() == 0;
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Whether a box (centre, half sizes; axis-aligned in its frame) lies wholly on the negative side
// of the plane through `point` with normal `n`.
bool BoxBehind(const float* centre, const float* half, const float* point, const float* n)
{
    const float d[3] = {centre[0] - point[0], centre[1] - point[1], centre[2] - point[2]};
    // Half the box's length along n, so the sum below belongs to the corner farthest along n. With
    // n (0, 1, 0) and a half height of 2, a centre 3 below the plane gives -3 + 2 = -1 and the box
    // is behind; a centre 1 below gives 1 and it is not.
    const float reach = std::fabs(n[0]) * half[0] + std::fabs(n[1]) * half[1] + std::fabs(n[2]) * half[2];
    return Dot(d, n) + reach < 0.0f;
}

// The light's pyramid against the caster's box, both in the caster's space: false when the box
// lies behind one of the four side planes or the plane through the apex.
bool CasterInPyramid(const ZBaseGeom* light, const SLightRecord& r, const ZBaseGeom* caster)
{
    const float range = r.m_fFar;
    float gx = std::tan(r.m_fFallOff) * range;
    float gy = gx;
    if (r.m_bKind == 2) {
        // One side is multiplied and the other divided by the root, so an aspect of 4 doubles gx
        // and halves gy: their ratio becomes 4 and the area stays the same. Clamping at 0 keeps
        // the root from being NaN.
        const float root = std::sqrt(std::max(0.0f, r.m_fAspect));
        gx *= root;
        gy *= SafeInverse(root);
    }
    float corners[4][3] = {{-gx, -gy, range}, {-gx, gy, range}, {gx, gy, range}, {gx, -gy, range}};
    float axis[3] = {0, 0, 1};
    float apex[3] = {0, 0, 0};
    // Light space to root space, then into the caster's space.
    light->GetRootPointVect(apex, axis);
    for (auto& c : corners)
        light->GetRootVect(c);
    caster->GetLocalPointVect(apex, axis);
    for (auto& c : corners)
        caster->GetLocalVect(c);
    const float centre[3] = {caster->m_Cen[0], caster->m_Cen[1], caster->m_Cen[2]};
    const float half[3] = {caster->m_Size[0] * 0.5f, caster->m_Size[1], caster->m_Size[2] * 0.5f};
    for (int i = 0; i < 4; ++i) {
        float n[3];
        vcross(n, corners[i], corners[(i + 1) & 3]);
        // With a zero falloff the corners coincide and the normal has no length. Such a side
        // rejects nothing, which leaves only the apex plane test.
        if (vnorm(n) == 0.0f)
            continue;
        // The axis runs inside the pyramid, so a normal that points against it faces outwards and
        // is turned round; BoxBehind needs inward normals here.
        if (Dot(n, axis) < 0.0f)
            vneg(n);
        if (BoxBehind(centre, half, apex, n))
            return false;
    }
    return !BoxBehind(centre, half, apex, axis);
}

}  // namespace

bool ShadowQuadOverlapsBox(const float* quad, const float* halfSize)
{
    const float* b = quad;
    const float* t = quad + 3;
    const float* ft = quad + 6;
    const float* fb = quad + 9;
    // The triangles share the diagonal from bottom to far top. No box centre is passed, so the
    // quad must already be relative to it.
    return TriangleAABBOverlap(halfSize, b, t, ft) || TriangleAABBOverlap(halfSize, b, ft, fb);
}

// ---- the builder ---------------------------------------------------------------------------

void ZShadowListBuild::Init(unsigned char* buffer, uint32_t length)
{
    m_pBuffer = buffer;
    // The candidate arrays start at kArea whatever length is, so the buffer must hold kBufferBytes
    // even when length is smaller.
    m_ppReceivers = reinterpret_cast<ZBaseGeom**>(buffer + kArea);
    m_ppCasters = m_ppReceivers + kCandidates;
    m_lSets = 0;
    m_lCasterCandidates = m_lReceiverCandidates = 0;
    m_pSet = nullptr;
    m_pCaster = nullptr;
    m_pReceiverSlots = nullptr;
    m_pCursor = buffer + 4;
    m_pEnd = buffer + (length < kArea ? length : kArea);
    // A length below 4 would put the end before the cursor, and Room would then wrap to a huge
    // value.
    if (m_pEnd < m_pCursor)
        m_pEnd = m_pCursor;
}

bool ZShadowListBuild::NewSetBegin(ZBaseGeom* light)
{
    if (Room() < sizeof(SShadowSetHeader))
        return false;
    m_pSet = reinterpret_cast<SShadowSetHeader*>(m_pCursor);
    m_pSet->m_pLight = light;
    m_pSet->m_pEnd = nullptr;
    m_pSet->m_lCasters = 0;
    m_pCursor += sizeof(SShadowSetHeader);
    m_pCaster = nullptr;
    ++m_lSets;
    return true;
}

bool ZShadowListBuild::NewCasterBegin(ZBaseGeom* caster)
{
    if (!m_pSet || Room() < sizeof(SShadowCasterHeader))
        return false;
    m_pCaster = reinterpret_cast<SShadowCasterHeader*>(m_pCursor);
    m_pCaster->m_pCaster = caster;
    m_pCaster->m_lReceivers = 0;
    m_pCursor += sizeof(SShadowCasterHeader);
    ++m_pSet->m_lCasters;
    m_pReceiverSlots = m_pCursor;
    return true;
}

void ZShadowListBuild::RegisterReceiver(ZBaseGeom* receiver)
{
    if (!m_pCaster || Room() < sizeof(ZBaseGeom*))
        return;
    // Copied as bytes because the slot is not aligned for a pointer: in the first set the first
    // receiver lies at byte 4 + 24 + 16 = 44.
    std::memcpy(m_pCursor, &receiver, sizeof receiver);
    m_pCursor += sizeof(ZBaseGeom*);
    ++m_pCaster->m_lReceivers;
}

void ZShadowListBuild::NewSetEnd()
{
    if (!m_pSet)
        return;
    if (m_pSet->m_lCasters) {
        m_pSet->m_pEnd = m_pCursor;
    } else {
        // A set without casters is erased by moving the cursor back to its header; the next set
        // overwrites it.
        m_pCursor = reinterpret_cast<unsigned char*>(m_pSet);
        --m_lSets;
    }
    m_pSet = nullptr;
    m_pCaster = nullptr;
}

void ZShadowListBuild::Compile()
{
    // Must run after the last NewSetEnd, since a set still open is already counted and could yet
    // be dropped.
    std::memcpy(m_pBuffer, &m_lSets, 4);
}

bool ZShadowListBuild::ValidateCaster(ZGEOM* geom)
{
    // Goes through the global draw instance, not m_pDraw. With no instance, or one of another
    // class, the cast gives null and no caster is accepted.
    IDraw* draw = IDraw::Instance();
    auto* base = dynamic_cast<ZRenderDrawBase*>(draw);
    return base && base->ValidateCaster(geom);
}

bool ZShadowListBuild::ValidateReceiver(ZGEOM* geom)
{
    IDraw* draw = IDraw::Instance();
    auto* base = dynamic_cast<ZRenderDrawBase*>(draw);
    return base && base->ValidateReceiver(geom);
}

void ZShadowListBuild::ProcessLight(CListUser* memberLists, ZBaseGeom* light)
{
    if (!memberLists || !light || !light->m_nDrawId || !(light->m_lControl & ZBaseGeom::kControlCastShadow))
        return;
    ZLIGHT* object = light->m_pGeom && light->m_pGeom->IsA<ZLIGHT>() ? static_cast<ZLIGHT*>(light->m_pGeom) : nullptr;
    if (object && (object->m_lLightFlags & (ZLIGHT::kLightDisabled | ZLIGHT::kLightNoShadow)))
        return;
    const unsigned list = light->ListId();
    if (list == 0)
        return;
    unsigned count = 0;
    ZBaseGeom** members = memberLists->UnfoldList(&count, list);
    m_lCasterCandidates = m_lReceiverCandidates = 0;
    SLightRecord record;
    ReadLightRecord(light, record);
    const bool pyramid = record.m_bKind == 0 || record.m_bKind == 2;
    for (unsigned i = 0; members && i < count; ++i) {
        ZBaseGeom* m = members[i];
        if (!m)
            continue;
        if (IsLightCaster(m) && m_lCasterCandidates < kCandidatesUsed && (!pyramid || CasterInPyramid(light, record, m)))
            m_ppCasters[m_lCasterCandidates++] = m;
        // Tested apart from the caster check, so one member can be both, and a body can be listed
        // as a receiver of its own shadow.
        const uint32_t c = m->m_lControl;
        if ((c & ZBaseGeom::kControlInView) && (c & ZBaseGeom::kControlReceiveShadow) &&
            !(c & ZBaseGeom::kControlDisabled) && m->m_nDrawId && m_lReceiverCandidates < kCandidatesUsed)
            m_ppReceivers[m_lReceiverCandidates++] = m;
    }
    if (!NewSetBegin(light))
        return;
    float lightPos[3] = {0, 0, 0};
    light->GetRootPoint(lightPos);
    for (uint32_t c = 0; c < m_lCasterCandidates; ++c) {
        ZBaseGeom* caster = m_ppCasters[c];
        if (!ValidateCaster(caster->m_pGeom))
            continue;
        float bottom[3] = {caster->m_Cen[0], caster->m_Cen[1] - caster->m_Size[1], caster->m_Cen[2]};
        float top[3] = {caster->m_Cen[0], caster->m_Cen[1] + caster->m_Size[1], caster->m_Cen[2]};
        caster->GetRootPoint(bottom);
        caster->GetRootPoint(top);
        if (!NewCasterBegin(caster))
            continue;
        float farBottom[3] = {bottom[0] - lightPos[0], bottom[1] - lightPos[1], bottom[2] - lightPos[2]};
        float farTop[3] = {top[0] - lightPos[0], top[1] - lightPos[1], top[2] - lightPos[2]};
        vnorm(farBottom);
        vnorm(farTop);
        // Pushes both ends 1000 units away from the light. With the light at the origin, a bottom
        // at (300, 0, 400) has direction (0.6, 0, 0.8) and its far point is (900, 0, 1200).
        for (int k = 0; k < 3; ++k) {
            farBottom[k] = bottom[k] + 1000.0f * farBottom[k];
            farTop[k] = top[k] + 1000.0f * farTop[k];
        }
        for (uint32_t r = 0; r < m_lReceiverCandidates; ++r) {
            ZBaseGeom* receiver = m_ppReceivers[r];
            float quad[12];
            // Filled again for each receiver, because Shadow_Calc leaves its result in the quad.
            std::memcpy(quad, bottom, 12);
            std::memcpy(quad + 3, top, 12);
            std::memcpy(quad + 6, farTop, 12);
            std::memcpy(quad + 9, farBottom, 12);
            ZMatrix frame;
            ZOldDrawResource* entry = m_pDraw ? m_pDraw->GetDrawIdEntry(receiver->m_nDrawId) : nullptr;
            if (entry && entry->m_nKind == eDrawKindGeom) {
                std::memcpy(frame.m_Mat, static_cast<ZGeomDrawEntry*>(entry)->m_Mat, sizeof frame.m_Mat);
                std::memcpy(frame.m_Pos, static_cast<ZGeomDrawEntry*>(entry)->m_Pos, sizeof frame.m_Pos);
            } else {
                receiver->GetRootTM(frame.m_Mat, frame.m_Pos);
            }
            Shadow_Calc(quad, reinterpret_cast<const float*>(&frame), receiver->m_Cen);
            // The quad has no thickness, so the box is enlarged by a fifth: a half size of 10 is
            // tested as 12, and a shadow passing just outside still counts.
            const float half[3] = {1.2f * receiver->m_Size[0], 1.2f * receiver->m_Size[1],
                                   1.2f * receiver->m_Size[2]};
            if (ShadowQuadOverlapsBox(quad, half))
                RegisterReceiver(receiver);
        }
    }
    NewSetEnd();
}

void ZShadowListBuild::ProcessEnvironment()
{
    if (!m_pDraw)
        return;
    for (auto it = m_pDraw->m_BonedGeoms.begin(); it; ++it) {
        ZGeomDrawEntry* entry = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        ZBaseGeom* geom = entry ? entry->m_pGeom : nullptr;
        if (!geom || !IsCasterClass(geom) || !(geom->m_lControl & ZBaseGeom::kControlInView) ||
            !ValidateCaster(geom->m_pGeom))
            continue;
        ZBaseGeom* parent = geom->GetDynamicParent();
        ZBaseGeomRoomList* rooms = parent ? parent->GetRoomListPtr() : nullptr;
        if (!rooms || rooms->m_nCount == 0 || !rooms->m_apRooms[0])
            continue;
        ZBaseGeom* env = rooms->m_apRooms[0]->GetEnvironmentLight();
        ZGEOM* envObject = env ? env->m_pGeom : nullptr;
        if (!envObject || !envObject->IsA<ZENVIRONMENT>())
            continue;
        ZGEOM* shadowObject = static_cast<ZENVIRONMENT*>(envObject)->m_pCharacterShadow;
        ZBaseGeom* shadowLight = shadowObject ? shadowObject->m_pBaseGeom : nullptr;
        if (!shadowLight || !(shadowLight->m_lControl & ZBaseGeom::kControlCastShadow))
            continue;
        // The body's bound centre in root space, as the light sets take their casters' centres.
        float centre[3] = {geom->m_Cen[0], geom->m_Cen[1], geom->m_Cen[2]};
        geom->GetRootPoint(centre);
        const float* size = geom->m_Size;
        // A full buffer ends the walk: the cursor has not moved, so no later body would fit
        // either.
        if (!NewSetBegin(shadowLight))
            return;
        if (!NewCasterBegin(geom)) {
            NewSetEnd();
            return;
        }
        float mat[9];
        float pos[3];
        shadowLight->GetRootTM(mat, pos);
        const float* axis = mat;   // the light's z axis
        // The more level the light, the longer the box along its axis. A size of 100 with an axis
        // y of -0.8 gives 100 * 1.6 / 0.8 = 200.
        const float half[3] = {size[0], size[1], size[2] * 1.6f * SafeInverse(std::fabs(axis[1]))};
        // Shifts the box along the light so that it begins 50 units before the body's centre. With
        // a half length of 200 the shift is 150, and the box reaches from -50 to 350.
        const float box[3] = {centre[0] + axis[0] * (half[2] - 50.0f), centre[1] + axis[1] * (half[2] - 50.0f),
                              centre[2] + axis[2] * (half[2] - 50.0f)};
        ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
        for (uint32_t r = 0; collision && r < rooms->m_nCount; ++r) {
            ZROOM* room = rooms->m_apRooms[r];
            if (!room)
                continue;
            float roomMat[9];
            float roomPos[3];
            room->m_pBaseGeom->GetRootTM(roomMat, roomPos);
            float localMat[9];
            mmtmul(localMat, mat, roomMat);
            float localCentre[3] = {box[0], box[1], box[2]};
            room->m_pBaseGeom->GetLocalPoint(localCentre);
            constexpr unsigned kFound = 1000;
            ZBaseGeom* found[kFound];
            const unsigned n = collision->GetGeomsInBoxLocal(found, found + kFound, room, 0, localMat, localCentre,
                                                             half, 0xFFFFFFFFu, true, true, false);
            for (unsigned i = 0; i < n && i < kFound; ++i) {
                ZBaseGeom* g = found[i];
                // A null entry gets flags of 0 and fails the first test, so its object is not
                // touched.
                const uint32_t c = g ? g->m_lControl : 0;
                if ((c & ZBaseGeom::kControlInView) && (c & ZBaseGeom::kControlReceiveShadow) &&
                    ValidateReceiver(g->m_pGeom))
                    RegisterReceiver(g);
            }
        }
        // A caster without receivers is taken back.
        if (m_pCaster && m_pCaster->m_lReceivers == 0) {
            // With no receivers, nothing follows this header, so moving the cursor back is enough.
            // The lowered count lets NewSetEnd drop the set as well.
            m_pCursor = reinterpret_cast<unsigned char*>(m_pCaster);
            --m_pSet->m_lCasters;
            m_pCaster = nullptr;
        }
        NewSetEnd();
    }
}

// ---- the reader ----------------------------------------------------------------------------

uint32_t ZShadowListUser::GetNumSets() const
{
    uint32_t n = 0;
    if (m_pBuffer)
        std::memcpy(&n, m_pBuffer, 4);
    return n;
}

SShadowSetHeader* ZShadowListUser::GetSetHeader()
{
    // The calls must follow the stored counts: one set header, then for each of its m_lCasters a
    // caster header and one GetReceiverBase call.
    auto* h = reinterpret_cast<SShadowSetHeader*>(m_pCursor);
    m_pCursor += sizeof(SShadowSetHeader);
    return h;
}

SShadowCasterHeader* ZShadowListUser::GetCasterHeader()
{
    auto* h = reinterpret_cast<SShadowCasterHeader*>(m_pCursor);
    m_pCursor += sizeof(SShadowCasterHeader);
    return h;
}

SShadowReceiver* ZShadowListUser::GetReceiverBase(uint32_t n)
{
    auto* base = reinterpret_cast<SShadowReceiver*>(m_pCursor);
    // n must be the m_lReceivers of the header just read, or the next header is read from the
    // wrong place; 0 moves nothing.
    m_pCursor += sizeof(ZBaseGeom*) * n;
    return base;
}
