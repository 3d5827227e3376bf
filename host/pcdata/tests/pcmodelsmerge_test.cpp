// The character-model merge on builder fixtures: a console character given the PC level-0
// meshes (records, links, lists and demoted records checked in the merged member), the
// skeleton and level-0 rules that keep a character the console's, and the hook serving a merged
// member from its cache.
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcmodels.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/pcprimsreport.h"

#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include "engine/foundation/iofilesystem.h"
#include "engine/foundation/lebytes.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The script's three members, and the handles of the blocks it names. Looking up a name that the
// script did not print gives handle 0, not an error, because the map creates the entry.
struct SFixture {
    std::string m_Console, m_Pc, m_Materials;
    std::map<std::string, uint32_t> m_Names;
};

// Runs the script on the JSON scene, then reads the "name handle" pairs it prints and the three
// files it writes. The result is false if the script fails or a file cannot be read, so callers
// assert on it before they use the fixture.
bool Build(const kvntest::TempDir& dir, const std::string& json, SFixture* f)
{
    const std::string out = dir / "fixture";
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pcmodels.py"), "build", out, json});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string name;
    uint32_t handle = 0;
    // Reading stops at the first pair that does not parse, so anything the script printed after it
    // would be missing from the names.
    while (lines >> name >> handle)
        f->m_Names[name] = handle;
    return r.exitCode == 0 && kvntest::ReadFile(out + "/console.prm", &f->m_Console) &&
           kvntest::ReadFile(out + "/pc.prm", &f->m_Pc) && kvntest::ReadFile(out + "/pc.mat", &f->m_Materials);
}

// Holds its own copy of the merged bytes and the log lines, so it can be returned after the
// merge's buffer is freed.
struct SResult {
    bool m_bOk = false;
    SPcModelsReport m_Report = {};
    std::vector<uint8_t> m_Out;
    std::vector<std::string> m_Log;
};

// The log callback. Its context must be the string vector that Merge passes along with it, because
// the cast is unchecked.
void CollectLine(void* context, const char* text)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

// Runs the merge once with a line collector attached. Success is read from m_bOk, and a refused
// merge leaves m_Out empty.
SResult Merge(const SFixture& f)
{
    SResult r;
    uint8_t* out = nullptr;
    size_t size = 0;
    r.m_bOk = PcMergeCharacterModels(reinterpret_cast<const uint8_t*>(f.m_Console.data()), f.m_Console.size(),
                                     reinterpret_cast<const uint8_t*>(f.m_Pc.data()), f.m_Pc.size(),
                                     reinterpret_cast<const uint8_t*>(f.m_Materials.data()), f.m_Materials.size(),
                                     &out, &size, &r.m_Report, CollectLine, &r.m_Log);
    if (out)
        r.m_Out.assign(out, out + size);
    // Freeing null does nothing, so the failing case needs no branch of its own.
    std::free(out);
    return r;
}

// Joins the collected lines and the final message, so that a failed assertion shows why a
// character was or was not merged.
std::string Log(const SResult& r)
{
    std::string all;
    for (const std::string& line : r.m_Log)
        all += line + "\n";
    return all + r.m_Report.message;
}

// A console strip of five vertices (three triangles) and the PC's level-1 copy of it; a finer PC
// level-0 mesh of eight vertices and six triangles on the same material.
const char* kStrip = "[[0,0,0],[1,0,0],[0,1,0],[1,1,0],[2,1,0]]";
// The triangles a five-vertex strip stands for. The second one swaps its last two vertices to keep
// the winding, as strips alternate.
const char* kStripTris = "[[0,1,2],[1,3,2],[2,3,4]]";
// The strip's own five points with three more between them, so the finer mesh lies on the same
// geometry and can be matched by position.
const char* kFine = "[[0,0,0],[0.5,0,0],[1,0,0],[0,1,0],[0.5,1,0],[1,1,0],[1.5,1,0],[2,1,0]]";
const char* kFineTris = "[[0,1,3],[1,4,3],[1,2,4],[2,5,4],[4,5,6],[5,7,6]]";

// Builds the JSON for one character. The "lod" numbers are bit masks: 1 is level 0, 2 is level 1
// and 3 is both. By default the console record is drawn at both levels, the PC has the same strip
// at level 1 and the finer mesh at level 0. Non-empty records replace the default record, and
// extra is pasted behind the objects array, so it must start with a comma.
std::string Scene(const std::string& extra, const std::string& records = "", int bones = 4, int pcBones = 4)
{
    std::ostringstream s;
    s << "{\"bones\":" << bones << ",\"pc_bones\":" << pcBones << ",";
    if (records.empty())
        s << "\"records\":[{\"lod\":3,\"f\":2,\"verts\":" << kStrip << "}],";
    else
        s << "\"records\":" << records << ",";
    s << "\"objects\":[{\"lod\":2,\"material\":0,\"verts\":" << kStrip << ",\"tris\":" << kStripTris
      << "},{\"lod\":1,\"material\":0,\"palette\":[[2,0],[1,3]],\"verts\":" << kFine << ",\"tris\":" << kFineTris
      << "}]" << extra << "}";
    return s.str();
}

const uint8_t* Block(const SPcBuffer& b, uint32_t h, uint32_t* length = nullptr)
{
    return b.Block(h, length);
}

TEST(PcModelsMerge, GivesTheCharacterThePcLevel0Meshes)
{
    // Runs the same scene twice, once with the console character as a bare chain and once with a
    // variant table that lists its records. The results differ in the table's lists, which are
    // checked at the end.
    for (const bool variants : {false, true}) {
        SCOPED_TRACE(variants ? "variant table" : "chain");
        kvntest::TempDir dir;
        SFixture f;
        ASSERT_TRUE(Build(dir, Scene(variants ? ",\"variants\":true" : ""), &f));
        const SResult r = Merge(f);
        ASSERT_TRUE(r.m_bOk) << Log(r);
        const SPcModelsReport& rep = r.m_Report;
        EXPECT_EQ(rep.characters, 1u);
        EXPECT_EQ(rep.candidates, 1u);
        EXPECT_EQ(rep.merged, 1u);
        EXPECT_EQ(rep.stayPs2, 0u);
        EXPECT_EQ(rep.objectsConverted, 1u);
        // The single console record goes from mask 3 to mask 2, since the new mesh takes over
        // level 0.
        EXPECT_EQ(rep.lodBitsCleared, 1u);
        EXPECT_EQ(rep.lod0TrianglesPs2, 3u);
        EXPECT_EQ(rep.lod0TrianglesPc, 6u);
        // A bare chain has no lists to extend. With a variant table each new record also needs a
        // list entry, or the table would not know of it.
        EXPECT_EQ(rep.entriesAdded, variants ? rep.subPrimsAdded : 0u);
        ASSERT_GE(rep.subPrimsAdded, 1u);
        const uint32_t head = f.m_Names["head"], pcHeader = f.m_Names["pc_header"];
        ASSERT_EQ(r.m_Log.size(), 1u);
        // The line is compared whole. The single level-0 object shares its material number with
        // the level-1 object, so it is placed by material and the other three ways count 0.
        EXPECT_EQ(r.m_Log[0], "character " + std::to_string(head) + " (4 bones) <- PC " + std::to_string(pcHeader) +
                                  " (4 bones): LOD 0 3 -> 6 triangles, " + std::to_string(rep.subPrimsAdded) +
                                  " sub-prims added; objects placed by material 1, diffuse map 0, name 0, geometry "
                                  "0, 0 PC-only layers left out; variants 0:3>6");

        SPcBuffer out;
        SPcPrimsReport reader{};
        // The merged bytes are opened again with the ordinary reader, so a damaged header or
        // handle table is noticed before single fields are checked.
        ASSERT_TRUE(out.Open(r.m_Out.data(), uint32_t(r.m_Out.size()), &reader)) << reader.m_szMessage;
        EXPECT_EQ(rep.handlesAfter, out.m_lCount);
        // More handles appear than new records, because each conversion also stores blocks that
        // the records refer to, such as the palette.
        EXPECT_GT(rep.handlesAfter, rep.handlesBefore + rep.subPrimsAdded);   // and the converted blocks
        const uint8_t* record = Block(out, head);
        ASSERT_NE(record, nullptr);
        // Byte 12 is the level mask. If it stayed 3, the console mesh and the new one would both
        // be drawn at level 0.
        EXPECT_EQ(record[12], 2) << "the console record is demoted to level 1";
        // The new records follow the chain's last record and end the chain.
        uint32_t at = ReadLE32(record + 8);
        uint32_t added = 0;
        while (at) {
            uint32_t length = 0;
            const uint8_t* r2 = Block(out, at, &length);
            ASSERT_NE(r2, nullptr);
            // The fields read below reach up to byte 123, so the length has to be checked first.
            ASSERT_GE(length, 144u);
            EXPECT_EQ(ReadLE16(r2 + 2), 1);
            EXPECT_EQ(r2[1], 7);
            EXPECT_EQ(r2[0], 0x21);                 // byte A, texture, byte E, word F from the console
            EXPECT_EQ(ReadLE16(r2 + 4), 7);
            EXPECT_EQ(r2[12], 1);                   // drawn at level 0 only
            EXPECT_EQ(r2[13], 5);
            EXPECT_EQ(ReadLE16(r2 + 14), 2);
            EXPECT_EQ(ReadLE32(r2 + 16), 0x4000u);
            EXPECT_EQ(ReadLE16(r2 + 72), 4);
            EXPECT_EQ(r2[76], 0);
            // The handles at 88 and 112 equal the console record's: the new record shares those
            // blocks instead of bringing copies.
            EXPECT_EQ(ReadLE32(r2 + 88), ReadLE32(record + 88));
            EXPECT_EQ(ReadLE32(r2 + 112), ReadLE32(record + 112));
            EXPECT_EQ(ReadLE32(r2 + 120), 0u);
            // The palette names console bones: pairs of one bone each, bone x 16.
            uint32_t paletteLength = 0;
            const uint8_t* palette = Block(out, ReadLE32(r2 + 108), &paletteLength);
            ASSERT_NE(palette, nullptr);
            ASSERT_EQ(ReadLE16(r2 + 74), 3);
            // The scene's palette is [[2,0],[1,3]]: two bones from 0 and one from 3, that is bones
            // 0, 1 and 3. The merged palette spells them out one by one as 4 and the bone times
            // 16, which gives 0, 16 and 48.
            const uint32_t expected[6] = {4, 0, 4, 16, 4, 48};
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(ReadLE32(palette + 4 * k), expected[k]) << k;
            ++added;
            at = ReadLE32(r2 + 8);
            // Bounds the walk. A link that led back into the chain would otherwise keep the loop
            // running for good.
            ASSERT_LE(added, rep.subPrimsAdded);
        }
        EXPECT_EQ(added, rep.subPrimsAdded);
        // Each new record uses the console bone table once more.
        EXPECT_EQ(out.UserCount(ReadLE32(record + 112)), 1 + added);
        if (variants) {
            const uint8_t* table = Block(out, f.m_Names["variants"]);
            ASSERT_NE(table, nullptr);
            // A table entry is a count followed by the handle of its list. The count starts at 1
            // for the console record and has to grow with the list.
            EXPECT_EQ(ReadLE32(table), 1 + added);
            uint32_t length = 0;
            const uint8_t* list = Block(out, ReadLE32(table + 4), &length);
            ASSERT_NE(list, nullptr);
            ASSERT_GE(length, 32 * (1 + added));
            // The list entry repeats the level mask at byte 12, so the demotion must reach it as
            // well as the record.
            EXPECT_EQ(list[12], 2);
            for (uint32_t e = 1; e <= added; ++e) {
                const uint8_t* entry = list + 32 * e;
                // The new entry keeps what the console entry held, apart from bytes 8 to 11, the
                // mask and the record handle. The expected bytes follow their position, so a copy
                // shifted by one byte would fail.
                for (int k = 0; k < 8; ++k)
                    EXPECT_EQ(entry[k], k + 1);
                EXPECT_EQ(ReadLE32(entry + 8), 0u);
                EXPECT_EQ(entry[12], 1);
                for (int k = 13; k < 28; ++k)
                    EXPECT_EQ(entry[k], k);
                // A new record is used twice: by the link of the record before it in the chain and
                // by this list entry.
                EXPECT_EQ(out.UserCount(ReadLE32(entry + 28)), 2u);
            }
        }
    }
}

// Each case changes one thing in the default scene. A null reason means that the skeletons did not
// match, so the character was never a candidate and nothing is logged about it.
TEST(PcModelsMerge, CharactersThatStayTheConsoles)
{
    const std::string strip = kStrip;
    // The strip moved by 5 along each axis, so none of its points lies near a point of the
    // original.
    const std::string apart = "[[5,5,5],[6,5,5],[5,6,5],[6,6,5],[7,6,5]]";
    struct SCase {
        const char* name;
        std::string json;
        bool merged;
        const char* reason;   // the "stays" log line's reason, or null when not tried
    };
    // The first four cases come in pairs around a limit: 90 matching bones of 100 are enough and
    // 89 are not, and a rest pose may be off by 0.0005 but not by 0.002. The level-0 case has a
    // console record with mask 1, a mesh drawn at level 0 alone. In the totals case the two
    // console strips have 3 + 3 = 6 triangles at level 1 against 3 on the PC.
    const SCase cases[] = {
        {"89 of 100 bones", Scene("", "", 89, 100), false, nullptr},
        {"90 of 100 bones", Scene("", "", 90, 100), true, nullptr},
        {"rest 0.002 off", Scene(",\"rest_off\":0.002"), false, nullptr},
        {"rest 0.0005 off", Scene(",\"rest_off\":0.0005"), true, nullptr},
        {"a console level 0",
         Scene("", "[{\"lod\":3,\"f\":2,\"verts\":" + strip + "},{\"lod\":1,\"f\":3,\"verts\":" + apart + "}]"), false,
         "variant 0: the disc has a level 0 of its own"},
        {"level 1 totals differ",
         Scene("", "[{\"lod\":3,\"f\":2,\"verts\":" + strip + "},{\"lod\":2,\"f\":3,\"verts\":" + apart + "}]"), false,
         "variant 0: LOD 1 has 6 PS2 and 3 PC triangles"},
        {"8-bit console components", Scene("", "[{\"lod\":3,\"f\":2,\"narrow\":true,\"verts\":" + strip + "}]"), true,
         nullptr},
        {"level 1 on no PC material", Scene("", "[{\"lod\":3,\"f\":2,\"verts\":" + apart + "}]"), false,
         "variant 0: a LOD 1 slot (3 triangles) lies on no PC material (0.00)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        kvntest::TempDir dir;
        SFixture f;
        ASSERT_TRUE(Build(dir, c.json, &f));
        const SResult r = Merge(f);
        EXPECT_EQ(r.m_bOk, c.merged) << Log(r);
        EXPECT_EQ(r.m_Report.merged, c.merged ? 1u : 0u);
        if (c.merged)
            continue;
        EXPECT_STREQ(r.m_Report.message, "no character was merged");
        // A character counts as a candidate once a PC skeleton fits it, even if the merge then
        // fails. Only those can "stay".
        EXPECT_EQ(r.m_Report.candidates, c.reason ? 1u : 0u);
        EXPECT_EQ(r.m_Report.stayPs2, c.reason ? 1u : 0u);
        if (c.reason) {
            ASSERT_EQ(r.m_Log.size(), 1u) << Log(r);
            // The cases that give a reason all use the default skeleton, hence the fixed "4
            // bones".
            EXPECT_EQ(r.m_Log[0], "character " + std::to_string(f.m_Names["head"]) + " (4 bones) stays the PS2's: PC " +
                                      std::to_string(f.m_Names["pc_header"]) + ": " + c.reason);
        } else {
            EXPECT_TRUE(r.m_Log.empty()) << Log(r);
        }
    }
}

// The reasons of the later steps, each recorded as the character's reason.
TEST(PcModelsMerge, RecordsTheReasonOfTheFirstFailingStep)
{
    const std::string strip = kStrip, stripTris = kStripTris, fine = kFine, fineTris = kFineTris;
    const std::string apart = "[[5,5,5],[6,5,5],[5,6,5],[6,6,5],[7,6,5]]";
    // Makes a PC object on material 0. Whatever is passed as more is pasted before the closing
    // brace and must start with a comma.
    auto object = [](int lod, const std::string& verts, const std::string& tris, const std::string& more = "") {
        return "{\"lod\":" + std::to_string(lod) + ",\"material\":0,\"verts\":" + verts + ",\"tris\":" + tris + more +
               "}";
    };
    auto scene = [&](const std::string& records, const std::string& objects, const std::string& extra = "") {
        return "{\"records\":" + records + ",\"objects\":[" + objects + "]" + extra + "}";
    };
    const std::string one = "[{\"lod\":3,\"f\":2,\"verts\":" + strip + "}]";
    const std::string level1 = object(2, strip, stripTris);
    struct SCase {
        const char* name;
        std::string json;
        const char* reason;
    };
    // The first case offers 3 PC triangles against 3 console ones, and equal is not finer. In the
    // second, mode 8388608 is bit 23, which marks an object without texture, so the sole level-0
    // mesh is left out. In the third, material 0 has one level-1 mesh with mask 2 and one with
    // mask 3, so its console records could be neither demoted nor kept as a group.
    const SCase cases[] = {
        {"level 0 no finer", scene(one, level1 + "," + object(1, strip, stripTris)),
         "the PC LOD 0 meshes are no finer than the PS2 ones"},
        {"level 0 without texture only", scene(one, level1 + "," + object(1, fine, fineTris, ",\"mode\":8388608")),
         "no LOD 0 meshes to add"},
        {"material drawn at level 0 by one mesh only",
         scene("[{\"lod\":3,\"f\":2,\"verts\":" + strip + "},{\"lod\":3,\"f\":3,\"verts\":" + apart + "}]",
               level1 + "," + object(3, apart, stripTris) + "," + object(1, fine, fineTris)),
         "variant 0: material 0 has LOD 1 meshes with and without LOD bit 0"},
        {"two PC variants, no console ones",
         scene(one, level1 + "," + object(1, fine, fineTris) + "," + object(2, strip, stripTris, ",\"variant\":1")),
         "no PS2 variants, 2 on the PC"},
        {"console variant 0 not on the PC",
         scene(one, object(2, strip, stripTris, ",\"variant\":1") + "," + object(1, fine, fineTris, ",\"variant\":1"),
               ",\"variants\":true"),
         "PS2 variant 0 is not on the PC"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        kvntest::TempDir dir;
        SFixture f;
        ASSERT_TRUE(Build(dir, c.json, &f));
        const SResult r = Merge(f);
        EXPECT_FALSE(r.m_bOk);
        // The report's message stays general. The reason of the single character is found in the
        // log line.
        EXPECT_STREQ(r.m_Report.message, "no character was merged");
        EXPECT_EQ(r.m_Report.stayPs2, 1u);
        ASSERT_EQ(r.m_Log.size(), 1u) << Log(r);
        EXPECT_EQ(r.m_Log[0], "character " + std::to_string(f.m_Names["head"]) + " (4 bones) stays the PS2's: PC " +
                                  std::to_string(f.m_Names["pc_header"]) + ": " + c.reason);
    }
}

// PC characters are tried in order: one that fails leaves the next its chance, and when all
// fail the first one's reason is the character's.
TEST(PcModelsMerge, TriesThePcCharactersInTurn)
{
    const std::string strip = kStrip, stripTris = kStripTris;
    // Puts a second PC character before the usual one. Its skeleton fits, but its level 0 is the
    // same three-triangle strip as its level 1, so trying it fails as no finer.
    const std::string noFiner = ",\"pc_before\":[{\"lod\":2,\"material\":0,\"verts\":" + strip + ",\"tris\":" +
                                stripTris + "},{\"lod\":1,\"material\":0,\"verts\":" + strip + ",\"tris\":" +
                                stripTris + "}]";
    {
        kvntest::TempDir dir;
        SFixture f;
        ASSERT_TRUE(Build(dir, Scene(noFiner), &f));
        const SResult r = Merge(f);
        ASSERT_TRUE(r.m_bOk) << Log(r);
        // Candidates count console characters, not attempts: two PC characters were tried here and
        // the number is still 1.
        EXPECT_EQ(r.m_Report.candidates, 1u);
        EXPECT_EQ(r.m_Report.stayPs2, 0u);
        ASSERT_EQ(r.m_Log.size(), 1u);
        // A result of 0 means that the line starts with this text. It names the second PC
        // character, and the failed attempt before it leaves no line.
        EXPECT_EQ(r.m_Log[0].find("character " + std::to_string(f.m_Names["head"]) + " (4 bones) <- PC " +
                                  std::to_string(f.m_Names["pc_header"]) + " (4 bones)"),
                  0u)
            << r.m_Log[0];
    }
    {
        // The second one's level 1 lies elsewhere.
        const std::string apart = "[[5,5,5],[6,5,5],[5,6,5],[6,6,5],[7,6,5]]";
        // The objects' level-1 mesh is moved away from the console strip, so this character fails
        // too, for a different reason than the one before it.
        const std::string json = "{\"objects\":[{\"lod\":2,\"material\":0,\"verts\":" + apart + ",\"tris\":" +
                                 stripTris + "},{\"lod\":1,\"material\":0,\"verts\":" + kFine + ",\"tris\":" +
                                 kFineTris + "}],\"records\":[{\"lod\":3,\"f\":2,\"verts\":" + strip + "}]" +
                                 noFiner + "}";
        kvntest::TempDir dir;
        SFixture f;
        ASSERT_TRUE(Build(dir, json, &f));
        // Checks the fixture itself: the test says something about the order only if the failing
        // character really has the lower handle.
        ASSERT_LT(f.m_Names["pc_before"], f.m_Names["pc_header"]);
        const SResult r = Merge(f);
        EXPECT_FALSE(r.m_bOk);
        EXPECT_EQ(r.m_Report.candidates, 1u);
        EXPECT_EQ(r.m_Report.stayPs2, 1u);
        ASSERT_EQ(r.m_Log.size(), 1u);
        // The reason of the second attempt is not reported. The handle and the text are both those
        // of the first.
        EXPECT_EQ(r.m_Log[0], "character " + std::to_string(f.m_Names["head"]) + " (4 bones) stays the PS2's: PC " +
                                  std::to_string(f.m_Names["pc_before"]) +
                                  ": the PC LOD 0 meshes are no finer than the PS2 ones");
    }
}

// Level-0 objects placed by material number, diffuse map, name and geometry, and the layers left
// out (a glass material, an object without texture); one whose geometry lies on nothing fails.
TEST(PcModelsMerge, PlacesLevel0ObjectsOnConsoleRecords)
{
    const std::string strip = kStrip, stripTris = kStripTris, fine = kFine, fineTris = kFineTris;
    const std::string apart = "[[5,5,5],[6,5,5],[5,6,5],[6,6,5],[7,6,5]]";
    // Makes a level-0 object. Bit 23 of mode marks it as having no texture.
    auto object = [&](int material, const std::string& verts, const std::string& tris, int mode = 0) {
        return "{\"lod\":1,\"material\":" + std::to_string(material) + ",\"mode\":" + std::to_string(mode) +
               ",\"verts\":" + verts + ",\"tris\":" + tris + "}";
    };
    // The level-1 mesh uses material 0. Material 1 shares its diffuse map 5 under another name,
    // and material 2 shares its name "Skin" with another map. Material 3 shares neither and is
    // left to its geometry, and material 4 is glass.
    const std::string materials =
        ",\"materials\":[{\"name\":\"Skin\",\"textures\":{\"mapDiffuse\":5}},"
        "{\"name\":\"Copy\",\"textures\":{\"mapDiffuse\":5}},{\"name\":\"Skin\",\"textures\":{\"mapDiffuse\":6}},"
        "{\"name\":\"Other\",\"textures\":{\"mapDiffuse\":9}},"
        "{\"name\":\"Pane\",\"class\":\"Glass\",\"textures\":{\"mapDiffuse\":10}}]";
    // Stops after the comma behind the level-1 object, so the caller has to add at least one
    // object and close the array.
    const std::string head = "{\"records\":[{\"lod\":3,\"f\":2,\"verts\":" + strip +
                             "}],\"objects\":[{\"lod\":2,\"material\":0,\"verts\":" + strip + ",\"tris\":" + stripTris +
                             "},";
    {
        kvntest::TempDir dir;
        SFixture f;
        ASSERT_TRUE(Build(dir,
                          head + object(0, fine, fineTris) + "," + object(1, fine, fineTris) + "," +
                              object(2, fine, fineTris) + "," + object(3, strip, stripTris) + "," +
                              object(4, fine, fineTris) + "," + object(0, fine, fineTris, 1 << 23) + "," +
                              object(7, strip, stripTris) + "]" + materials + "}",
                          &f));
        const SResult r = Merge(f);
        ASSERT_TRUE(r.m_bOk) << Log(r);
        EXPECT_EQ(r.m_Report.objectsConverted, 5u);
        // The glass object and the untextured one are left out. They are counted as layers, do not
        // fail the character and add no triangles.
        EXPECT_EQ(r.m_Report.pcOnlyLayers, 2u);
        // Three fine meshes of 6 triangles and two strips of 3 make 24.
        EXPECT_EQ(r.m_Report.lod0TrianglesPc, 24u);
        ASSERT_EQ(r.m_Log.size(), 1u);
        EXPECT_NE(r.m_Log[0].find("objects placed by material 2, diffuse map 1, name 1, geometry 1, 2 PC-only layers "
                                  "left out; variants 0:3>24"),
                  std::string::npos)
            << r.m_Log[0];
    }
    {
        kvntest::TempDir dir;
        SFixture f;
        // Material 3 has its own number, map and name, and this mesh lies nowhere near the console
        // strip, so none of the four ways finds a place. One such object fails the whole
        // character.
        ASSERT_TRUE(Build(dir, head + object(3, apart, stripTris) + "]" + materials + "}", &f));
        const SResult r = Merge(f);
        EXPECT_FALSE(r.m_bOk);
        ASSERT_EQ(r.m_Log.size(), 1u);
        EXPECT_NE(r.m_Log[0].find(": variant 0: no PS2 texture for LOD 0 material 3 (Other, 3 triangles)"),
                  std::string::npos)
            << r.m_Log[0];
    }
    {
        // The level-1 material's number places an object whose geometry lies elsewhere.
        const std::string apartFine =
            "[[5,5,5],[5.5,5,5],[6,5,5],[5,6,5],[5.5,6,5],[6,6,5],[6.5,6,5],[7,6,5]]";
        kvntest::TempDir dir;
        SFixture f;
        ASSERT_TRUE(Build(dir, head + object(0, apartFine, fineTris) + "]" + materials + "}", &f));
        const SResult r = Merge(f);
        ASSERT_TRUE(r.m_bOk) << Log(r);
        ASSERT_EQ(r.m_Log.size(), 1u);
        // The geometry would not match at all, so this also shows that the material number is
        // tried before the position.
        EXPECT_NE(r.m_Log[0].find("objects placed by material 1, diffuse map 0, name 0, geometry 0"),
                  std::string::npos)
            << r.m_Log[0];
    }
}

// Two console variants, each with its own list, matched to the PC's two variant numbers: each
// list gains its own variant's new records and its table entry the new count.
TEST(PcModelsMerge, GivesEachVariantItsOwnLevel0Meshes)
{
    // The strip at height 3, too far from the one at height 0 for the points of one variant to
    // count for the other.
    const std::string high = "[[0,0,3],[1,0,3],[0,1,3],[1,1,3],[2,1,3]]";
    const std::string highFine =
        "[[0,0,3],[0.5,0,3],[1,0,3],[0,1,3],[0.5,1,3],[1,1,3],[1.5,1,3],[2,1,3],[2.5,1,3],[3,1,3]]";
    // Eight triangles against the six of the other variant, so the counts in the log tell the two
    // apart.
    const std::string highFineTris = "[[0,1,3],[1,4,3],[1,2,4],[2,5,4],[4,5,6],[5,7,6],[6,7,8],[7,9,8]]";
    // "variants" gives each console variant the indices of its own records: record 0 for the first
    // and record 1 for the second. The PC objects carry the matching variant numbers.
    const std::string json =
        "{\"variants\":[[0],[1]],\"records\":[{\"lod\":3,\"f\":2,\"verts\":" + std::string(kStrip) +
        "},{\"lod\":3,\"f\":2,\"verts\":" + high + "}],\"objects\":[{\"lod\":2,\"material\":0,\"verts\":" + kStrip +
        ",\"tris\":" + kStripTris + "},{\"lod\":1,\"material\":0,\"verts\":" + kFine + ",\"tris\":" + kFineTris +
        "},{\"lod\":2,\"material\":0,\"variant\":1,\"verts\":" + high + ",\"tris\":" + kStripTris +
        "},{\"lod\":1,\"material\":0,\"variant\":1,\"verts\":" + highFine + ",\"tris\":" + highFineTris + "}]}";
    kvntest::TempDir dir;
    SFixture f;
    ASSERT_TRUE(Build(dir, json, &f));
    const SResult r = Merge(f);
    ASSERT_TRUE(r.m_bOk) << Log(r);
    const SPcModelsReport& rep = r.m_Report;
    EXPECT_EQ(rep.objectsConverted, 2u);
    EXPECT_EQ(rep.lodBitsCleared, 2u);
    // The totals are those of the larger variant, not sums: 3 and 8 from variant 1, where adding
    // both variants would give 6 and 14.
    EXPECT_EQ(rep.lod0TrianglesPs2, 3u);
    EXPECT_EQ(rep.lod0TrianglesPc, 8u);
    // The entries equal the new records, so no record was put into both lists.
    EXPECT_EQ(rep.entriesAdded, rep.subPrimsAdded);
    ASSERT_EQ(r.m_Log.size(), 1u);
    EXPECT_NE(r.m_Log[0].find("LOD 0 3 -> 8 triangles"), std::string::npos) << r.m_Log[0];
    EXPECT_NE(r.m_Log[0].find("; variants 0:3>6 1:3>8"), std::string::npos) << r.m_Log[0];

    SPcBuffer out;
    SPcPrimsReport reader{};
    ASSERT_TRUE(out.Open(r.m_Out.data(), uint32_t(r.m_Out.size()), &reader)) << reader.m_szMessage;
    const uint8_t* table = Block(out, f.m_Names["variants"]);
    ASSERT_NE(table, nullptr);
    uint32_t appended = 0;
    for (uint32_t v = 0; v < 2; ++v) {
        SCOPED_TRACE(v);
        // Each table entry takes 8 bytes: the count, then the handle of the list.
        const uint32_t count = ReadLE32(table + 8 * v);
        ASSERT_GE(count, 2u);
        // One entry of each list is the console's own record, and the rest were appended.
        appended += count - 1;
        uint32_t length = 0;
        const uint8_t* list = Block(out, ReadLE32(table + 8 * v + 4), &length);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(length, 32 * count);
        EXPECT_EQ(list[12], 2);   // the console record, demoted
        const uint8_t* own = Block(out, ReadLE32(list + 28));
        ASSERT_NE(own, nullptr);
        // The mask is held both in the list entry and in the record it points to, and the two must
        // agree after the demotion.
        EXPECT_EQ(own[12], 2);
        for (uint32_t e = 1; e < count; ++e) {
            EXPECT_EQ(list[32 * e + 12], 1);
            // An appended entry must point to a new record. A copied entry that kept its old
            // handle would draw the console mesh again.
            EXPECT_NE(ReadLE32(list + 32 * e + 28), ReadLE32(list + 28));
        }
    }
    EXPECT_EQ(appended, rep.entriesAdded);
}

// Three console slots: two lie on one PC material drawn at level 1 only (their records are
// demoted), the third on a material drawn at both levels (its record keeps level 0).
TEST(PcModelsMerge, MatchesSeveralSlotsAndDemotesOnlyReplacedRecords)
{
    // Writes the five-vertex strip at height z. Heights one unit apart keep the three slots from
    // matching each other's points.
    auto strip = [](int z) {
        std::string s = "[";
        const int xy[5][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}};
        for (int i = 0; i < 5; ++i)
            s += (i ? ",[" : "[") + std::to_string(xy[i][0]) + "," + std::to_string(xy[i][1]) + "," +
                 std::to_string(z) + "]";
        return s + "]";
    };
    const std::string a = strip(0), b = strip(1), c = strip(2);
    // Joins two JSON arrays by dropping the closing bracket of the first and the opening one of
    // the second.
    const std::string ab = a.substr(0, a.size() - 1) + "," + b.substr(1);
    const std::string tris = kStripTris;
    // The strip's triangles twice, the second time with 5 added to each index because the second
    // strip's vertices follow the first five.
    const std::string tris2 = "[[0,1,2],[1,3,2],[2,3,4],[5,6,7],[6,8,7],[7,8,9]]";
    // The records at heights 0 and 1 match the level-1 mesh of material 0, which is replaced by
    // the two level-0 meshes. The record at height 2 matches material 1, whose mesh has mask 3 and
    // so serves both levels on the PC already.
    const std::string json =
        "{\"records\":[{\"lod\":3,\"f\":1,\"verts\":" + a + "},{\"lod\":3,\"f\":2,\"verts\":" + b +
        "},{\"lod\":3,\"f\":3,\"verts\":" + c + "}],\"objects\":[{\"lod\":2,\"material\":0,\"verts\":" + ab +
        ",\"tris\":" + tris2 + "},{\"lod\":3,\"material\":1,\"verts\":" + c + ",\"tris\":" + tris +
        "},{\"lod\":1,\"material\":0,\"verts\":" + kFine + ",\"tris\":" + kFineTris +
        "},{\"lod\":1,\"material\":0,\"verts\":" + ab + ",\"tris\":" + tris2 +
        "}],\"materials\":[{\"name\":\"Skin\",\"textures\":{\"mapDiffuse\":5}},"
        "{\"name\":\"Cloth\",\"textures\":{\"mapDiffuse\":6}}]}";
    kvntest::TempDir dir;
    SFixture f;
    ASSERT_TRUE(Build(dir, json, &f));
    const SResult r = Merge(f);
    ASSERT_TRUE(r.m_bOk) << Log(r);
    EXPECT_EQ(r.m_Report.lodBitsCleared, 2u);
    // Three console records of 3 triangles each are drawn at level 0 before the merge.
    EXPECT_EQ(r.m_Report.lod0TrianglesPs2, 9u);
    // The PC's level 0 has the fine mesh with 6 triangles, the joined strips with 6 and the strip
    // of material 1 with 3. The last is counted although it is not converted, since the console's
    // record stays in its place.
    EXPECT_EQ(r.m_Report.lod0TrianglesPc, 15u);
    ASSERT_EQ(r.m_Log.size(), 1u);
    EXPECT_NE(r.m_Log[0].find("objects placed by material 2, diffuse map 0, name 0, geometry 0"), std::string::npos)
        << r.m_Log[0];
    SPcBuffer out;
    SPcPrimsReport reader{};
    ASSERT_TRUE(out.Open(r.m_Out.data(), uint32_t(r.m_Out.size()), &reader)) << reader.m_szMessage;
    const uint32_t head = f.m_Names["head"];
    // The expected masks in chain order: the two replaced records keep level 1 alone and the third
    // keeps both levels.
    const uint8_t lods[3] = {2, 2, 3};
    uint32_t at = head;
    for (int i = 0; i < 3; ++i) {
        const uint8_t* record = Block(out, at);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record[12], lods[i]) << i;
        at = ReadLE32(record + 8);
    }
    // The new records take the settings of the slot's first record with the most triangles.
    for (uint32_t added = 0; at; ++added) {
        const uint8_t* record = Block(out, at);
        ASSERT_NE(record, nullptr);
        // Ends the walk with a failure if the chain is longer than the report says, as it would be
        // with a link that leads backwards.
        ASSERT_LT(added, r.m_Report.subPrimsAdded);
        // The word at 14 is the record's "f" from the scene. Both records on material 0 have 3
        // triangles, so the first one, with 1, wins the tie.
        EXPECT_EQ(ReadLE16(record + 14), 1);
        at = ReadLE32(record + 8);
    }
}

// A console slot lying half on each of two PC materials (votes 0.51 and 0.50) has two candidates;
// the first has no triangles left once an unambiguous slot took them, so it goes to the second.
TEST(PcModelsMerge, ResolvesAHalfAndHalfSlotByTriangles)
{
    // Multiples of 0.25 are printed exactly with six decimals, and the step is wide enough that a
    // point does not match its neighbours.
    auto row = [](int from, int to) {   // points 0.25 apart along x
        std::string s = "[";
        for (int i = from; i < to; ++i)
            s += (i > from ? ",[" : "[") + std::to_string(0.25 * i) + ",5,0]";
        return s + "]";
    };
    auto join = [](const std::string& a, const std::string& b) {
        return a.substr(0, a.size() - 1) + "," + b.substr(1);
    };
    // Lists the n - 2 triangles of a strip of n vertices, so strip(100) has 98. Here the counts
    // matter and the winding is left alone.
    auto strip = [](int vertices) {
        std::string s = "[";
        for (int i = 0; i + 2 < vertices; ++i)
            s += (i ? ",[" : "[") + std::to_string(i) + "," + std::to_string(i + 1) + "," + std::to_string(i + 2) + "]";
        return s + "]";
    };
    // A strip of 3 triangles well away from the row. It can match material 0 alone and so uses up
    // that material's 3 level-1 triangles.
    const std::string high = "[[0,0,10],[1,0,10],[0,1,10],[1,1,10],[2,1,10]]";
    const std::string highFine =
        "[[0,0,10],[0.5,0,10],[1,0,10],[0,1,10],[0.5,1,10],[1,1,10],[1.5,1,10],[2,1,10]]";
    // Material 0 holds the high strip and points 0-50 of the row, material 1 points 50-99: point
    // 50 lies on both.
    const std::string json =
        "{\"records\":[{\"lod\":3,\"f\":1,\"verts\":" + high + "},{\"lod\":3,\"f\":2,\"verts\":" + row(0, 100) +
        "}],\"objects\":[{\"lod\":2,\"material\":0,\"verts\":" + join(high, row(0, 51)) + ",\"tris\":" + kStripTris +
        "},{\"lod\":2,\"material\":1,\"verts\":" + row(50, 100) + ",\"tris\":" + strip(100) +
        "},{\"lod\":1,\"material\":0,\"verts\":" + highFine + ",\"tris\":" + kFineTris +
        "},{\"lod\":1,\"material\":1,\"verts\":" + row(0, 100) + ",\"tris\":" + strip(100) +
        "}],\"materials\":[{\"name\":\"Skin\",\"textures\":{\"mapDiffuse\":5}},"
        "{\"name\":\"Cloth\",\"textures\":{\"mapDiffuse\":6}}]}";
    kvntest::TempDir dir;
    SFixture f;
    ASSERT_TRUE(Build(dir, json, &f));
    const SResult r = Merge(f);
    ASSERT_TRUE(r.m_bOk) << Log(r);
    // Both console records lose level 0, so the ambiguous one was assigned to a material that has
    // a level-0 mesh.
    EXPECT_EQ(r.m_Report.lodBitsCleared, 2u);
    ASSERT_EQ(r.m_Log.size(), 1u);
    // The console has 3 + 98 = 101 triangles. Material 0's 3 are taken, which leaves no room for
    // the row's 98, so the row goes to material 1 despite its higher vote for material 0. The PC's
    // level 0 has 6 + 98 = 104.
    EXPECT_NE(r.m_Log[0].find("LOD 0 101 -> 104 triangles"), std::string::npos) << r.m_Log[0];
    EXPECT_NE(r.m_Log[0].find("objects placed by material 2, diffuse map 0, name 0, geometry 0"), std::string::npos)
        << r.m_Log[0];
    // The material-1 mesh takes the settings of the half-and-half record (word F 2).
    SPcBuffer out;
    SPcPrimsReport reader{};
    ASSERT_TRUE(out.Open(r.m_Out.data(), uint32_t(r.m_Out.size()), &reader)) << reader.m_szMessage;
    // The chain's first two records are the console's own, so the new ones begin behind the
    // second.
    const uint8_t* second = Block(out, ReadLE32(Block(out, f.m_Names["head"]) + 8));
    ASSERT_NE(second, nullptr);
    std::vector<uint16_t> words;
    // The size condition lets the walk go one record too far at most, which is enough for the
    // comparison below to fail on a chain that is too long.
    for (uint32_t at = ReadLE32(second + 8); at && words.size() <= r.m_Report.subPrimsAdded;) {
        const uint8_t* record = Block(out, at);
        ASSERT_NE(record, nullptr);
        words.push_back(ReadLE16(record + 14));
        at = ReadLE32(record + 8);
    }
    ASSERT_EQ(words.size(), r.m_Report.subPrimsAdded);
    // The new records follow the order of the PC objects: those of material 0 come first with the
    // high strip's word 1, and those of material 1 end the chain with the row's word 2.
    EXPECT_EQ(words.front(), 1);
    EXPECT_EQ(words.back(), 2);
}

class PrimArchive : public IOLegacyFilesystem_t {
public:
    std::map<std::string, std::string> m_Members;
    // Counts the loads that succeeded, which shows whether the hook read the console member again
    // or answered from its cache.
    int m_iReads = 0;
    int32_t GetSize(const char* name) override
    {
        auto it = m_Members.find(name);
        return it == m_Members.end() ? -1 : static_cast<int32_t>(it->second.size());
    }
    bool Exists(const char* name) override { return m_Members.count(name) != 0; }
    // A request longer than the member is refused before the counter is raised.
    int32_t Load(const char* name, void* buffer, int32_t length, int32_t) override
    {
        auto it = m_Members.find(name);
        if (it == m_Members.end() || length > static_cast<int32_t>(it->second.size()))
            return -1;
        ++m_iReads;
        std::memcpy(buffer, it->second.data(), static_cast<size_t>(length));
        return length;
    }
};

TEST(PcModelsMerge, HookServesTheMergedMemberFromItsCache)
{
    hosttest::SettingsSandbox sandbox;
    const std::string scenes = sandbox.dir() / "install/Scenes/M02";
    ASSERT_TRUE(kvntest::MakeDirs(scenes));
    SFixture f;
    ASSERT_TRUE(Build(sandbox.dir(), Scene(""), &f));
    // Packs the built PC members under the scene's path. The hook has to find that archive from
    // the console member's name and the installation directory alone.
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pcmodels.py"), "zip",
                                                    scenes + "/M02_Hall.zip", sandbox.dir() / "fixture",
                                                    "SCENES/M02/M02_Hall"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    PrimArchive archive;
    const char* member = "SCENES\\M02\\M02_Hall.prm";
    // The archive holds the console's own member, which the hook reads as the console side of the
    // merge.
    archive.m_Members[member] = f.m_Console;
    Settings()->m_bPcModels = true;
    SDL_strlcpy(Settings()->m_szPcInstall, (sandbox.dir() / "install").c_str(), sizeof Settings()->m_szPcInstall);
    hosttest::LogCapture log;
    size_t size = 0;
    const uint8_t* merged = PcModelsMember(&archive, member, &size);
    ASSERT_NE(merged, nullptr) << log.All();
    // The merged member holds the console's blocks and the new records with the blocks they need,
    // so it must have grown.
    EXPECT_GT(size, f.m_Console.size());
    EXPECT_EQ(log.Count(std::string("pc models: ") + member + ": 1 of 1 characters with the PC LOD 0 meshes (0 stay "
                                                               "PS2), LOD 0 3 -> 6 triangles"),
              1)
        << log.All();
    // The character's own line is passed on to the log with the hook's prefix, next to the summary
    // line.
    EXPECT_EQ(log.Count("pc models: character "), 1) << log.All();
    size_t again = 0;
    // The same pointer comes back for a path spelled with other slashes and other case, so the
    // caller is given the cache's own buffer and not a copy. It must not free it.
    EXPECT_EQ(PcModelsMember(&archive, "scenes/m02/m02_hall.PRM", &again), merged);   // the cache, no second merge
    EXPECT_EQ(again, size);
    EXPECT_EQ(archive.m_iReads, 1);
    EXPECT_EQ(log.Count("characters with the PC LOD 0 meshes"), 1) << log.All();
    // From here on the earlier pointer must not be used, because the entry it belongs to has been
    // given up.
    PcModelsReleaseMember(&archive, member);
    EXPECT_NE(PcModelsMember(&archive, member, &again), nullptr);   // released: merged again
    // The second read proves that the member was merged afresh after the release.
    EXPECT_EQ(archive.m_iReads, 2);
    // Gives up the entry while the archive that is part of its key still exists.
    PcModelsReleaseMember(&archive, member);
    Settings()->m_bPcModels = false;
}

}  // namespace
