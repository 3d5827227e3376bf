// The scene properties of the HUD's text displays, in stream order.
#include "engine/scene/geomproperty.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/weapondisplay.h"

namespace {

using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;

// The first field of a node points to the node after it, so a list is written from its tail up: an
// initializer can only name a node already declared above it. Here the list runs from m_rText to
// m_rTextOutline.
const RTP::ZPropertyBase s_Outline = {nullptr, nullptr, kScene, kMember<&ZSimpleDisplay::m_rTextOutline>};
const RTP::ZPropertyBase s_Text = {&s_Outline, nullptr, kScene, kMember<&ZSimpleDisplay::m_rText>};

// Read from the head, s_BulletText, the order is bullet text, bullet outline, frame, show weapon,
// show bullets, name offset. Moving a node changes the order in which the values are matched to
// the members.
const RTP::ZPropertyBase s_NameOffset = {nullptr, nullptr, kScene, kMember<&ZWeaponDisplay::m_fNameOffset>};
const RTP::ZPropertyBase s_ShowBullets = {&s_NameOffset, nullptr, kScene, kMember<&ZWeaponDisplay::m_bShowBulletInfo>};
const RTP::ZPropertyBase s_ShowWeapon = {&s_ShowBullets, nullptr, kScene, kMember<&ZWeaponDisplay::m_bShowWeapon>};
const RTP::ZPropertyBase s_Frame = {&s_ShowWeapon, nullptr, kScene, kMember<&ZWeaponDisplay::m_rFrame>};
const RTP::ZPropertyBase s_BulletOutline = {&s_Frame, nullptr, kScene, kMember<&ZWeaponDisplay::m_rBulletOutline>};
const RTP::ZPropertyBase s_BulletText = {&s_BulletOutline, nullptr, kScene, kMember<&ZWeaponDisplay::m_rBulletText>};

#define KVN_INFO_PROP(node, next, member) \
    const RTP::ZPropertyBase node = {next, nullptr, kScene, kMember<&ZInfoDisplay::member>};
// This is the tail of the list and s_Symbol is its head. To insert a property, point the new node
// at the one above it and make the one below point at the new node; otherwise a part of the list
// drops out.
KVN_INFO_PROP(s_HintShown, nullptr, m_bHintShown)
KVN_INFO_PROP(s_MarkOut, &s_HintShown, m_bMarkFadingOut)
KVN_INFO_PROP(s_MarkIn, &s_MarkOut, m_bMarkFadingIn)
KVN_INFO_PROP(s_TickOut, &s_MarkIn, m_bTickFadingOut)
KVN_INFO_PROP(s_TickIn, &s_TickOut, m_bTickFadingIn)
KVN_INFO_PROP(s_MarkShow, &s_TickIn, m_fMarkShowTime)
KVN_INFO_PROP(s_MarkDisplay, &s_MarkShow, m_fMarkDisplayTime)
KVN_INFO_PROP(s_MarkCurrent, &s_MarkDisplay, m_fMarkCurrent)
KVN_INFO_PROP(s_MarkTarget, &s_MarkCurrent, m_fMarkTarget)
KVN_INFO_PROP(s_TickShow, &s_MarkTarget, m_fTickShowTime)
KVN_INFO_PROP(s_TickDisplay, &s_TickShow, m_fTickDisplayTime)
KVN_INFO_PROP(s_TickCurrent, &s_TickDisplay, m_fTickCurrent)
KVN_INFO_PROP(s_TickTarget, &s_TickCurrent, m_fTickTarget)
KVN_INFO_PROP(s_Queue, &s_TickTarget, m_bQueue)
KVN_INFO_PROP(s_TickMark, &s_Queue, m_rTickoffMark)
KVN_INFO_PROP(s_Symbol, &s_TickMark, m_rSymbol2)
#undef KVN_INFO_PROP

}  // namespace

// Each Info holds the head of its own list and the Info of its base class. A new first property
// must therefore be named here too, or it is never reached.
const RTP::ZPropertyInfo ZSimpleDisplay::Info = {&s_Text, &ZBaseConRout::Info, "ZSimpleDisplay"};
const RTP::ZPropertyInfo ZWeaponDisplay::Info = {&s_BulletText, &ZSimpleDisplay::Info, "ZWeaponDisplay"};
const RTP::ZPropertyInfo ZInfoDisplay::Info = {&s_Symbol, &ZSimpleDisplay::Info, "ZInfoDisplay"};
