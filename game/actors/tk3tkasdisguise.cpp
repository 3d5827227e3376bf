// ZTK3TkAs, the disguise definition: its level data, zones, dress quality and cloth bundles.
#include "game/actors/tk3tkas.h"

#include "engine/actors/player.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/actorclassids.h"
#include "game/objects/clothbundle.h"

KVN_GEOM_CLASS_DEFINE(ZTK3TkAs, ActorClassIds::kTK3TkAs, "ZGROUP")

namespace {

// The initialiser is there for its call, which registers the class during static initialisation.
const bool s_bTkAsRegistered = ZRegisterGeomClass<ZTK3TkAs>();

// Each item links to the one before it, so a list is entered at its last item and read backwards.
// A new zone goes at the end, and the index in the ZEnumInfo below has to move with it.
const ZEnumItem kZones[] = {{nullptr, eZoneUNDEFINED, "eZoneUNDEFINED"}, {&kZones[0], eZone1, "eZone1"},
                            {&kZones[1], eZone2, "eZone2"},                {&kZones[2], eZone2A, "eZone2A"},
                            {&kZones[3], eZone2B, "eZone2B"},              {&kZones[4], eZone3, "eZone3"},
                            {&kZones[5], eZone3A, "eZone3A"},              {&kZones[6], eZone3B, "eZone3B"},
                            {&kZones[7], eZoneMegaForbidden, "eZoneMegaForbidden"}};
// The same nine zones in the same order, with the _PATCH values that SecurityZoneFlag takes.
const ZEnumItem kZoneOrdinals[] = {
    {nullptr, eZoneUNDEFINED_PATCH, "eZoneUNDEFINED_PATCH"}, {&kZoneOrdinals[0], eZone1_PATCH, "eZone1_PATCH"},
    {&kZoneOrdinals[1], eZone2_PATCH, "eZone2_PATCH"},       {&kZoneOrdinals[2], eZone2A_PATCH, "eZone2A_PATCH"},
    {&kZoneOrdinals[3], eZone2B_PATCH, "eZone2B_PATCH"},     {&kZoneOrdinals[4], eZone3_PATCH, "eZone3_PATCH"},
    {&kZoneOrdinals[5], eZone3A_PATCH, "eZone3A_PATCH"},     {&kZoneOrdinals[6], eZone3B_PATCH, "eZone3B_PATCH"},
    {&kZoneOrdinals[7], eZoneMegaForbidden_PATCH, "eZoneMegaForbidden_PATCH"}};
const ZEnumItem kQualities[] = {{nullptr, eQualityBad, "eQualityBad"},
                                {&kQualities[0], eQualityGood, "eQualityGood"},
                                {&kQualities[1], eQualitySuper, "eQualitySuper"},
                                {&kQualities[2], eQualityPerfect, "eQualityPerfect"},
                                {&kQualities[3], eQualityTesker, "eQualityTesker"}};

}  // namespace

// The heads are the last items: index 8 of nine zones, index 4 of five qualities. A head left at
// an earlier index would hide the items after it.
const ZEnumInfo g_SecurityZoneInfo = {&kZones[8], "ESecurityZone", 4};
const ZEnumInfo g_SecurityZonePatchInfo = {&kZoneOrdinals[8], "ESecurityZone_PATCH", 4};
const ZEnumInfo g_DressQualityInfo = {&kQualities[4], "EDressQuality", 4};

// Lets code that knows only the enum type find its names; it gives the plain zone list, not the
// _PATCH one.
template <>
const ZEnumInfo& GetEnumInfo<ESecurityZone>()
{
    return g_SecurityZoneInfo;
}

namespace {

using RTP::kEnum;
using RTP::kMember;
using RTP::kSceneStream;
using T = ZTK3TkAs;

// In list order, linked from the last; scene data only.
const RTP::ZPropertyBase s_TkAs9 = {nullptr, nullptr, kSceneStream, kMember<&T::m_TextKey>};
const RTP::ZPropertyBase s_TkAs8 = {&s_TkAs9, nullptr, kSceneStream, kMember<&T::m_bReserved>};
const RTP::ZPropertyBase s_TkAs7 = {&s_TkAs8, nullptr, kSceneStream, kMember<&T::m_iGroup>};
const RTP::ZPropertyBase s_TkAs6 = {&s_TkAs7, nullptr, kSceneStream, kMember<&T::m_ReservedList>};
const RTP::ZPropertyBase s_TkAs5 = {&s_TkAs6, nullptr, kSceneStream, kMember<&T::m_AllowedZones>};
// The quality is an enum, so its accessor also carries the list of names.
const RTP::ZPropertyBase s_TkAs4 = {&s_TkAs5, nullptr, kSceneStream, kEnum<&T::m_eQuality, g_DressQualityInfo>};
const RTP::ZPropertyBase s_TkAs3 = {&s_TkAs4, nullptr, kSceneStream, kMember<&T::m_AllowedWeapons>};
const RTP::ZPropertyBase s_TkAs2 = {&s_TkAs3, nullptr, kSceneStream, kMember<&T::m_rAudio>};
const RTP::ZPropertyBase s_TkAs1 = {&s_TkAs2, nullptr, kSceneStream, kMember<&T::m_rClothBundles>};

}  // namespace

// The chain is entered at s_TkAs1 and runs down to s_TkAs9; a property not linked into it is not
// reached from here. The group's own properties follow through ZGROUP::Info.
const RTP::ZPropertyInfo ZTK3TkAs::Info = {&s_TkAs1, &ZGROUP::Info, "ZTK3TkAs"};

// One bit for each zone, counted from ordinal 1: ordinal 3 gives 1u << 2, which is 4. The
// undefined zone and values outside the range give 0, so they match no zone in a mask.
uint32_t SecurityZoneFlag(int32_t ordinal)
{
    return ordinal >= eZone1_PATCH && ordinal <= eZoneMegaForbidden_PATCH ? 1u << (ordinal - 1) : 0u;
}

// The definition is data and not something to see in the level, so it is hidden and made inactive
// once the group has been set up.
void ZTK3TkAs::ClassInit()
{
    ZGROUP::ClassInit();
    Hide(true);
    MakeInactive();
}

// Of this class's own fields only the bundle pool is taken over here, and only from a source of
// the same class. The group copies its part in either case, also for a null source.
void ZTK3TkAs::CopyData(const ZGEOM* source)
{
    if (source && source->IsA<ZTK3TkAs>())
        m_rClothBundles = static_cast<const ZTK3TkAs*>(source)->m_rClothBundles;
    ZGROUP::CopyData(source);
}

// Claims a bundle from the pool for this disguise. The first free one is taken at once; when all
// are in use, the one farthest from the player is taken from its former disguise. Null when the
// pool is missing, is no group or holds no bundle among its direct children.
ZTK3ClothBundle* ZTK3TkAs::GetClothBundle()
{
    ZGEOM* pool = ZGEOM::RefToPtr(m_rClothBundles);
    if (!pool || !pool->IsA<ZGROUP>())
        return nullptr;
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    // Without a player the distances are measured from the world origin, so a bundle is still
    // found.
    float at[3] = {0.0f, 0.0f, 0.0f};
    if (player)
        player->GetWorldPosition(at);
    ZTK3ClothBundle* farthest = nullptr;
    // Below any real distance, so that even a bundle exactly at the player's position can be
    // chosen.
    float farthestDistance = -1.0f;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(pool)->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom || !geom->IsA<ZTK3ClothBundle>())
            continue;
        auto* bundle = static_cast<ZTK3ClothBundle*>(geom);
        if (bundle->m_rTkAs == 0) {
            bundle->m_rTkAs = GetRef();
            return bundle;
        }
        float position[3];
        bundle->GetWorldPosition(position);
        const float distance = vdist(position, at);
        // With all taken at distances 300, 900 and 500 the second is chosen. Of equal distances
        // the earlier child stays.
        if (distance > farthestDistance) {
            farthestDistance = distance;
            farthest = bundle;
        }
    }
    // The reference is overwritten before the return, so the caller gets a bundle that already
    // belongs to this disguise.
    if (farthest)
        farthest->m_rTkAs = GetRef();
    return farthest;
}
