/*
 * Extends the bound of a geom in an elevator car upward when the car has a hatch. CalcCenSize
 * climbs the parent groups to the car, searches its subtree by name, and derives two boxes from
 * the standard one. Without a hatch the standard box stands.
 */
#include "game/objects/zelevatorbound.h"

#include "engine/scene/zroom.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZELEVATORBOUND, ZELEVATORBOUND::kClass, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZELEVATORBOUND>();

constexpr uint32_t kControlRoot = 0x40000;

// The first geom of the subtree, the group itself first, whose name holds "hatch".
ZBaseGeom* FindHatch(ZBaseGeom* record)
{
    if (!record)
        return nullptr;
    // Case is ignored and the word may stand anywhere, so "RoofHatch01" matches.
    if (SDL_strcasestr(record->DisplayName(), "hatch"))
        return record;
    if (!record->m_pGeom || !record->m_pGeom->IsA<ZGROUP>())
        return nullptr;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(record->m_pGeom)->m_pFirstChild; child; child = child->Next())
        if (ZBaseGeom* found = FindHatch(child))
            return found;
    return nullptr;
}

}  // namespace

bool ZELEVATORBOUND::PostLoad(ISerializerStream& stream)
{
    const bool done = ZSTDOBJ::PostLoad(stream);
    m_pBaseGeom->SetControl(0x2000, 0xFF);
    return done;
}

void ZELEVATORBOUND::CalcCenSize()
{
    ZSTDOBJ::CalcCenSize();
    ZGEOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    ZGEOM* car = ParentGroup();
    // The climb ends at the root, at a group with kControlRoot or at one with the ElevatorHouse
    // event; running out of parents leaves null.
    while (car && car != root && !(car->m_pBaseGeom->m_lControl & kControlRoot) && !car->FindEvent("ElevatorHouse"))
        car = car->ParentGroup();
    ZBaseGeom* hatch = car ? FindHatch(car->m_pBaseGeom) : nullptr;
    if (!hatch || !hatch->m_pGeom)
        return;
    float c[3], s[3];
    m_pBaseGeom->GetCen(c);
    m_pBaseGeom->GetSize(s);
    // With c[1] and s[1] both 100 the box spans 0 to 200; a half height and centre of 150 make it
    // 0 to 300, so the bottom stays put.
    const float half[3] = {s[0], s[1] + 50.0f, s[2]};
    const float centre[3] = {c[0], c[1] + 50.0f, c[2]};
    m_vHatchHalfSize[0] = s[0];
    m_vHatchHalfSize[1] = 50.0f;
    m_vHatchHalfSize[2] = s[2];
    m_vHatchCentre[0] = c[0];
    // In the same case the centre is 250, and the hatch layer spans 200 to 300.
    m_vHatchCentre[1] = 2.0f * s[1] + 50.0f;
    m_vHatchCentre[2] = c[2];
    m_pBaseGeom->SetSizeSimple(half);
    m_pBaseGeom->SetCenSimple(centre);
    // The radius reaches the grown box's corners, with a margin of 1.
    m_pBaseGeom->SetRadiusSimple(std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]) + 1.0f);
}
