// The readers of a scene's binary blocks on arbitrary bytes. The first byte picks the reader:
//   0 the chunk-file view (lookups, counts, data) and a parameter animation built from it,
//   1 the key-stream unpacker: a ten-word animation header, then the static buffer,
//   2 the material description database (lookups and the object-number remap),
//   3 an animation variation buffer and its weighted choice,
//   4 the checkpoint reader (the second byte's share of the rest are tags).
// Every reader gets a heap copy of exactly its bytes, so reads past them are reported.
#include "engine/scene/animvariation.h"
#include "engine/scene/checkpoint.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/rtanimkeys.h"
#include "engine/scene/rtanimparam.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<uint8_t[]> Copy(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    return copy;
}

void Walk(const CHUNKFILE* chunk, int depth)
{
    if (!chunk || depth > 8)
        return;
    volatile unsigned sink = chunk->CountData();
    const uint8_t* data = chunk->Data();
    if (data && chunk->DataSize())
        sink = sink + data[chunk->DataSize() - 1];
    unsigned count = 0;
    for (int id : {0, 4, 7, 8, 9, 0x80004, 0x100001, 0x100002}) {
        if (chunk->GetData(id, &count))
            Walk(chunk->FindChild(id), depth + 1);
    }
    const CHUNKFILE* child = chunk->FirstChild(chunk->Length());
    for (int i = 0; child && i < 64; ++i) {
        Walk(child, depth + 1);
        child = CHUNKFILE::NextChild(chunk, chunk->Length(), child);
    }
}

void Chunks(uint8_t* bytes, size_t size)
{
    CHUNKFILE* root = CHUNKFILE::Bounded(bytes, size);
    Walk(root, 0);
    if (!root)
        return;
    CHUNKFILE* param = root->FindChild(0x80004);
    ZRunParamAnim anim;
    if (anim.Create(param ? param : root, size & 1, 30.0f)) {
        float value;
        for (int32_t t : {0, 100, 1000, -5000, 0x7FFFFFFF})
            anim.Run(TIMETYPE(t));
        anim.Key(ZRunParamAnim::kChannel1, value);
    }
}

void Keys(uint8_t* bytes, size_t size)
{
    if (size < 40)
        return;
    uint32_t h[10];
    std::memcpy(h, bytes, sizeof h);
    const uint8_t* buffer = bytes + 40;
    const uint32_t bufferSize = static_cast<uint32_t>(size - 40);
    const unsigned samples = h[0];
    for (unsigned channel = 0; channel < 2; ++channel) {
        const uint32_t* offsets = h + 4 + 3 * channel;
        const unsigned keySize = channel ? 12 : 8;
        if (!ZKeysDepack::Check(buffer, bufferSize, samples, offsets[0], offsets[1], offsets[2], keySize))
            continue;
        float out[4];
        for (float s : {0.0f, 0.5f, 1.0f, 2.75f, float(samples) * 0.5f, float(samples) - 1.0f, float(samples) + 3.0f, -2.0f}) {
            if (channel)
                ZKeysDepack::DepackV3(out, s, samples, buffer + offsets[0], buffer + offsets[1], buffer + offsets[2]);
            else
                ZKeysDepack::DepackQ4(out, s, samples, buffer + offsets[0], buffer + offsets[1], buffer + offsets[2]);
        }
    }
}

void Materials(uint8_t* bytes, size_t size)
{
    BS_Runtime::ZMaterialDescriptionDB db;
    if (!db.Init(bytes, static_cast<uint32_t>(size)))
        return;
    db.GetMaterialDescriptionId("Water");
    db.GetPropertyId("ContactSound");
    db.GetEnumId("scene:AllLevels/Weapons#/Engine/Objects/Weapons/Ammo", "Pistol");
    const unsigned remap[4] = {11, 22, 33, 44};
    db.RemapGeoms(remap, 4);
}

void Variations(uint8_t* bytes, size_t size)
{
    ZAnimVariationBuffer buffer;
    if (!buffer.SetBuffer(bytes, static_cast<uint32_t>(size)))
        return;
    for (int16_t h = 0; h < 16; ++h) {
        ZAnimVariation variation;
        ZAnimVariationHandle handle;
        handle.m_iHandle = h;
        if (buffer.GetAnimVariation(variation, handle)) {
            variation.GetAnimOffset(0xFFFFFFFFu, 0.5f);
            variation.GetAnimOffset(0x18, 0.99f);
        }
    }
}

void CheckPoint(uint8_t* bytes, size_t size)
{
    if (size < 1)
        return;
    const size_t tagCount = (size - 1) * bytes[0] / 256;
    const uint8_t* tags = bytes + 1;
    const uint8_t* data = tags + tagCount;
    ZCheckPointBuffer buffer(data, static_cast<unsigned>(size - 1 - tagCount), tagCount ? tags : nullptr,
                             static_cast<unsigned>(tagCount));
    buffer.GetUncompressedDataSize();
    for (size_t i = 0; i < 64; ++i) {
        float f, v[3], m[9];
        int n;
        bool b;
        switch ((i + bytes[0]) % 8) {
        case 0: buffer >> f; break;
        case 1: buffer >> n; break;
        case 2: buffer >> b; break;
        case 3: buffer >> v; break;
        case 4: buffer >> m; break;
        case 5: buffer.GetMatAsQuat(m); break;
        case 6: buffer.GetCompressedMatXZ(m); break;
        default: buffer.Missmatch(); break;
        }
    }
    uint8_t raw[16];
    buffer.GetDataFromBuffer(raw, sizeof raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::unique_ptr<uint8_t[]> copy = Copy(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0: Chunks(copy.get(), size - 1); break;
    case 1: Keys(copy.get(), size - 1); break;
    case 2: Materials(copy.get(), size - 1); break;
    case 3: Variations(copy.get(), size - 1); break;
    default: CheckPoint(copy.get(), size - 1); break;
    }
    return 0;
}
