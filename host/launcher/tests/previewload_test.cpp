// The launcher preview's loading: the hideout archive's choice, the five members read from ZIPs
// Python wrote (a long comment, a bzip2 member, no end record), the pistol found in object
// tables (the later pickup match, the fallback, the stack and the bounds), the kit's hideout
// scene loaded into a placed model with the renderer's prim tables put back, the worker's one
// load per source, and the built-in pictures against a Python transcription.
#include "engine/render/primhandles.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/previewdraw.h"
#include "host/launcher/previewload.h"
#include "host/launcher/previewmodel.h"
#include "host/launcher/previewstate.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL.h>
#include <zlib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The log lines of the preview ("launcher model: ..."), from any thread.
class PreviewLog {
public:
    // The log function is global to SDL, so the one in place is remembered and comes back in the
    // destructor. The object registers its own address and must stay where it is while it is
    // installed.
    PreviewLog()
    {
        SDL_GetLogOutputFunction(&m_pOld, &m_pOldData);
        SDL_SetLogOutputFunction(Collect, this);
    }
    ~PreviewLog() { SDL_SetLogOutputFunction(m_pOld, m_pOldData); }
    // Returns a copy made under the lock, so a caller can walk it while the worker goes on
    // logging.
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Lines;
    }
    // Counts lines that contain the part, each once however often the part occurs in it. The tests
    // use this to count loads, since a load leaves one known line.
    int Count(const std::string& part)
    {
        int n = 0;
        for (const std::string& line : Lines())
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    // Called by SDL on whichever thread logs; `data` is the object given at registration. Lines
    // without the 16-character prefix are dropped before the lock is taken, and nothing is passed
    // on to the former log function.
    static void SDLCALL Collect(void* data, int, SDL_LogPriority, const char* message)
    {
        auto* self = static_cast<PreviewLog*>(data);
        if (SDL_strncmp(message, "launcher model: ", 16) != 0)
            return;
        std::lock_guard<std::mutex> lock(self->m_Mutex);
        self->m_Lines.emplace_back(message);
    }
    SDL_LogOutputFunction m_pOld = nullptr;
    void* m_pOldData = nullptr;
    std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
};

// Has the Python fixture write an archive of the given kind and returns its path. The name comes
// from the kind alone, so a second call with the same kind and folder writes to the same path. A
// failed script fails the test but still returns the path.
std::string Zip(const kvntest::TempDir& dir, const std::string& kind)
{
    const std::string path = dir / (kind + ".zip");
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("scenekit/hideoutscene.py"), "zip", path, kind});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return path;
}

TEST(PreviewLoad, TheHideoutListingTakesTheFirstZipUnlessALaterOneSaysHideout)
{
    // The entries of a folder in the order they are listed, each with a flag that says it is a
    // folder itself, and the name that must remain at the end.
    struct SCase {
        std::vector<std::pair<const char*, bool>> names;
        const char* chosen;
    } const cases[] = {
        {{{"A.ZIP", false}, {"loader.zip", false}, {"B_hideout.zip", false}}, "B_hideout.zip"},
        {{{"A.ZIP", false}, {"B.ZIP", false}}, "A.ZIP"},
        {{{"hideout.zip", true}, {"x.txt", false}, {".zip", false}, {"Loader_hideout.ZIP", false}}, ".zip"},
        {{{"A_hideout.zip", false}, {"B_HIDEOUT.Zip", false}, {"C.zip", false}}, "B_HIDEOUT.Zip"},
    };
    for (const SCase& c : cases) {
        // The choice lives in this buffer between the calls, so it has to start empty. In the
        // first case A.ZIP fills it, loader.zip changes nothing and B_hideout.zip replaces it. In
        // the third the folder and the text file are passed over, ".zip" is taken, and the
        // loader's archive does not replace it although its name has "hideout" in it. In the
        // fourth the later of two hideout names wins and the plain C.zip after it does not.
        char out[128] = "";
        for (const auto& [name, folder] : c.names)
            HideoutListCallback(out, name, folder);
        EXPECT_STREQ(out, c.chosen);
    }
    char out[128] = "";
    // 304 characters against a buffer of 128: the name is cut and the last byte kept for the
    // terminator.
    const std::string longName = std::string(300, 'h') + ".zip";
    HideoutListCallback(out, longName.c_str(), false);
    EXPECT_EQ(SDL_strlen(out), 127u) << "cut to 127 characters";
    for (const char* stock : {"w_bone_frame", "W_BONE_SLIDE", "w_bone_barrel", "w_bone_clip", "w_bone_hammer", "ground"})
        EXPECT_TRUE(IsStockBrasslingBone(stock)) << stock;
    // The whole name has to match, so a stock name with one more character is refused, as is the
    // empty name.
    for (const char* other : {"w_bone_sight", "w_bone_silencer", "", "w_bone_frame2"})
        EXPECT_FALSE(IsStockBrasslingBone(other)) << other;
}

// An object table as the GMS member holds it (stored or deflated) with its string buffer.
struct SScene {
    // A header of 9 bytes and then the table: the table's unpacked size in bytes 0 to 3, and byte
    // 8, which is 1 for a stored table and 0 for a deflated one.
    std::vector<uint8_t> gms;
    // Names one after the other, each with its terminator; a record refers to its name by the byte
    // offset in here.
    std::vector<uint8_t> buf;
};
struct SObject {
    const char* name;
    uint32_t prim;
    // Whether the object goes on the stack of parents, so that the objects after it are its
    // children.
    bool push;
    // How many parents leave the stack before this object is looked at.
    uint32_t pops;
    uint32_t recordAt = 0;   // 0: the next free place; else a forced word index
};

// Writes four bytes in the machine's own order at any offset, aligned or not, and grows the vector
// with zeros when the place lies past its end. Scene relies on that growth to append the list.
void Put32(std::vector<uint8_t>* v, size_t at, uint32_t value)
{
    if (v->size() < at + 4)
        v->resize(at + 4);
    std::memcpy(v->data() + at, &value, 4);
}

// Builds the member the way the finder reads it. The table starts with 16 bytes, whose first word
// is the offset of the list; then come records of 56 bytes with the name offset at 0 and the prim
// at 12; then the list, a count followed by 8 bytes for each object.
SScene Scene(const std::vector<SObject>& objects, bool deflated = false)
{
    SScene s;
    // The first name starts at offset 1, which leaves offset 0 as an empty name.
    s.buf.push_back(0);
    std::vector<uint8_t> table(16, 0);
    std::vector<uint32_t> entries;
    for (const SObject& o : objects) {
        const uint32_t name = uint32_t(s.buf.size());
        s.buf.insert(s.buf.end(), o.name, o.name + SDL_strlen(o.name) + 1);
        const size_t at = table.size();
        table.resize(at + 56, 0);
        Put32(&table, at, name);
        Put32(&table, at + 12, o.prim);
        // The low 24 bits are the record's place in words, bit 24 is the push and the pops start
        // at bit 25. A third object lies at byte 128, so with one pop and no push its entry is 32
        // + (1 << 25), or 0x02000020.
        entries.push_back((o.recordAt ? o.recordAt : uint32_t(at / 4)) | (o.push ? 1u << 24 : 0) | (o.pops << 25));
    }
    // Only now is the size the place where the list begins; for two objects that is 16 + 2 * 56 =
    // 128.
    Put32(&table, 0, uint32_t(table.size()));
    const size_t list = table.size();
    Put32(&table, list, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        Put32(&table, list + 4 + 8 * i, entries[i]), Put32(&table, list + 8 + 8 * i, 0);
    // A table below 80 bytes is refused by the finder. One object already makes 84 bytes, so the
    // padding acts only on an empty list.
    if (table.size() < 80)
        table.resize(80, 0);
    s.gms.assign(9, 0);
    Put32(&s.gms, 0, uint32_t(table.size()));
    if (!deflated) {
        s.gms[8] = 1;
        s.gms.insert(s.gms.end(), table.begin(), table.end());
        return s;
    }
    z_stream z{};
    // The negative window size makes a raw deflate stream, without the zlib header and checksum.
    // deflateBound gives enough room to finish it in a single call.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> packed(deflateBound(&z, uLong(table.size())));
    z.next_in = table.data();
    z.avail_in = uInt(table.size());
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    // Cut to what was really written, since the bound is larger than the stream.
    packed.resize(z.total_out);
    deflateEnd(&z);
    s.gms.insert(s.gms.end(), packed.begin(), packed.end());
    return s;
}

uint32_t Find(const SScene& s)
{
    return PreviewFindPistol(s.gms.data(), s.gms.size(), s.buf.data(), s.buf.size());
}

TEST(PreviewLoad, ThePistolIsTheLaterPickupMatchOrElseTheFallback)
{
    // Pushed, so the objects after it are its children until something pops it or is pushed over
    // it.
    const SObject pickup{"Custom_Pistol_PICKUP", 0, true, 0};
    struct SCase {
        std::vector<SObject> objects;
        uint32_t prim;
        const char* what;
    } const cases[] = {
        {{pickup, {"Ground01", 11, false, 0}, {"Ground02", 12, false, 0}}, 12, "the later of two matches"},
        {{pickup, {"ground02", 12, false, 0}, {"GROUND01", 11, false, 0}}, 11, "any case, the later in the list"},
        {{{"Custom_Pistol", 0, true, 0}, {"Ground01", 21, false, 0}, {"Ground02", 22, false, 0}}, 21, "the fallback"},
        {{{"Custom_Pistol", 0, true, 0}, {"Ground01", 21, false, 1}, pickup, {"Ground02", 12, false, 0}}, 12,
         "a pickup match beats the fallback"},
        {{pickup, {"Ground01", 0, false, 0}}, 0, "no prim"},
        {{pickup, {"Ground01", 11, false, 0}, {"Ground02", 12, false, 1}}, 11, "popped: Ground02 has no parent"},
        {{pickup, {"Ground01", 11, false, 1}}, 0, "a record's pops come before it"},
        {{pickup, {"Stock", 0, true, 0}, {"Ground02", 12, false, 0}}, 0, "the parent is the top of the stack"},
        {{pickup, {"Stock", 0, true, 0}, {"Ground02", 12, false, 1}}, 12, "popped before the record"},
        {{{"Ground01", 11, false, 5}}, 0, "pops below an empty stack"},
    };
    // Each table is looked up stored and deflated, and the packing must make no difference. In the
    // case with "Stock", that object is pushed over the pickup and hides it from Ground02; one pop
    // uncovers the pickup again and prim 12 is found.
    for (const SCase& c : cases) {
        EXPECT_EQ(Find(Scene(c.objects)), c.prim) << c.what;
        EXPECT_EQ(Find(Scene(c.objects, true)), c.prim) << c.what << " (deflated)";
    }
    // 33 nested names: the 33rd is not pushed, so its child's parent is the 32nd.
    std::vector<SObject> deep;
    // 31 outer names and the pickup fill the 32 places of the stack. "Lost" finds no room, so the
    // pickup is still on top when Ground01 comes. Had "Lost" been pushed, the result would be 0.
    for (int i = 0; i < 31; ++i)
        deep.push_back({"Outer", 0, true, 0});
    deep.push_back({"Custom_Pistol_PICKUP", 0, true, 0});
    deep.push_back({"Lost", 0, true, 0});
    deep.push_back({"Ground01", 11, false, 0});
    EXPECT_EQ(Find(Scene(deep)), 11u) << "a 33rd push is dropped";

    // Bounds: a record past the table ends the walk; short, wrong-sized and cut members give nothing.
    std::vector<SObject> past{pickup, {"Ground01", 11, false, 0, 100000}, {"Ground02", 12, false, 0}};
    // Word 100000 lies far outside the table. The walk stops there, so Ground02 behind it is not
    // found although its own record is good.
    EXPECT_EQ(Find(Scene(past)), 0u);
    SScene s = Scene({pickup, {"Ground01", 11, false, 0}});
    EXPECT_EQ(PreviewFindPistol(s.gms.data(), 15, s.buf.data(), s.buf.size()), 0u);
    // A stored member has to be exactly the table and its 9 header bytes, so one byte less is
    // already refused.
    EXPECT_EQ(PreviewFindPistol(s.gms.data(), s.gms.size() - 1, s.buf.data(), s.buf.size()), 0u) << "n + 9 bytes";
    EXPECT_EQ(PreviewFindPistol(s.gms.data(), s.gms.size(), s.buf.data(), 3), 0u) << "names past the buffer are empty";
    SScene small = s;
    Put32(&small.gms, 0, 79);
    EXPECT_EQ(Find(small), 0u) << "a table below 80 bytes";
    SScene deflated = Scene({pickup, {"Ground01", 11, false, 0}}, true);
    // The header now announces a size other than the one the stream unpacks to.
    Put32(&deflated.gms, 0, uint32_t(deflated.gms.size()) * 4);
    EXPECT_EQ(Find(deflated), 0u) << "the stream must fill exactly n bytes";
}

TEST(PreviewLoad, TheArchiveGivesItsFiveMembersOrItsLogLine)
{
    const kvntest::TempDir dir;
    PreviewLog log;
    struct SCase {
        const char* kind;
        bool read;
        const char* line;
    } const cases[] = {{"comment", true, nullptr},
                       {"kit", true, nullptr},
                       {"bzip2", false, "launcher model: missing scene members in "},
                       {"noend", false, "launcher model: missing scene members in "}};
    for (const SCase& c : cases) {
        // Zeroed, so every pointer in the job is null until it is filled, and allocated with SDL
        // because FreeLoadJob takes the job over at the end.
        auto* job = static_cast<SLoadJob*>(SDL_calloc(1, sizeof(SLoadJob)));
        const std::string path = Zip(dir, c.kind);
        SDL_strlcpy(job->m_szZipPath, path.c_str(), sizeof job->m_szZipPath);
        EXPECT_EQ(PreviewReadSceneMembers(job), c.read) << c.kind;
        if (c.read)
            for (int m = 0; m < kPreviewMemberCount; ++m)
                EXPECT_GT(job->m_alMemberSizes[m], 0u) << c.kind << " member " << m;
        // One log collects the lines of all four archives. The path in the searched text ties the
        // line to its own archive.
        if (c.line)
            EXPECT_EQ(log.Count(std::string(c.line) + path), 1) << c.kind;
        FreeLoadJob(job);
    }
    auto* job = static_cast<SLoadJob*>(SDL_calloc(1, sizeof(SLoadJob)));
    SDL_strlcpy(job->m_szZipPath, (dir / "none.zip").c_str(), sizeof job->m_szZipPath);
    EXPECT_FALSE(PreviewReadSceneMembers(job));
    // The / that joins the path binds tighter than the +, so this is the message followed by the
    // full path. A file that does not open has a line of its own, apart from the one about missing
    // members.
    EXPECT_EQ(log.Count("launcher model: cannot open " + dir / "none.zip"), 1);
    FreeLoadJob(job);
}

TEST(PreviewLoad, TheKitsHideoutBecomesTwoPlacedCopiesAndThePrimTablesComeBack)
{
    const kvntest::TempDir dir;
    PreviewLog log;
    unsigned char sentinel[16] = {};
    // Stands for a prim the game has loaded. The conversion works through these same global
    // tables, so the slot must hold this pointer and size again once the job has run.
    g_apPrimHandleToPointerTable[5] = sentinel;
    g_alPrimHandleToSizeTable[5] = 16;
    auto* job = static_cast<SLoadJob*>(SDL_calloc(1, sizeof(SLoadJob)));
    SDL_strlcpy(job->m_szZipPath, Zip(dir, "kit").c_str(), sizeof job->m_szZipPath);
    // Run on this thread and not through the worker, so the result can be read straight from the
    // job.
    RunLoadJob(job);
    EXPECT_EQ(g_apPrimHandleToPointerTable[5], sentinel) << "the game's table is its own again";
    EXPECT_EQ(g_alPrimHandleToSizeTable[5], 16u);
    // The sentinel is on this test's stack; its address must not stay in a global table after the
    // return.
    g_apPrimHandleToPointerTable[5] = nullptr;
    g_alPrimHandleToSizeTable[5] = 0;
    const SCpuModelData& m = job->m_Model;
    ASSERT_TRUE(m.m_bReady) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(m.m_lSubMeshCount, 1u);
    // The pistol is shown as a pair: four vertices and six indices for one quad, both doubled. The
    // 12 indices are the 4 triangles of the log line.
    EXPECT_EQ(m.m_lVertexCount, 8u) << "the quad twice";
    EXPECT_EQ(m.m_lIndexCount, 12u);
    ASSERT_EQ(m.m_lTextureCount, 1u);
    EXPECT_EQ(m.m_aTextures[0].m_uId, 1);
    EXPECT_EQ(m.m_aTextures[0].m_pPixels[0], 200);
    EXPECT_EQ(m.m_aTextures[0].m_pPixels[1], 120);
    // A submesh names its texture by id, not by position in the texture array; id 1 is the texture
    // at position 0.
    EXPECT_EQ(m.m_aSubMeshes[0].m_auTextureIds[0], 1);
    // Centred: the placed positions' box is around the origin; the radius is the farthest vertex.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f}, far = 0.0f;
    // Gathers the box and the largest distance from the origin over both copies, from the finished
    // positions, to compare with what the model says about itself.
    for (uint32_t v = 0; v < m.m_lVertexCount; ++v) {
        const float* p = m.m_pVertices[v].m_vPosition;
        EXPECT_EQ(p[3], 1.0f);
        for (int k = 0; k < 3; ++k)
            lo[k] = SDL_min(lo[k], p[k]), hi[k] = SDL_max(hi[k], p[k]);
        far = SDL_max(far, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
        EXPECT_EQ(m.m_pVertices[v].m_aLight1[0], 50);
        EXPECT_EQ(m.m_pVertices[v].m_aColour[0], 128);
    }
    // The two ends of the box add up to zero on an axis exactly when its middle is at the origin.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(lo[k] + hi[k], 0.0f, 1e-5f) << k;
    EXPECT_NEAR(m.m_fRadius, far, 1e-6f);
    // The second and third index of every triangle swapped, each copy on its own vertices.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_LT(m.m_pIndices[i], 4u);
    // The indices count over the whole vertex array, so the second copy must use vertices 4 to 7.
    // With indices left at 0 to 3 it would be drawn on top of the first.
    for (uint32_t i = 6; i < 12; ++i)
        EXPECT_GE(m.m_pIndices[i], 4u);
    // The text stops after "span=" so that the measured number is not part of the check.
    EXPECT_EQ(log.Count("launcher model: loaded Dual Ridavizovo (1 submeshes, 8 verts, 4 tris, 1 textures, span="), 1)
        << ::testing::PrintToString(log.Lines());
    FreeLoadJob(job);
}

// The skinned head record's bone table names the bones: parts on a bone that is not one of the
// six stock ones (here a sight) are left out; without a table that resolves every bone counts.
TEST(PreviewLoad, PartsOnBonesOtherThanTheStockOnesAreLeftOut)
{
    // A head record and a bone table written byte by byte, only with the fields the lookup needs.
    // A bone takes 64 bytes with its name at byte 28, so two bones fill the table exactly, and the
    // zeros after a name end it.
    uint8_t head[144] = {}, table[128] = {};
    head[2] = 1;       // kind 1
    head[72] = 2;      // two bones
    head[112] = 7;     // the bone table's handle
    std::memcpy(table + 28, "W_BONE_SLIDE", 12);
    std::memcpy(table + 64 + 28, "sight", 5);
    // Slots 6 and 7 of the global tables are borrowed for the head and for the table it points to.
    // Their contents are kept here and put back at the end.
    unsigned char* const savedPointers[2] = {g_apPrimHandleToPointerTable[6], g_apPrimHandleToPointerTable[7]};
    const uint32_t savedSizes[2] = {g_alPrimHandleToSizeTable[6], g_alPrimHandleToSizeTable[7]};
    g_apPrimHandleToPointerTable[6] = head;
    g_alPrimHandleToSizeTable[6] = sizeof head;
    g_apPrimHandleToPointerTable[7] = table;
    // One byte short of two bones. The names then count as unknown and every bone is accepted, the
    // sight included.
    g_alPrimHandleToSizeTable[7] = 127;
    SPreviewBones bones;
    PreviewAcceptedBones(6, &bones);
    EXPECT_TRUE(bones.m_abAccepted[1]) << "a table shorter than its bones does not resolve";
    // With its full 128 bytes the same table resolves: the slide is a stock bone in any case of
    // letters, the sight is not, and a bone past the last entry is refused.
    g_alPrimHandleToSizeTable[7] = sizeof table;
    PreviewAcceptedBones(6, &bones);
    EXPECT_TRUE(bones.m_abAccepted[0]);
    EXPECT_FALSE(bones.m_abAccepted[1]);
    EXPECT_FALSE(bones.m_abAccepted[2]) << "beyond the table";

    // Two rigid quads, the first on the slide, the second on the sight.
    SPrimDecodeVertex vertices[8] = {};
    // The low two bits of the number give x and y and the next one gives z, so vertices 0 to 3 lie
    // at z 0 and 4 to 7 at z 1. Vertex 6 is at (0, 1, 1).
    for (int v = 0; v < 8; ++v) {
        vertices[v].m_vPosition[0] = float(v & 1);
        vertices[v].m_vPosition[1] = float((v >> 1) & 1);
        vertices[v].m_vPosition[2] = float(v >> 2);
    }
    // The indices start again at 0 for the second quad because they count from the submesh's own
    // first vertex.
    uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3};
    SPrimDecodeSubMesh subs[2] = {};
    for (int k = 0; k < 2; ++k) {
        subs[k].m_lDecodeFlags = kPrimDecodeByteB8;
        subs[k].m_uByteD = 1;
        // Puts the first quad on bone 0, the slide, and the second on bone 1, the sight.
        subs[k].m_uByteI = uint8_t(k);
        subs[k].m_lFirstVertex = 4 * k;
        subs[k].m_lVertexCount = 4;
        subs[k].m_lFirstIndex = 6 * k;
        subs[k].m_lIndexCount = 6;
    }
    SPrimDecodeMesh mesh{};
    mesh.m_pSubMeshes = subs;
    mesh.m_pVertices = vertices;
    mesh.m_pIndices = indices;
    mesh.m_lSubMeshCount = 2;
    mesh.m_lVertexCount = 8;
    mesh.m_lIndexCount = 12;
    auto* model = static_cast<SCpuModelData*>(SDL_calloc(1, sizeof(SCpuModelData)));
    EXPECT_TRUE(PreviewBuildModel(mesh, bones, nullptr, 0, model));
    EXPECT_EQ(model->m_lSubMeshCount, 1u);
    EXPECT_EQ(model->m_lVertexCount, 8u) << "the slide's quad twice";
    // The span along z tells which quad was kept: together with the one at z 1 it would not be 0.
    EXPECT_FLOAT_EQ(model->m_vSpans[2], 0.0f) << "the sight's quad lies at z 1";
    // The model owns these two arrays and no pictures, as no textures were given to the build, so
    // they are freed by hand before the model itself.
    SDL_free(model->m_pVertices);
    SDL_free(model->m_pIndices);
    SDL_free(model);
    for (int k = 0; k < 2; ++k) {
        g_apPrimHandleToPointerTable[6 + k] = savedPointers[k];
        g_alPrimHandleToSizeTable[6 + k] = savedSizes[k];
    }
}

// The worker's protocol with a stand-in device and pipeline (no model becomes ready here, so
// nothing is uploaded): one load per source, a change waiting for the running load.
class PreviewWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        *PreviewState() = SPreviewModelState{};
        // Only the address matters: it makes the device and the pipeline non-null so that a load
        // can start. Nothing may be called on them, as there is an int behind them.
        PreviewState()->m_pDevice = reinterpret_cast<SDL_GPUDevice*>(&m_Stand);
        PreviewState()->m_pMainPipeline = reinterpret_cast<SDL_GPUGraphicsPipeline*>(&m_Stand);
    }
    void TearDown() override
    {
        // The worker uses the shared state, so it has to be stopped before the state is wiped.
        PreviewStopWorker();
        *PreviewState() = SPreviewModelState{};
    }
    // Polls for up to 2000 turns of 5 ms, about ten seconds. LauncherModelReady is called for its
    // effect, as its result is dropped. Running out of time is not reported here; the checks after
    // the call would show it.
    static void WaitIdle()
    {
        for (int i = 0; i < 2000 && LauncherModelBusy(); ++i) {
            LauncherModelReady();
            SDL_Delay(5);
        }
    }
    int m_Stand = 0;
};

TEST_F(PreviewWorker, OneSourceStartsOneLoadAndAChangeWaitsForTheRunningOne)
{
    const kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"install", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::MakeDirs(dir / "pc/Scenes/Hideout"));
    // This archive has all its members but no pistol in its table, so a load of it ends with the
    // "not found" line and no model. The number of those lines is the number of loads.
    const std::string zip = Zip(dir, "comment");
    // The archive is moved to where the preview looks for it inside an installation. Both places
    // are in the same temporary folder, so a rename is enough.
    ASSERT_EQ(std::rename(zip.c_str(), (dir / "pc/Scenes/Hideout/Hideout.zip").c_str()), 0);
    const std::string plain = dir / "plain";
    ASSERT_TRUE(kvntest::MakeDirs(plain));
    PreviewLog log;

    LauncherModelEnsureLoaded((dir / "pc").c_str(), false);
    // Asked again while the first load may still be running, and once more below when it has
    // ended; neither may start a second load.
    LauncherModelEnsureLoaded((dir / "pc").c_str(), false);
    WaitIdle();
    LauncherModelEnsureLoaded((dir / "pc").c_str(), false);
    EXPECT_EQ(log.Count("launcher model: Custom_Pistol_PICKUP not found"), 1) << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(LauncherModelReady());

    // A change while loading: the running load ends before the new source is taken.
    PreviewState()->m_szSourcePath[0] = '\0';
    LauncherModelEnsureLoaded((dir / "pc").c_str(), false);
    // This call returns only when the running load is over: its line is already in the log and no
    // job is left pending. Its result is dropped because the source has changed.
    LauncherModelEnsureLoaded(plain.c_str(), false);
    EXPECT_FALSE(LauncherModelBusy());
    EXPECT_EQ(PreviewState()->m_pPendingJob, nullptr) << "the running job was discarded";
    EXPECT_EQ(log.Count("launcher model: Custom_Pistol_PICKUP not found"), 2);
    // The folder is remembered although nothing could be loaded from it. That is what keeps the
    // next call from trying it again.
    EXPECT_STREQ(PreviewState()->m_szSourcePath, plain.c_str());
    // Not an installation: nothing starts, and asking again does not try again.
    LauncherModelEnsureLoaded(plain.c_str(), false);
    EXPECT_FALSE(LauncherModelBusy());
    // The refused folder writes no line of its own, so the two loads account for the whole log.
    EXPECT_EQ(log.Lines().size(), 2u);
    // No source forgets the remembered one.
    LauncherModelEnsureLoaded(nullptr, false);
    EXPECT_STREQ(PreviewState()->m_szSourcePath, "");
    // A source longer than the 511 remembered characters is still the one remembered: one load.
    const std::string deep = dir / (std::string(250, 'd') + "/" + std::string(250, 'e'));
    ASSERT_TRUE(kvntest::MakeDirs(deep));
    const std::string longSource = deep + "/pc";
    // A link, so the long path leads to the same installation without a second one being made.
    ASSERT_EQ(symlink((dir / "pc").c_str(), longSource.c_str()), 0);
    ASSERT_GT(longSource.size(), 511u);
    LauncherModelEnsureLoaded(longSource.c_str(), true);
    // A plain comparison with the cut copy would find a difference each time and load again; the
    // count below must go up by one only. It is read without waiting, so the load has to be
    // complete when the call returns.
    LauncherModelEnsureLoaded(longSource.c_str(), true);
    EXPECT_EQ(log.Count("launcher model: Custom_Pistol_PICKUP not found"), 3) << ::testing::PrintToString(log.Lines());
}

// The hand-over: closing the launcher stops the preview (as its shutdown does) while the worker
// converts the kit's pistol; the renderer's tables are the game's own again afterwards.
TEST_F(PreviewWorker, AStopRightAfterTheStartLeavesTheGamesPrimTablesInPlace)
{
    const kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"install", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::MakeDirs(dir / "pc/Scenes/Hideout"));
    const std::string zip = Zip(dir, "kit");
    ASSERT_EQ(std::rename(zip.c_str(), (dir / "pc/Scenes/Hideout/Hideout.zip").c_str()), 0);
    PreviewLog log;
    // Marks slot 5 as the game's own, as in the direct test of the job, but here the conversion
    // runs on the worker's thread.
    unsigned char sentinel[16] = {};
    g_apPrimHandleToPointerTable[5] = sentinel;
    g_alPrimHandleToSizeTable[5] = 16;
    LauncherModelEnsureLoaded((dir / "pc").c_str(), false);
    EXPECT_TRUE(LauncherModelBusy());
    // Stopping waits for the load instead of breaking it off: the "loaded" line is expected below,
    // and the tables must already be back when this returns.
    PreviewStopWorker();
    EXPECT_FALSE(LauncherModelBusy());
    EXPECT_EQ(g_apPrimHandleToPointerTable[5], sentinel);
    EXPECT_EQ(g_alPrimHandleToSizeTable[5], 16u);
    // Slot 1 was empty before the load, so anything found in it would be a pointer left by the
    // conversion.
    EXPECT_EQ(g_apPrimHandleToPointerTable[1], nullptr) << "no converted prim left behind";
    EXPECT_EQ(log.Count("launcher model: loaded Dual Ridavizovo"), 1) << ::testing::PrintToString(log.Lines());
    g_apPrimHandleToPointerTable[5] = nullptr;
    g_alPrimHandleToSizeTable[5] = 0;
}

TEST(PreviewPictures, TheRampAndTheCubeAreTheTranscribedOnes)
{
    const kvntest::TempDir dir;
    const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("previewpictures.py"), dir / "p.raw"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string want;
    ASSERT_TRUE(kvntest::ReadFile(dir / "p.raw", &want));
    // The ramp is four rows of four-byte texels, and the six cube faces follow directly. The
    // Python file has the same order, so one index serves both.
    std::vector<uint8_t> got(kPreviewRampWidth * 4 * 4 + 6 * kPreviewCubeSize * kPreviewCubeSize * 4);
    PreviewLightingRamp(got.data());
    PreviewEnvironmentCube(got.data() + kPreviewRampWidth * 4 * 4);
    // Checked before the loop, which reads `want` at every index of `got`.
    ASSERT_EQ(want.size(), got.size());
    int off = 0, worst = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        // A string holds plain chars, which may be signed. Without the cast to uint8_t a byte of
        // 200 could count as -56 and be 256 away from its match.
        const int d = SDL_abs(int(got[i]) - int(uint8_t(want[i])));
        off += d > 0 ? 1 : 0;
        worst = SDL_max(worst, d);
    }
    // Single-precision arithmetic may land one step off the double-precision transcription.
    EXPECT_LE(worst, 1);
    // The limit on the count goes with the limit on the size: a single step is rounding, but a
    // whole area one step off would be another picture.
    EXPECT_LT(off, 40) << "bytes one step off";
    EXPECT_EQ(std::memcmp(got.data(), want.data(), kPreviewRampWidth * 16), 0) << "the ramp exactly";
    // A few texels by eye: the soft box overhead, the dark floor, the red accent at -x.
    const uint8_t* cube = got.data() + kPreviewRampWidth * 16;
    // The faces lie one below the other, each 64 texels wide and high. at(2, 32, 32) is row 2 * 64
    // + 32 = 160, texel 160 * 64 + 32 = 10272, byte 41088 of the cube.
    const auto at = [&](int face, int i, int j) { return cube + 4 * ((face * 64 + j) * 64 + i); };
    EXPECT_EQ(at(2, 32, 32)[0], 255);
    EXPECT_LT(at(3, 32, 32)[0], 60);
    // Red must stand clearly above green, which a grey of any brightness would not give.
    EXPECT_GT(at(1, 32, 36)[0] - at(1, 32, 36)[1], 10);
}

// Between the limits the radius grows evenly, by 1 for every 67.5 lines: 810 gives 12 and 1080
// gives 16. A height of 240 would give about 3.6 and is raised to 8, and 4320 would give 64 and is
// held at 32. A height of 0 gets the lower limit too.
TEST(PreviewPictures, TheBlurRadiusFollowsTheHeightBetween8And32)
{
    for (const auto& [height, radius] : {std::pair{240, 8.0f}, {540, 8.0f}, {810, 12.0f}, {1080, 16.0f}, {2160, 32.0f},
                                        {4320, 32.0f}, {0, 8.0f}})
        EXPECT_FLOAT_EQ(PreviewBlurRadius(height), radius) << height;
}

}  // namespace
