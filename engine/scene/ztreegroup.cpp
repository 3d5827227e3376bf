#include "engine/scene/ztreegroup.h"

#include "engine/foundation/serializer.h"
#include "engine/scene/classregistry.h"

unsigned ZTreeGroup::m_Id = 0;
unsigned ZTreeGroup::m_Mask = 0;
ZGEOMCLASSINFO ZTreeGroup::m_OldClassInfo("ZTreeGroup", sizeof(ZTreeGroup), 0x100020, "ZGROUP", &ZTreeGroup::m_Id,
                                          &ZTreeGroup::m_Mask, &ZFactoryProducer<ZTreeGroup>::Create);

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZTreeGroup>();

// The container kinds and privacy, scene properties passed through the setters (which register
// the group with its ancestors).
template <bool (ZTreeGroup::*Get)() const, void (ZTreeGroup::*Set)(bool)>
struct STreeGroupFlag {
    static void Exchange(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        ZTreeGroup& group = reinterpret_cast<ZTreeGroup&>(object);
        bool value = stream.IsSaving() && (group.*Get)();
        stream.Exchange(stream.GetToken(node.m_pName), value);
        if (!stream.IsSaving())
            (group.*Set)(value);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Exchange, &Exchange};
};

const RTP::ZPropertyBase s_StaticContainer = {
    nullptr, nullptr, 1,
    &STreeGroupFlag<&ZTreeGroup::IsStaticContainer, &ZTreeGroup::SetStaticContainer>::s_Ops};
const RTP::ZPropertyBase s_Private = {&s_StaticContainer, nullptr, 1,
                                      &STreeGroupFlag<&ZTreeGroup::IsPrivate, &ZTreeGroup::SetPrivate>::s_Ops};
const RTP::ZPropertyBase s_DynamicContainer = {
    &s_Private, nullptr, 1,
    &STreeGroupFlag<&ZTreeGroup::IsDynamicContainer, &ZTreeGroup::SetDynamicContainer>::s_Ops};

}  // namespace

const RTP::ZPropertyInfo ZTreeGroup::Info = {&s_DynamicContainer, &ZGROUP::Info, "ZTreeGroup"};
