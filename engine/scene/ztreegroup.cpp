#include "engine/scene/ztreegroup.h"

#include "engine/foundation/serializer.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

unsigned ZTreeGroup::m_Id = 0;
unsigned ZTreeGroup::m_Mask = 0;
ZGEOMCLASSINFO ZTreeGroup::m_OldClassInfo("ZTreeGroup", sizeof(ZTreeGroup), 0x100020, "ZGROUP", &ZTreeGroup::m_Id,
                                          &ZTreeGroup::m_Mask, &ZFactoryProducer<ZTreeGroup>::Create);

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZTreeGroup>();

// The container kinds and privacy, set through the virtual setters (rooms always stay static).
void GetDynamic(ZTreeGroup& g, bool& v) { v = g.IsDynamicContainer(); }
void SetDynamic(ZTreeGroup& g, const bool& v) { g.SetDynamicContainer(v); }
void GetPrivate(ZTreeGroup& g, bool& v) { v = g.IsPrivate(); }
void SetPrivate(ZTreeGroup& g, const bool& v) { g.SetPrivate(v); }
void GetStatic(ZTreeGroup& g, bool& v) { v = g.IsStaticContainer(); }
void SetStatic(ZTreeGroup& g, const bool& v) { g.SetStaticContainer(v); }

const RTP::ZPropertyBase s_StaticContainer = {nullptr, nullptr, RTP::kSceneStream,
                                              RTP::kAccessor<GetStatic, SetStatic>};
const RTP::ZPropertyBase s_Private = {&s_StaticContainer, nullptr, RTP::kSceneStream,
                                      RTP::kAccessor<GetPrivate, SetPrivate>};
const RTP::ZPropertyBase s_DynamicContainer = {&s_Private, nullptr, RTP::kSceneStream,
                                               RTP::kAccessor<GetDynamic, SetDynamic>};

}  // namespace

const RTP::ZPropertyInfo ZTreeGroup::Info = {&s_DynamicContainer, &ZGROUP::Info, "ZTreeGroup"};
