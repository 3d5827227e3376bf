// Packed property streams for scene-object tests: write one with a body, read one back into
// a body, and the whole-object view the property lists walk.
#pragma once

#include "engine/foundation/packed.h"
#include "engine/foundation/rtp.h"
#include "engine/foundation/tests/streamtestsupport.h"

#include <functional>
#include <string>

namespace kvntest {

inline std::string WritePropertyStream(unsigned content, const std::function<void(ISerializerStream&)>& body,
                                       unsigned type = ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES)
{
    StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(type), ISerializerStream::EContent(content), false);
        body(out);
        out.End();
    }
    return control.data;
}

// False when the reader failed.
inline bool ReadPropertyStream(const std::string& bytes, const std::function<void(ZPackedInput&)>& body)
{
    StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    body(reader);
    return !reader.IsFailed();
}

// The property lists of an object (single inheritance: the object starts the whole object).
template <class T>
void SaveProperties(T& object, ISerializerStream& out)
{
    RTP::SaveSerializable(reinterpret_cast<ZSerializableBase&>(object), object.GetProperties(), out);
}
template <class T>
void LoadProperties(T& object, ISerializerStream& in)
{
    RTP::LoadSerializable(reinterpret_cast<ZSerializableBase&>(object), object.GetProperties(), in);
}

}  // namespace kvntest
