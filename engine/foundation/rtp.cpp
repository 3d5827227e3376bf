/*
 * Loads and saves objects by walking static property lists. LoadObject and SaveObject take the
 * list from the virtual GetProperties and hand the whole object to one shared walk, which calls
 * the Load or Save operation of each property whose mask fits the stream. Enumerations use the
 * same exchange in both directions, while pooled strings need a separate step for each.
 */
#include "engine/foundation/rtp.h"

#include "engine/foundation/rtstring.h"

namespace RTP {

const ZPropertyInfo cBase::Info = {nullptr, nullptr, "RTP::cBase"};
const ZPropertyOps ZEnumProperty::s_Ops = {&ZEnumProperty::Load, &ZEnumProperty::Save};

namespace {

void Walk(ZSerializableBase& object, const ZPropertyInfo& info, ISerializerStream& stream, bool saving)
{
    if (info.m_pBase) {
        Walk(object, *info.m_pBase, stream, saving);
    }
    // Content kind 2 gives bit value 4, so a property with mask 5 (kinds 0 and 2) takes part and
    // one with mask 3 does not.
    unsigned bit = 1u << (stream.GetContent() & 31);
    for (const ZPropertyBase* node = info.m_pFirst; node; node = node->m_pNext) {
        if (node->m_lMask & bit) {
            (saving ? node->m_pOps->Save : node->m_pOps->Load)(*node, stream, object);
        }
    }
}

}  // namespace

void LoadSerializable(ZSerializableBase& object, const ZPropertyInfo& info, ISerializerStream& stream)
{
    Walk(object, info, stream, false);
}

void SaveSerializable(ZSerializableBase& object, const ZPropertyInfo& info, ISerializerStream& stream)
{
    Walk(object, info, stream, true);
}

void ZEnumProperty::Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    const auto& property = static_cast<const ZEnumProperty&>(node);
    char* member = reinterpret_cast<char*>(&object) + property.m_lOffset;
    stream.ExchangeEnum(stream.GetToken(property.m_pName), member, 1, *property.m_pEnumInfo);
}

void ZEnumProperty::Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    Load(node, stream, object);
}

void LoadConstString(ISerializerStream& stream, const char* name, ZRTString& string)
{
    const char* text = nullptr;
    stream.Exchange(name, text);
    // The assignment looks the text up in the string pool; a text still null leaves the string
    // without text.
    string = text;
}

void SaveConstString(ISerializerStream& stream, const char* name, ZRTString& string)
{
    const char* text = string.GetText();
    stream.Exchange(name, text);
}

ZSerializableBase& cBase::WholeObject()
{
    // The cast to void* yields the start of the most derived object, which can lie before this
    // when cBase is not its first base.
    return *static_cast<ZSerializableBase*>(dynamic_cast<void*>(this));
}

void cBase::LoadObject(IInputSerializerStream& stream)
{
    LoadSerializable(WholeObject(), GetProperties(), stream);
}

void cBase::SaveObject(IOutputSerializerStream& stream)
{
    SaveSerializable(WholeObject(), GetProperties(), stream);
}

}  // namespace RTP
