// ZOSD's class, its registration and its one table of scene properties: the property nodes and
// the kinds the scene kit writes stand side by side, row for row.
#include "game/gui/hud/osdproperties.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "engine/sound/sdowner.h"
#include "game/gui/hud/hudclassids.h"
#include "game/gui/hud/osd.h"

KVN_GEOM_CLASS_DEFINE(ZOSD, HudClassIds::kOSD, "ZSTDOBJ")

namespace {

// The initialiser's call is the point: it registers the class during static initialisation, before
// main.
const bool s_bOsdRegistered = ZRegisterGeomClass<ZOSD>();

using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;
// Builds a node whose first field points at the next row. The index is written by hand and must
// equal the row's position: a wrong one would make the chain skip rows or loop.
#define KVN_OSD_PROP(i, member) {&s_aOsdNodes[(i) + 1], nullptr, kScene, kMember<&ZOSD::member>}
// The null next pointer ends the chain, so this macro belongs on the final row and nowhere else.
#define KVN_OSD_LAST(member) {nullptr, nullptr, kScene, kMember<&ZOSD::member>}

// The order is the data format: the scene's property stream fills these members by position, so
// swapping two rows would load values into the wrong members. To add a property, append it, turn
// the former last row into a KVN_OSD_PROP with its index, raise kOsdPropertyCount and add the
// matching row to g_aOsdProperties. Too many rows fail to compile, but too few leave zeroed nodes
// at the end.
const RTP::ZPropertyBase s_aOsdNodes[kOsdPropertyCount] = {
    KVN_OSD_PROP(0, m_bOSDLock),
    KVN_OSD_PROP(1, m_rSubtitle),
    KVN_OSD_PROP(2, m_rSubtitleOutline),
    KVN_OSD_PROP(3, m_rUnused4),
    KVN_OSD_PROP(4, m_vWeaponDisplayPos),
    KVN_OSD_PROP(5, m_vItemPicturePos),
    KVN_OSD_PROP(6, m_rWeaponDisplay),
    KVN_OSD_PROP(7, m_bLastPickupNotWeapon),
    KVN_OSD_PROP(8, m_iItemPicture),
    KVN_OSD_PROP(9, m_rInfoDisplay),
    KVN_OSD_PROP(10, m_fHealth),
    KVN_OSD_PROP(11, m_rHealthFrame),
    KVN_OSD_PROP(12, m_rCompassFrame),
    KVN_OSD_PROP(13, m_rLetter0),
    KVN_OSD_PROP(14, m_rLetter1),
    KVN_OSD_PROP(15, m_rLetter2),
    KVN_OSD_PROP(16, m_rLetter3),
    KVN_OSD_PROP(17, m_rShadow0),
    KVN_OSD_PROP(18, m_rShadow1),
    KVN_OSD_PROP(19, m_rShadow2),
    KVN_OSD_PROP(20, m_rShadow3),
    KVN_OSD_PROP(21, m_bFightCap),
    KVN_OSD_PROP(22, m_fShownTension),
    KVN_OSD_PROP(23, m_fTension),
    KVN_OSD_PROP(24, m_bTensionDecay),
    KVN_OSD_PROP(25, m_fSuspicion),
    KVN_OSD_PROP(26, m_fShownSuspicion),
    KVN_OSD_PROP(27, m_fVisibilityMeter),
    KVN_OSD_PROP(28, m_fShownVisibility),
    KVN_OSD_PROP(29, m_rMap),
    KVN_OSD_PROP(30, m_rUnused31),
    KVN_OSD_PROP(31, m_rPickupMenu),
    KVN_OSD_PROP(32, m_rDropDisplay),
    KVN_OSD_PROP(33, m_rActionMenu),
    KVN_OSD_PROP(34, m_rContainerMenu),
    KVN_OSD_PROP(35, m_pSounds),
    KVN_OSD_LAST(m_alTextures),
};
#undef KVN_OSD_PROP
#undef KVN_OSD_LAST

}  // namespace

// Nothing checks these kinds against the member types, so each row must be kept level with its
// node by hand. Row 8, for instance, is an int and belongs to m_iItemPicture. The compass letters
// run 1, 3, 2, 4 here while the members run m_rLetter0 to m_rLetter3, so row 14, letter 3, fills
// m_rLetter1.
const SOsdProperty g_aOsdProperties[kOsdPropertyCount] = {
    {"bool", "OSD lock"},
    {"ref", "subtitle line"},
    {"ref", "subtitle outline line"},
    {"ref", "not used"},
    {"float3", "weapon display position"},
    {"float3", "item picture position"},
    {"ref", "weapon display geom"},
    {"bool", "last pickup is no weapon, container or ammunition"},
    {"int", "item picture sprite kind (18 none)"},
    {"ref", "info display geom"},
    {"float", "health"},
    {"ref", "health frame"},
    {"ref", "compass frame"},
    {"ref", "compass letter 1"},
    {"ref", "compass letter 3"},
    {"ref", "compass letter 2"},
    {"ref", "compass letter 4"},
    {"ref", "shadow of letter 1"},
    {"ref", "shadow of letter 3"},
    {"ref", "shadow of letter 2"},
    {"ref", "shadow of letter 4"},
    {"bool", "fight cap"},
    {"float", "shown tension"},
    {"float", "target tension"},
    {"bool", "tension decays"},
    {"float", "suspicion target"},
    {"float", "shown suspicion"},
    {"float", "visibility target"},
    {"float", "shown visibility"},
    {"ref", "in-game map window"},
    {"ref", "not used"},
    {"ref", "pickup menu geom"},
    {"ref", "drop display geom"},
    {"ref", "action menu geom"},
    {"ref", "container menu geom"},
    {"sounds", "sound set"},
    {"u32x128", "sprite kind texture ids"},
};

// Joins the head of the chain to the base class's own property info; the base named here has to
// agree with the one given to KVN_GEOM_CLASS_DEFINE.
const RTP::ZPropertyInfo ZOSD::Info = {&s_aOsdNodes[0], &ZSTDOBJ::Info, "ZOSD"};
