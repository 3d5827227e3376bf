/*
 * Resolves a script's REFs to scene objects and reads or changes their transform, bounds, events,
 * activity or room. Nothing is kept between calls. Points move between spaces in place:
 * GetRootPoint takes a local point to world space, GetLocalPoint takes a world point into the
 * object's space. A root transform is nine matrix floats plus a position, and the first three
 * matrix floats serve as the object's direction.
 */
#include "engine/script/natives/zgeom.h"

#include "engine/actors/actor.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptrefs.h"

#include <cstring>

namespace {

// A null output is skipped, so a script may ask for the position or the direction alone.
void Copy3(float* out, const float* in)
{
    if (out)
        std::memcpy(out, in, 3 * sizeof(float));
}

}  // namespace

ZVector3<float> Zgeom__Getsize(REF geom)
{
    ZVector3<float> s{0.0f, 0.0f, 0.0f};
    if (ZGEOM* g = GetGeom(geom))
        g->GetSize(&s.x);
    return s;
}

void Zgeom__Setposition(REF geom, float x, float y, float z)
{
    if (ZGEOM* g = GetGeom(geom)) {
        const float p[3] = {x, y, z};
        g->SetWorldPosition(p);
    }
}

ZVector3<float> Zgeom__Getposition(REF geom)
{
    ZVector3<float> p{0.0f, 0.0f, 0.0f};
    if (ZGEOM* g = GetGeom(geom))
        g->GetWorldPosition(&p.x);
    return p;
}

void Zgeom__Getlocalpoint(REF geom, float* point)
{
    ZGEOM* g = GetGeom(geom);
    if (g && point)
        g->GetLocalPoint(point);
}

void Zgeom__Getposdir(REF geom, float* position, float* direction)
{
    // Deliberately not an identity matrix: the first three floats are what goes out as the
    // direction, so an unresolved REF yields (0, 0, 1).
    float matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float p[3] = {0.0f, 0.0f, 0.0f};
    if (ZGEOM* g = GetGeom(geom))
        g->GetRootTM(matrix, p);
    Copy3(position, p);
    Copy3(direction, matrix);
}

void Zgeom__Setposdir(REF geom, ZVector3<float> position, ZVector3<float> direction)
{
    ZGEOM* g = GetGeom(geom);
    if (!g || geom_cast<ZActor>(g))
        return;
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float matrix[9];
    // The rotation is built from the direction and world up alone, so a roll the object had before
    // is not kept.
    createmat(matrix, &direction.x, up);
    g->SetRootTM(matrix, &position.x);
}

int Zgeom__Getclosestposdirinbox(int, REF box, REF geom, float margin, float* position, float* direction)
{
    ZGEOM* b = GetGeom(box);
    ZGEOM* g = GetGeom(geom);
    ZBoxPrimitive* boxPrim = geom_cast<ZBoxPrimitive>(b);
    if (!b || !g || !boxPrim)
        return 0;
    float p[3] = {0.0f, 0.0f, 0.0f};
    // Starting from zero, p becomes the geom's own origin in world space. The next call takes it
    // into the box's space, where the query is made; swapping the two calls would give a
    // meaningless point.
    g->GetRootPoint(p);
    boxPrim->GetLocalPoint(p);
    float outPosition[3], outDirection[3];
    const int result = boxPrim->GetClosestPosDirInBox(p, margin, outPosition, outDirection) ? 1 : 0;
    Copy3(position, outPosition);
    Copy3(direction, outDirection);
    return result;
}

float Zgeom__Getdistancetoobject(REF geom, REF other)
{
    ZGEOM* g = GetGeom(geom);
    ZGEOM* o = GetGeom(other);
    // An unresolved REF also gives 0, so a script cannot tell that case from a true distance of 0.
    return g && o ? g->GetDistanceToObject(o) : 0.0f;
}

float Zgeom__Getdistancetopos(REF geom, ZVector3<float> position)
{
    ZGEOM* g = GetGeom(geom);
    return g ? g->GetDistanceToPos(&position.x) : 0.0f;
}

int Zgeom__Hascontroller(REF geom, const char* name)
{
    ZGEOM* g = GetGeom(geom);
    return g && name && g->FindEvent(name) ? 1 : 0;
}

REF Zgeom__Getcontroller(REF geom, const char* name)
{
    ZGEOM* g = GetGeom(geom);
    ZEventBase* event = g && name ? g->FindEvent(name) : nullptr;
    return event ? REF(event->m_rEvent) : 0;
}

float Zgeom__Getangletoobject(REF geom, REF other)
{
    ZGEOM* g = GetGeom(geom);
    // The other REF is only tested for 0 here; it is passed on as a REF, not as a resolved object.
    return g && other ? g->GetAngleToObject(static_cast<unsigned long>(other)) : 0.0f;
}

float Zgeom__Getangletodir(REF geom, ZVector3<float> direction)
{
    ZGEOM* g = GetGeom(geom);
    return g ? g->GetAngleToDir(&direction.x) : 0.0f;
}

float Zgeom__Getangletogeomdir(REF geom, REF other)
{
    ZGEOM* g = GetGeom(geom);
    return g && other ? g->GetAngleToGeomDir(static_cast<unsigned long>(other)) : 0.0f;
}

void Zgeom__Copyobjectposdir(REF geom, REF source)
{
    ZGEOM* g = GetGeom(geom);
    ZGEOM* s = GetGeom(source);
    if (!g || !s)
        return;
    float matrix[9], position[3];
    s->GetRootTM(matrix, position);
    g->SetRootTM(matrix, position);
}

void Zgeom__Copyobjectpos(REF geom, REF source)
{
    ZGEOM* g = GetGeom(geom);
    ZGEOM* s = GetGeom(source);
    if (!g || !s)
        return;
    // SetRootTM writes rotation and position together, so the geom's own matrix is read first and
    // written back with the source's position.
    float matrix[9], position[3], ownMatrix[9], ownPosition[3];
    s->GetRootTM(matrix, position);
    g->GetRootTM(ownMatrix, ownPosition);
    g->SetRootTM(ownMatrix, position);
}

void Zgeom__Copyobjectdir(REF geom, REF source)
{
    ZGEOM* g = GetGeom(geom);
    ZGEOM* s = GetGeom(source);
    if (!g || !s)
        return;
    // The mirror case: the source's matrix is combined with the geom's own position, so the object
    // turns on the spot.
    float matrix[9], position[3], ownMatrix[9], ownPosition[3];
    s->GetRootTM(matrix, position);
    g->GetRootTM(ownMatrix, ownPosition);
    g->SetRootTM(matrix, ownPosition);
}

ZVector3<float> Zgeom__Getobjectrelpos(REF geom, float x, float y, float z)
{
    // For an unrotated object at (10, 0, 0), the local point (1, 2, 3) comes back as (11, 2, 3).
    ZVector3<float> p{x, y, z};
    if (ZGEOM* g = GetGeom(geom))
        g->GetRootPoint(&p.x);
    return p;
}

int Zgeom__Checkworldpointinside(REF geom, ZVector3<float> point)
{
    ZGEOM* g = GetGeom(geom);
    if (!g)
        return 0;
    // The inside test works on local coordinates, so the conversion has to come first. The point
    // is a by-value copy, and overwriting it does not reach the caller.
    g->GetLocalPoint(&point.x);
    return g->CheckPointInside(&point.x, 0.0f) ? 1 : 0;
}

int Zgeom__Isinview(REF geom)
{
    ZGEOM* g = GetGeom(geom);
    return g && (g->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView) ? 1 : 0;
}

void Zgeom__Printname(REF) {}

// The item's main place (its container's for an item held in one) taken into the object's
// space, measured to the centre of the object's bounds.
float Zgeom__Getdistancetoitem(REF geom, REF item)
{
    ZGEOM* g = GetGeom(geom);
    ZItem* i = ref_cast<ZItem>(item);
    if (!g || !i)
        return 0.0f;
    float matrix[9], position[3], centre[3];
    i->GetMainItemRootTM(matrix, position);
    // Both points must be in the object's space before they are measured. For an unrotated object
    // at (100, 0, 0) with its bounds centred on (0, 1, 0), an item at (103, 5, 0) becomes (3, 5,
    // 0), and the distance is 5.
    g->GetLocalPoint(position);
    g->GetCen(centre);
    return vdist(position, centre);
}

void Zgeom__Makeinactive(REF geom)
{
    if (ZGEOM* g = GetGeom(geom))
        g->MakeInactive();
}

void Zgeom__Makeactive(REF geom)
{
    ZGEOM* g = GetGeom(geom);
    if (!g)
        return;
    // A group takes the recursive call; Zgeom__Makeinactive has no such branch and makes the same
    // call for groups and single objects.
    if (ZGROUP* group = geom_cast<ZGROUP>(g))
        group->MakeActiveRecursive();
    else
        g->MakeActive();
}

void Zgeom__Hide(REF geom, bool hide)
{
    if (ZGEOM* g = GetGeom(geom))
        g->Hide(hide);
}

REF Zgeom__Getcurrentroom(REF geom)
{
    ZGEOM* g = GetGeom(geom);
    ZGEOM* room = g ? g->m_pBaseGeom->GetOwnerRoom() : nullptr;
    return room ? REF(uint32_t(room->GetRef())) : 0;
}

int Zgeom__Numberofexitsfromgeomscurrentroom(int, REF geom)
{
    ZGEOM* g = GetGeom(geom);
    // An object without an owner room, or whose owner is not a ZROOM, counts as having no exits.
    ZROOM* room = g ? geom_cast<ZROOM>(g->m_pBaseGeom->GetOwnerRoom()) : nullptr;
    return room ? int(room->m_nExits) : 0;
}
