// The engine save image reader on arbitrary bytes, through the scene database's block read and
// application into a small scene. The first byte picks the road: 0 the rest is the two framed
// blocks as stored (split at the second byte's share); 1 the rest is the control content and
// the compressed data content, framed here; 2 the rest is the control content and the
// uncompressed data content, compressed and framed here; 3 the rest patches a valid image's
// control content and uncompressed data content (pairs of offset and value).
#include "engine/foundation/globalcom.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string Compressed(const std::string& content)
{
    kvnfuzz::SStringOut out;
    {
        ZCompressedOutputStream zlib(out);
        zlib.Write(content.data(), content.size());
    }
    return out.m_Data;
}

// The content of both blocks of the small scene's image (the data block inflated).
kvntest::SImage ValidContent()
{
    kvnfuzz::SFuzzScene scene;
    kvnfuzz::SStringOut control, data;
    {
        ZPackedOutput stream(control, &data, ISerializerStream::TYPE_STRINGTABLE, ISerializerStream::CONTENT_SAVEGAME,
                             false);
        stream.Exchange("EngineDataBase", *static_cast<ZSerializable*>(scene.m_pDb));
        stream.End();
    }
    return {control.m_Data, data.m_Data};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)s_pSys;
    g_pGlobalCom = &g_GlobalCom;
    const uint8_t mode = data[0] & 3;
    const size_t split = (size - 2) * data[1] / 255;
    const std::string first(reinterpret_cast<const char*>(data + 2), split);
    const std::string second(reinterpret_cast<const char*>(data + 2 + split), size - 2 - split);
    kvntest::SImage image;
    switch (mode) {
    case 0:
        image = {first, second};
        break;
    case 1:
        image = {kvntest::FramedBlock(first), kvntest::FramedBlock(second)};
        break;
    case 2:
        image = {kvntest::FramedBlock(first), kvntest::FramedBlock(Compressed(second))};
        break;
    default: {
        static const kvntest::SImage s_Valid = ValidContent();
        image = s_Valid;
        const std::string patches(reinterpret_cast<const char*>(data + 1), size - 1);
        for (size_t i = 0; i + 3 <= patches.size(); i += 3) {
            std::string& block = (patches[i] & 0x80) ? image.data : image.control;
            if (block.empty())
                continue;
            const size_t at = ((size_t(uint8_t(patches[i]) & 0x7F) << 8) | uint8_t(patches[i + 1])) % block.size();
            block[at] = patches[i + 2];
        }
        image = {kvntest::FramedBlock(image.control), kvntest::FramedBlock(Compressed(image.data))};
        break;
    }
    }
    kvnfuzz::SFuzzScene scene;
    kvntest::RestoreImage(*scene.m_pDb, image);
    return 0;
}
