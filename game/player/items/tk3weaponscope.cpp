// The scope routines: properties and registrations under both names.
#include "game/player/items/tk3weaponscope.h"

#include "engine/scene/geomproperty.h"

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSceneStream;
using S = ZTK3WeaponScope;
using D = ZTK3ScopeDescriptor;

// Properties form a linked list through their first field, so they are declared last to first: a
// property can only point at one already defined. A new one must be linked in here, or the list
// will not reach it.
const RTP::ZPropertyBase s_RedDot = {nullptr, nullptr, kSceneStream,
                                     kAccessor<&S::GetRedDotSightScopeOverlay, &S::SetRedDotSightScopeOverlay>};
const RTP::ZPropertyBase s_Upgrade2 = {&s_RedDot, nullptr, kSceneStream,
                                       kAccessor<&S::GetUpgradeScopeOverlay2, &S::SetUpgradeScopeOverlay2>};
const RTP::ZPropertyBase s_Upgrade1 = {&s_Upgrade2, nullptr, kSceneStream,
                                       kAccessor<&S::GetUpgradeScopeOverlay1, &S::SetUpgradeScopeOverlay1>};
// Head of the scope's list, which runs from the plain overlay through both upgraded ones to the
// red dot.
const RTP::ZPropertyBase s_Overlay = {&s_Upgrade1, nullptr, kSceneStream,
                                      kAccessor<&S::GetScopeOverlay, &S::SetScopeOverlay>};

// Tail of the descriptor's list, which runs through the four viewport values, the flag and this
// value. These are plain members, so they need no accessor pair.
const RTP::ZPropertyBase s_Value = {nullptr, nullptr, kSceneStream, kMember<&D::m_lValue>};
const RTP::ZPropertyBase s_Flag = {&s_Value, nullptr, kSceneStream, kMember<&D::m_bFlag>};
const RTP::ZPropertyBase s_Viewport3 = {&s_Flag, nullptr, kSceneStream, kMember<&D::m_fViewport3>};
const RTP::ZPropertyBase s_Viewport2 = {&s_Viewport3, nullptr, kSceneStream, kMember<&D::m_fViewport2>};
const RTP::ZPropertyBase s_Viewport1 = {&s_Viewport2, nullptr, kSceneStream, kMember<&D::m_fViewport1>};
const RTP::ZPropertyBase s_Viewport0 = {&s_Viewport1, nullptr, kSceneStream, kMember<&D::m_fViewport0>};

const ZRoutineRegistration<ZTK3WeaponScope> s_Scope("ZGEOM_ZTK3WeaponScope", "ZTK3WeaponScope", "ZGEOM", 0);
const ZRoutineRegistration<ZTK3ScopeDescriptor> s_Descriptor("ZGEOM_ZTK3ScopeDescriptor", "ZTK3ScopeDescriptor",
                                                             "ZGEOM", 0);

}  // namespace

// Info joins the head of a class's own list to the properties of ZEventBase. Pointing it at a
// later entry would drop those before it.
const RTP::ZPropertyInfo ZTK3WeaponScope::Info = {&s_Overlay, &ZEventBase::Info, "ZTK3WeaponScope"};
const RTP::ZPropertyInfo ZTK3ScopeDescriptor::Info = {&s_Viewport0, &ZEventBase::Info, "ZTK3ScopeDescriptor"};

// The array parameter is really a pointer, so the caller must provide room for four floats.
void ZTK3ScopeDescriptor::GetViewport(float out[4]) const
{
    out[0] = m_fViewport0;
    out[1] = m_fViewport1;
    out[2] = m_fViewport2;
    out[3] = m_fViewport3;
}
