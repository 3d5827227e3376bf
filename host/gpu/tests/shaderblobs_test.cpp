// The 25 programs: every one of the 50 SPIR-V modules passes spirv-val, and spirv-cross's
// reflection of it names the table's entry point and declares the table's samplers and uniform
// buffers in SDL's resource sets, with the uniform block sizes the draw list pushes.
#include "host/gpu/shaderblobs.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>

namespace {

// Two lookups answer a miss differently: the index lookup falls back to 0, the row of "general",
// while the row lookup gives a null pointer. An index of 0 therefore doesn't tell a found
// "general" from an unknown or null name.
TEST(ShaderBlobs, TheTableFindsItsRowsByName)
{
    EXPECT_EQ(g_lNrShaderBlobs, 25);
    // These numbers pin the order of the table as well as its names: a row inserted before
    // "surfacelight" would move it from 22 to 23 and fail here, and 24 is the last of the 25 rows.
    EXPECT_EQ(ShaderIndexSDL("surfacelight"), 22);
    EXPECT_EQ(ShaderIndexSDL("general"), 0);
    EXPECT_EQ(ShaderIndexSDL("launcherdoffinish"), 24);
    EXPECT_EQ(ShaderIndexSDL("no such program"), 0);
    EXPECT_EQ(ShaderIndexSDL(nullptr), 0);
    EXPECT_EQ(ShaderBlobSDL("nothing"), nullptr);
    // Asserted rather than expected, since the next line dereferences the row.
    ASSERT_NE(ShaderBlobSDL("pcmaterial"), nullptr);
    EXPECT_EQ(ShaderBlobSDL("pcmaterial")->m_Fragment.m_lSamplers, 9u);
    EXPECT_STREQ(ShaderBlobSDL("enhanceao")->m_Vertex.m_pEntry, "VSFull");
    for (const SShaderBlobSDL& row : g_aShaderBlobs) {
        // A SPIR-V module starts with a header of five 32-bit words, 20 bytes, so a larger size
        // means that something follows the header.
        EXPECT_GT(row.m_Vertex.m_lSpirvSize, 20u) << row.m_pName;
        EXPECT_GT(row.m_Fragment.m_lSpirvSize, 20u) << row.m_pName;
        // The Metal source is kept as text and must contain the entry point's name somewhere; this
        // is a substring search, not a compile.
        EXPECT_NE(SDL_strstr(row.m_Vertex.m_pMsl, row.m_Vertex.m_pEntry), nullptr) << row.m_pName;
        EXPECT_NE(SDL_strstr(row.m_Fragment.m_pMsl, row.m_Fragment.m_pEntry), nullptr) << row.m_pName;
    }
    // The row is a real one, so the null result comes from the null device.
    EXPECT_EQ(ShaderCreateSDL(nullptr, &g_aShaderBlobs[0], eShaderVertex), nullptr);
}

TEST(ShaderBlobs, EveryModuleValidatesAndDeclaresTheTablesResources)
{
    // One line per module: file, entry point, stage, samplers, uniform buffers, embedded size.
    std::string lines;
    const std::string dir = kvntest::BinaryDir() + "/shaders/gpu/";
    for (const SShaderBlobSDL& row : g_aShaderBlobs) {
        for (int stage = 0; stage < 2; ++stage) {
            const SShaderStageSDL& s = stage == 0 ? row.m_Vertex : row.m_Fragment;
            // Six fields split by blanks, in the order the script unpacks them. The fragment stage
            // of "pcmaterial" gives a path ending in pcmaterial_frag.spv, its entry point, then
            // "frag 9", its uniform buffer count and its byte size.
            lines += dir + row.m_pName + (stage == 0 ? "_vert.spv " : "_frag.spv ") + s.m_pEntry +
                     (stage == 0 ? " vert " : " frag ") + std::to_string(s.m_lSamplers) + " " +
                     std::to_string(s.m_lUniformBuffers) + " " + std::to_string(s.m_lSpirvSize) + "\n";
        }
    }
    // Each module's file is checked against its line. Bindings must run from 0 without gaps, so 9
    // samplers need exactly 0 to 8, and a resource in another set is an error: vertex stages use
    // sets 0 and 1, fragment stages 2 and 3. Block sizes are compared just for the blocks listed
    // in the sizes table; a block missing from it passes at any size. A mismatch is printed and
    // counted, and the loop goes on, so one run reports them all.
    const char* script = R"(
import json, os, subprocess, sys
# Uniform block sizes by program, stage and binding that the draw list and passes push.
sizes = {('general', 'vert', 0): 304, ('general', 'frag', 0): 416, ('bonepixel', 'frag', 0): 416,
         ('surfacelight', 'vert', 0): 304, ('surfacelight', 'vert', 1): 64,
         ('surfacelight', 'frag', 0): 416, ('surfacelight', 'frag', 1): 784,
         ('launcherdof', 'frag', 0): 208, ('launcherdoffinish', 'frag', 0): 208}
errors = 0
count = 0
for line in sys.stdin.read().splitlines():
    path, entry, mode, samplers, ubos, size = line.split()
    count += 1
    name = os.path.basename(path).rsplit('_', 1)[0]
    if os.path.getsize(path) != int(size):
        print('%s: embedded %s bytes, file %d' % (path, size, os.path.getsize(path))); errors += 1
    v = subprocess.run(['spirv-val', path], capture_output=True, text=True)
    if v.returncode != 0:
        print('%s: spirv-val: %s' % (path, v.stdout + v.stderr)); errors += 1
    r = subprocess.run(['spirv-cross', path, '--reflect'], capture_output=True, text=True)
    info = json.loads(r.stdout)
    eps = [(e['name'], e['mode']) for e in info.get('entryPoints', [])]
    if eps != [(entry, mode)]:
        print('%s: entry points %s' % (path, eps)); errors += 1
    sampler_set, ubo_set = (0, 1) if mode == 'vert' else (2, 3)
    textures = sorted(t['binding'] for t in info.get('textures', []) if t['set'] == sampler_set)
    others = [t for t in info.get('textures', []) if t['set'] != sampler_set]
    if textures != list(range(int(samplers))) or others:
        print('%s: samplers %s, expected %s' % (path, textures, samplers)); errors += 1
    blocks = info.get('ubos', [])
    bindings = sorted(b['binding'] for b in blocks if b['set'] == ubo_set)
    if bindings != list(range(int(ubos))) or any(b['set'] != ubo_set for b in blocks):
        print('%s: uniform buffers %s, expected %s' % (path, bindings, ubos)); errors += 1
    for b in blocks:
        want = sizes.get((name, mode, b['binding']))
        if want is not None and b['block_size'] != want:
            print('%s: uniform block %d is %d bytes, expected %d' % (path, b['binding'], b['block_size'], want)); errors += 1
    if info.get('ssbos') or info.get('images'):
        print('%s: storage resources' % path); errors += 1
print('%d modules, %d errors' % (count, errors))
)";
    kvntest::SProcessOptions options;
    options.input = lines;
    kvntest::SProcessResult r = kvntest::RunPython({"-c", script}, options);
    // Mismatches leave the exit code at 0; this catches a script that broke off, for instance on
    // reflection output that isn't JSON.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 25 rows with two stages each make 50. The whole output is compared, so a printed mismatch
    // fails the test and shows up in its message.
    EXPECT_EQ(r.out, "50 modules, 0 errors\n");
}

}  // namespace
