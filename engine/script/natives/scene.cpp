/*
 * Lets scripts read and change scene objects by REF: positions, boxes, controllers, activity,
 * doors and rooms. The natives resolve a REF with GetGeom, or with ref_cast when they need a
 * certain class, and on failure do nothing or answer a fixed value. Access denials and door status
 * are asked of the object itself through a message whose record is filled beforehand with the
 * answer that stands if the receiver leaves it alone.
 */
#include "engine/script/natives/scene.h"

#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptrefs.h"

#include <algorithm>

namespace {

// A huge finite value, so a script that tests for nearness takes an object that does not resolve
// as far away.
constexpr float kNoDistance = 1.0e38f;
// Size of the local result array, and so the upper limit of one box query whatever capacity the
// script offers.
constexpr int kBoxQueryRecords = 32;

// The point in the box's local space tested against the box.
bool InsideBox(ZBoxPrimitive* box, const float* rootPoint)
{
    // GetLocalPoint converts in place, so it works on a copy and the caller's point stays in world
    // space.
    float p[3] = {rootPoint[0], rootPoint[1], rootPoint[2]};
    box->GetLocalPoint(p);
    return box->CheckPointInside(p, 0.0f);
}

unsigned short MessageId(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

}  // namespace

void Scene__Setobjectposition(REF object, float x, float y, float z)
{
    if (ZGEOM* geom = GetGeom(object)) {
        const float p[3] = {x, y, z};
        geom->SetWorldPosition(p);
    }
}

void Scene__Setobjectpositionv3(REF object, ZVector3<float> position)
{
    Scene__Setobjectposition(object, position.x, position.y, position.z);
}

ZVector3<float> Scene__Getobjectposition(REF object)
{
    ZVector3<float> p{0.0f, 0.0f, 0.0f};
    if (ZGEOM* geom = GetGeom(object))
        geom->GetWorldPosition(&p.x);
    return p;
}

int Scene__Getgeomsinsidebox(REF box, REF* refs, int capacity, uint8_t rooms, uint8_t global)
{
    ZBoxPrimitive* b = ref_cast<ZBoxPrimitive>(box);
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!b || !collision)
        return 0;
    float matrix[9], position[3], size[3];
    b->GetRootTM(matrix, position);
    b->GetSize(size);
    ZBaseGeom* found[kBoxQueryRecords];
    const unsigned count = collision->GetGeomsInBox(found, found + kBoxQueryRecords, 0, matrix, position, size, 255,
                                                    rooms != 0, global != 0, true);
    // The count is cut to the array first and to the script's buffer second: a reported 40 with
    // capacity 50 gives 32, and with capacity 10 gives 10.
    const int n = std::min(int(std::min<unsigned>(count, kBoxQueryRecords)), capacity);
    // A record without a geom is written as 0 and still counted, so the reader must expect zeros
    // among the n entries.
    for (int i = 0; i < n; ++i)
        refs[i] = found[i] && found[i]->m_pGeom ? REF(uint32_t(found[i]->m_pGeom->GetRef())) : 0;
    return n;
}

int Scene__Getactorsinbox(REF box, REF* refs, int capacity)
{
    // This must end here, because the loop below looks for a full buffer only after it has written
    // a ref.
    if (capacity < 1)
        return 0;
    ZBoxPrimitive* b = ref_cast<ZBoxPrimitive>(box);
    ZLIST* tracked = ZLIST::m_TrackLinkObjectsInstance;
    if (!b || !tracked || !tracked->m_pMembers)
        return 0;
    int written = 0;
    const int count = tracked->Script_GetCount();
    for (int i = 0; i < count; ++i) {
        const REF ref = tracked->Script_GetRefNr(i);
        // A tracked REF that does not resolve is skipped and takes no place in the output, unlike
        // the zeros of Scene__Getgeomsinsidebox.
        ZGEOM* geom = ZGEOM::RefToPtr(ref);
        if (!geom)
            continue;
        float p[3] = {0.0f, 0.0f, 0.0f};
        geom->GetRootPoint(p);
        if (!InsideBox(b, p))
            continue;
        // Refs come out in the order of the tracking list; with capacity 2 and three objects
        // inside, the third is left out.
        refs[written++] = ref;
        if (written == capacity)
            return capacity;
    }
    return written;
}

int Scene__Isbox(REF object) { return ref_cast<ZBoxPrimitive>(object) ? 1 : 0; }

int Scene__Isposinsidebox(REF box, ZVector3<float> position)
{
    ZBoxPrimitive* b = ref_cast<ZBoxPrimitive>(box);
    return b && InsideBox(b, &position.x) ? 1 : 0;
}

ZVector3<float> Scene__Getposinbox(REF object)
{
    ZVector3<float> p{0.0f, 0.0f, 0.0f};
    // A box supplies a position through CalcPositionInBox, any other object its own world
    // position, and a REF that does not resolve leaves (0, 0, 0).
    if (ZBoxPrimitive* b = ref_cast<ZBoxPrimitive>(object))
        b->CalcPositionInBox(&p.x);
    else if (ZGEOM* geom = GetGeom(object))
        geom->GetWorldPosition(&p.x);
    return p;
}

void Scene__Setscale(REF box, float x, float y, float z)
{
    if (ZBoxPrimitive* b = ref_cast<ZBoxPrimitive>(box))
        b->Setscale(x, y, z);
}

int Scene__Objecthascontroller(REF object, const char* name)
{
    ZGEOM* geom = GetGeom(object);
    return geom && geom->FindEvent(name) ? 1 : 0;
}

REF Scene__Getcontrolleronobject(REF object, const char* name)
{
    ZGEOM* geom = GetGeom(object);
    ZEventBase* event = geom ? geom->FindEvent(name) : nullptr;
    // This is the REF of the event, the kind the Pathfollower natives resolve, and not that of the
    // object carrying it.
    return event ? REF(event->m_rEvent) : 0;
}

float Scene__Getdistancebetweenobjects(REF a, REF b)
{
    ZGEOM* ga = GetGeom(a);
    ZGEOM* gb = GetGeom(b);
    if (!ga || !gb)
        return kNoDistance;
    float pa[3] = {0.0f, 0.0f, 0.0f}, pb[3] = {0.0f, 0.0f, 0.0f};
    ga->GetRootPoint(pa);
    gb->GetRootPoint(pb);
    // The distance runs between root points, so the size of the objects does not count.
    return vdist(pa, pb);
}

// Actors' boids (and their collision push) do not exist yet, so no actor correction is applied.
float Scene__Getdistbetweenobjectandpos(REF object, ZVector3<float> position)
{
    ZGEOM* geom = GetGeom(object);
    if (!geom)
        return kNoDistance;
    float p[3] = {0.0f, 0.0f, 0.0f};
    geom->GetRootPoint(p);
    // An actor's point is taken back by the push its boid got from the crowd this frame
    // (boids of weight 0 and 2 keep theirs out of it).
    ZActor* actor = geom_cast<ZActor>(geom);
    const ZHumanBoid* boid = actor ? actor->m_pBoid : nullptr;
    if (boid && boid->m_Weight != 0.0f && boid->m_Weight != 2.0f) {
        // The push has two components, for x and z, so its second one belongs to p[2]: a root
        // point (5, 0, 5) with the push (1, 2) is measured from (4, 0, 3).
        p[0] -= boid->m_vPush[0];
        p[2] -= boid->m_vPush[1];
    }
    return vdist(p, &position.x);
}

float Scene__Getdistbetweenobjectandpos2D(REF object, ZVector3<float> position)
{
    ZGEOM* geom = GetGeom(object);
    if (!geom)
        return kNoDistance;
    float p[3] = {0.0f, 0.0f, 0.0f};
    geom->GetRootPoint(p);
    // Taking over the height of the position makes the y difference 0, so vdist gives the distance
    // in the ground plane: offsets of 3 in x and 4 in z give 5 at any height. The push of a boid
    // is not taken off here.
    p[1] = position.y;
    return vdist(p, &position.x);
}

int Scene__Getnumofaccessdenies(REF friskPoint, REF asked)
{
    ZGEOM* geom = GetGeom(friskPoint);
    if (!geom)
        return 0;
    SScriptAccessDeniedQuery query{uint64_t(asked), 0};
    geom->SendCommand(MessageId("FriskAccessDenied"), &query, nullptr);
    // The count is read straight after SendCommand, so the receiver has to fill it in during the
    // call.
    return query.m_iCount;
}

void Scene__Makeinactive(REF object)
{
    if (ZGEOM* geom = GetGeom(object))
        geom->MakeInactive();
}

void Scene__Makeactive(REF object)
{
    if (ZGEOM* geom = GetGeom(object))
        geom->MakeActive();
}

int Scene__Getdoorstatus(REF door)
{
    ZGEOM* geom = GetGeom(door);
    if (!geom)
        return -1;
    // -1 is set beforehand, so an object that does not answer the message looks the same to a
    // script as a REF that does not resolve.
    SScriptDoorStatusReply reply{-1};
    geom->SendCommand(MessageId("DoorStatus"), &reply, nullptr);
    return reply.m_iStatus;
}

REF Scene__Getparent(REF object)
{
    ZGEOM* geom = GetGeom(object);
    ZGEOM* parent = geom ? geom->ParentGroup() : nullptr;
    // 0 means either that the object has no parent group or that the REF did not resolve.
    return parent ? REF(uint32_t(parent->GetRef())) : 0;
}

int Scene__Isshattered(REF object)
{
    ZGROUP* group = ref_cast<ZGROUP>(object);
    ZGEOM* child = group ? group->FindGeom("Delete") : nullptr;
    // The child named Delete must exist and be hidden; a group without such a child counts as
    // whole.
    return child && (child->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) ? 1 : 0;
}

int Scene__Isground(REF object)
{
    ZGEOM* geom = GetGeom(object);
    // Whether an object is ground rests on its display name alone, so renaming it in the scene can
    // change the answer.
    return geom && striwcmp(geom->m_pBaseGeom->DisplayName(), "*Ground*") == 0 ? 1 : 0;
}

int Scene__Setnoiselevel(REF room, int level)
{
    ZROOM* r = ref_cast<ZROOM>(room);
    if (!r)
        return 0;
    // The level is stored as given. A stored -1 would read back from Scene__Getnoiselevel just
    // like a REF that names no room.
    r->m_eNoiseLevel = level;
    return 1;
}

int Scene__Getnoiselevel(REF room)
{
    ZROOM* r = ref_cast<ZROOM>(room);
    return r ? r->m_eNoiseLevel : -1;
}

int Scene__Getisinoutsidelocation(REF object)
{
    ZGEOM* geom = GetGeom(object);
    // The room comes from the base geom's owner, not from a test of the object's position, and an
    // object without an owner room answers 0.
    ZROOM* room = geom ? geom_cast<ZROOM>(geom->m_pBaseGeom->GetOwnerRoom()) : nullptr;
    return room && room->m_eLocation == ZROOM::eOUTSIDE ? 1 : 0;
}
