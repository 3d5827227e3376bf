// Particle colour files as a damaged installation would supply them: the input is the file's
// text, read into a template's eight colour keys within its length.
#include "engine/objects/particletemplate.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)s_pSys;
    static kvnfuzz::SFuzzScene s_Scene;
    static ZParticleTemplate* s_pTemplate = static_cast<ZParticleTemplate*>(
        s_Scene.m_pRoot->CreateGeom("Smoke", ZParticleTemplate::kClass, false));
    if (!s_pTemplate)
        return 0;
    // An exact-size copy, so a read past the text is caught.
    std::vector<char> text(data, data + size);
    const int keys = s_pTemplate->ParseColorKeys(text.data(), text.size());
    if (keys < 1 || keys > ZParticleTemplate::kColorKeys)
        std::abort();
    return 0;
}
