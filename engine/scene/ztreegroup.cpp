/*
 * Publishes a tree group's container kinds and privacy as scene-stream properties. Each accessor
 * pair turns a property read or write into a call on the group, and Info places the three linked
 * entries beside the ZGROUP properties.
 */
#include "engine/scene/ztreegroup.h"

#include "engine/foundation/serializer.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(ZTreeGroup, 0x100020, "ZGROUP")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZTreeGroup>();

// The container kinds and privacy, set through the virtual setters (rooms always stay static).
void GetDynamic(ZTreeGroup& g, bool& v) { v = g.IsDynamicContainer(); }
// ZBackdrop's override discards the value and passes false, so a scene value of true does not make
// a backdrop a dynamic container.
void SetDynamic(ZTreeGroup& g, const bool& v) { g.SetDynamicContainer(v); }
void GetPrivate(ZTreeGroup& g, bool& v) { v = g.IsPrivate(); }
void SetPrivate(ZTreeGroup& g, const bool& v) { g.SetPrivate(v); }
void GetStatic(ZTreeGroup& g, bool& v) { v = g.IsStaticContainer(); }
void SetStatic(ZTreeGroup& g, const bool& v) { g.SetStaticContainer(v); }

const RTP::ZPropertyBase s_StaticContainer = {nullptr, nullptr, RTP::kSceneStream,
                                              RTP::kAccessor<GetStatic, SetStatic>};
// Entries link backwards to ones already defined, so a new property must join this chain to be
// reachable from Info.
const RTP::ZPropertyBase s_Private = {&s_StaticContainer, nullptr, RTP::kSceneStream,
                                      RTP::kAccessor<GetPrivate, SetPrivate>};
const RTP::ZPropertyBase s_DynamicContainer = {&s_Private, nullptr, RTP::kSceneStream,
                                               RTP::kAccessor<GetDynamic, SetDynamic>};

}  // namespace

const RTP::ZPropertyInfo ZTreeGroup::Info = {&s_DynamicContainer, &ZGROUP::Info, "ZTreeGroup"};
