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

// The entries every scene object's scene properties start with, as the scene-object base
// exchanges them: position, matrix (rows stored z, y, x), prim, inactive flag, bounding box.
// The defaults: the origin, the identity, no prim.
inline void PutGeomBase(ISerializerStream& out, const float* position = nullptr, const float* matrix = nullptr,
                        uint32_t prim = 0)
{
    static const float kOrigin[3] = {0, 0, 0};
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    static const float kNoBox[6] = {0, 0, 0, 0, 0, 0};
    const char* unnamed = nullptr;
    auto floats = [&](const float* values, unsigned count) {
        out.BeginArray(out.GetToken(unnamed), count);
        for (unsigned i = 0; i < count; ++i) {
            float v = values[i];
            out.Exchange(unnamed, v);
        }
        out.EndArray();
    };
    floats(position ? position : kOrigin, 3);
    floats(matrix ? matrix : kIdentity, 9);
    out.Exchange(unnamed, prim);
    bool inactive = false;
    out.Exchange(unnamed, inactive);
    floats(kNoBox, 6);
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
