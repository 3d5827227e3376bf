// PC material tables parsed from members that a Python writer makes from the format.
#include "host/pcdata/pcmaterials.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The parsed bytes stay in m_Member after Parse returns, so a test can edit a copy of them and
// parse that directly.
class PcDataMaterials : public ::testing::Test {
protected:
    // Writes the member described by the JSON text and parses it.
    bool Parse(const std::string& json, SPcMaterials* materials, char* error = nullptr, size_t capacity = 0)
    {
        const std::string path = m_Dir / "member.mat";
        kvntest::SProcessOptions options;
        options.input = json;
        kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pcmat.py"), path}, options);
        // These checks do not stop the helper. If the script fails, the parse still runs on
        // whatever m_Member holds, and the test shows both failures.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(kvntest::ReadFile(path, &m_Member));
        return PcParseMaterials(reinterpret_cast<const uint8_t*>(m_Member.data()), m_Member.size(), materials, error,
                                capacity);
    }
    kvntest::TempDir m_Dir;
    std::string m_Member;
};

TEST_F(PcDataMaterials, ReadsInstancesAndBindings)
{
    // Instance 0 puts enabled, disabled, overlong, unknown and repeated bindings side by side. The
    // later instances each vary one thing: a null entry, an unknown blend name, a missing root or
    // a BIND that is no container.
    const std::string json = R"({
      "classes": ["Glow", "StaticShadowTextureAdditive", null],
      "instances": [
        {"type": "Standard", "class": 0, "word12": 77, "word16": 511, "word20": 3, "surface": 0, "name": "Rock",
         "bind": [
           ["COLO", {"NAME": "v4DiffuseColor", "ENAB": 1, "VALU": 0.5}],
           ["COLO", {"NAME": "v4SpecularColor", "ENAB": 0, "VALU": [0.1, 0.2]}],
           ["COLO", {"NAME": "v4RimLightColor", "ENAB": 1, "VALU": [0.25, 0.5]}],
           ["FLTV", {"NAME": "v4BumpScale", "ENAB": 1, "VALU": 2.0}],
           ["FLTV", {"NAME": "gm_vAlphaFadeDistScaleOffset", "ENAB": 1, "VALU": [1.0, 2.0, 3.0, 4.0, 5.0]}],
           ["FLTV", {"NAME": "vNoSuchField", "ENAB": 1, "VALU": 9.0}],
           ["TEXT", {"NAME": "mapDiffuse", "ENAB": 1, "TXID": 5, "ULIT": "CLAMP", "VLIT": "MIRRORED"}],
           ["TEXT", {"NAME": "mapNormal", "ENAB": 1, "TXID": 2048, "ULIT": "CLAMP"}],
           ["TEXT", {"NAME": "mapSpecularMask", "ENAB": 0, "TXID": 6, "ULIT": "CLAMP"}],
           ["TEXT", {"NAME": "mapParallax", "ENAB": 1, "TXID": [2047, 1], "ULIT": "MIRRORED", "VLIT": "TILED"}],
           ["TEXT", {"NAME": "mapEnvironment", "ENAB": 1, "TXID": 2147483664}],
           ["RSTA", {"BENA": 1, "BMOD": "ADD", "OPAC": 0.5, "AREF": 1000, "ZBIA": 3, "CULL": "TwoSided",
                     "ATST": 5, "FENA": 0, "ZOFF": [0.75, 9.0]}],
           ["BOOL", {"NAME": "BumpEnabled", "ENAB": 1, "VALU": 1}],
           ["BOOL", {"NAME": "MirrorEnabled", "ENAB": 1, "VALU": 1}],
           ["BOOL", {"NAME": "MirrorEnabled", "ENAB": 1, "VALU": 0}],
           ["BOOL", {"NAME": "SpecularEnabled", "ENAB": 0, "VALU": 1}],
           ["SCRL", {"NAME": "scroll", "ENAB": 1, "SPED": [0.25, 0.5, 7.0]}],
           ["XXXX", {"NAME": "BumpDetailEnabled", "ENAB": 1, "VALU": 1}]
         ]},
        null,
        {"type": "StaticShadow", "class": 1, "name": "Shade", "surface": 9,
         "bind": [["RSTA", {"BENA": 1, "BMOD": "something"}], ["SCRL", {"ENAB": 1, "SPED": 1.5}],
                  ["TEXT", {"NAME": "mapDiffuse", "ENAB": 1, "TXID": 0, "ULIT": "CLAMP"}]]},
        {"type": "Sprites", "type_at_end": true, "class": 2},
        {"type": "Standard", "name": "Odd", "bind_type": 2},
        {"type": "Standard", "no_root": true, "class": 0},
        {"type": "WaterSurface", "bind": [["RSTA", {"BENA": 0, "BMOD": "ADD", "OPAC": 0.1}]]}
      ]})";
    SPcMaterials table;
    ASSERT_TRUE(Parse(json, &table));
    // The table has 2048 slots whatever the number of instances, here seven with one of them null.
    // Six are found by index below but four are counted, so count is no bound for the indices.
    EXPECT_EQ(table.slots, 2048u);
    EXPECT_EQ(table.count, 4u);   // the instances whose BIND was a container

    const SPcMaterial* m = PcFindMaterial(&table, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 2);   // class "Glow" before type "Standard"
    EXPECT_STREQ(m->name, "Rock");
    EXPECT_EQ(m->word12, 77u);
    // 511 does not fit into a byte, and the field holds 255.
    EXPECT_EQ(m->byte16, 0xFF);
    EXPECT_EQ(m->byte20, 3);
    // Surface 0 is replaced by 1, while the 9 of instance 2 is kept as it is.
    EXPECT_EQ(m->surfaceMaterial, 1u);
    EXPECT_EQ(m->hasDiffuseColor, 1);
    // A short value fills the leading components and leaves the rest at their default of 1, so 0.5
    // gives {0.5, 1, 1, 1}. The specular values are ignored because their binding is disabled, and
    // the fifth fade value is dropped.
    const float diffuse[4] = {0.5f, 1, 1, 1}, specular[4] = {1, 1, 1, 1}, rim[4] = {0.25f, 0.5f, 1, 1},
                fade[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m->v4DiffuseColor[i], diffuse[i]);
        EXPECT_EQ(m->v4SpecularColor[i], specular[i]);
        EXPECT_EQ(m->v4RimLightColor[i], rim[i]);
        EXPECT_EQ(m->gm_vAlphaFadeDistScaleOffset[i], fade[i]);
    }
    EXPECT_EQ(m->v4BumpScale[0], 2.0f);
    // The components that a scalar does not reach are 0 here, not 1 as in the colours.
    EXPECT_EQ(m->v4BumpScale[1], 0.0f);
    EXPECT_EQ(m->mapDiffuse, 5);
    // The two addressing modes share one number. Parallax, with U mirrored and V tiled, gives 2.
    // Diffuse, with U clamped and V mirrored, gives 9, which fits 1 for the clamped U plus 2
    // shifted left by two bits for the mirrored V.
    EXPECT_EQ(m->diffuseAddress, 9);
    EXPECT_EQ(m->diffuseUNotTiled, 1);
    EXPECT_EQ(m->diffuseVNotTiled, 1);
    // Texture 2048 is one past the largest accepted number, 2047, which mapParallax has below. A
    // refused texture leaves its address mode at 0 as well, although the binding names CLAMP.
    EXPECT_EQ(m->mapNormal, 0);
    EXPECT_EQ(m->normalAddress, 0);
    EXPECT_EQ(m->mapSpecularMask, 0);
    EXPECT_EQ(m->mapParallax, 2047);
    EXPECT_EQ(m->parallaxAddress, 2);
    EXPECT_EQ(m->mapEnvironment, 0);
    // 2147483664 is 0x80000010. It is too large for a texture number, so mapEnvironment stays 0
    // and the whole value is kept here.
    EXPECT_EQ(m->environmentReference, 0x80000010u);
    EXPECT_EQ(m->blendMode, 3);
    EXPECT_EQ(m->opacity, 0.5f);
    // The reference is clamped, not cut to its low byte: 1000 becomes 255, where the low byte
    // would be 232.
    EXPECT_EQ(m->alphaRef, 255);
    EXPECT_EQ(m->zBias, 3);
    EXPECT_EQ(m->cullMode, 2);
    // A non-zero value is stored as 1, here from 5.
    EXPECT_EQ(m->alphaTest, 1);
    EXPECT_EQ(m->fogEnable, 0);
    EXPECT_EQ(m->zOffset, 0.75f);
    EXPECT_EQ(m->BumpEnabled, 1);
    EXPECT_EQ(m->MirrorEnabled, 0);   // the later binding wins
    // The binding carries the value 1 but is disabled, so the default stays.
    EXPECT_EQ(m->SpecularEnabled, 0);
    // The binding's name and value would fit, but its tag XXXX is not a known one, so it is
    // skipped.
    EXPECT_EQ(m->BumpDetailEnabled, 0);
    EXPECT_EQ(m->scrollPresent, 1);
    EXPECT_EQ(m->scrollSpeed[0], 0.25f);
    EXPECT_EQ(m->scrollSpeed[1], 0.5f);
    EXPECT_EQ(m->vSpecularLevel, 1.0f);
    EXPECT_EQ(m->gm_vFresnelPow, 1.0f);

    EXPECT_EQ(PcFindMaterial(&table, 1), nullptr);
    m = PcFindMaterial(&table, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 14);
    EXPECT_EQ(m->surfaceMaterial, 9u);
    // Blending is on but the blend name is unknown, which gives 9, not the 0 of disabled blending.
    EXPECT_EQ(m->blendMode, 9);
    // 254 is the default when the render state names no reference.
    EXPECT_EQ(m->alphaRef, 254);
    EXPECT_EQ(m->fogEnable, 1);
    // The scroll binding has no name and a single number. It still counts, and fills the first
    // speed while the second stays 0.
    EXPECT_EQ(m->scrollSpeed[0], 1.5f);
    EXPECT_EQ(m->scrollSpeed[1], 0.0f);
    EXPECT_EQ(m->mapDiffuse, 0);
    // Texture 0 means no texture, so the CLAMP beside it is not recorded.
    EXPECT_EQ(m->diffuseAddress, 0);

    m = PcFindMaterial(&table, 3);   // the type name lies too near the end: unread
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 0);
    m = PcFindMaterial(&table, 4);   // BIND of integer type: names and kind only
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "Odd");
    EXPECT_EQ(m->kind, 1);
    m = PcFindMaterial(&table, 5);   // no root entry: defaults, kind from the class
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 2);
    EXPECT_STREQ(m->name, "");
    m = PcFindMaterial(&table, 6);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 10);
    // With blending disabled the mode and the opacity are both ignored: ADD gives 0 and 0.1 leaves
    // 1.0.
    EXPECT_EQ(m->blendMode, 0);
    EXPECT_EQ(m->opacity, 1.0f);
    // Slot 7 exists but is empty, and 4096 lies beyond the slots. Both answer null, as does a null
    // table.
    EXPECT_EQ(PcFindMaterial(&table, 7), nullptr);
    EXPECT_EQ(PcFindMaterial(&table, 4096), nullptr);
    EXPECT_EQ(PcFindMaterial(nullptr, 0), nullptr);
    // Freeing also clears the slot count and the record pointer, so a later look-up finds nothing
    // instead of reading freed records.
    PcFreeMaterials(&table);
    EXPECT_EQ(table.slots, 0u);
    EXPECT_EQ(table.records, nullptr);
    EXPECT_EQ(PcFindMaterial(&table, 0), nullptr);
}

// Opacity and depth offset need only their first float: the rest of a longer array may lie
// past the member's end.
TEST_F(PcDataMaterials, RenderStatesReadOnlyTheFirstFloat)
{
    SPcMaterials table;
    // The arrays claim three and four floats but the writer is given one for each, so a bounds
    // check on the claimed count would reject values that can be read.
    ASSERT_TRUE(Parse(R"({"instances": [{"bind": [["RSTA", {"BENA": 1, "OPAC": {"type": 0, "count": 3, "tail": [0.25]}}]]},
                                        {"bind": [["RSTA", {"ZOFF": {"type": 0, "count": 4, "tail": [0.5]}}]]}]})",
                      &table));
    ASSERT_NE(PcFindMaterial(&table, 0), nullptr);
    ASSERT_NE(PcFindMaterial(&table, 1), nullptr);
    EXPECT_EQ(PcFindMaterial(&table, 0)->opacity, 0.25f);
    EXPECT_EQ(PcFindMaterial(&table, 1)->zOffset, 0.5f);
    PcFreeMaterials(&table);
}

TEST_F(PcDataMaterials, KeepsTheFirst2048Instances)
{
    SPcMaterials table;
    // Of 3000 copies the first 2048 are kept and the surplus is dropped without an error, so index
    // 2047 is the last one found.
    ASSERT_TRUE(Parse(R"({"repeat": 3000, "instances": [{"type": "Old", "bind": []}]})", &table));
    EXPECT_EQ(table.slots, 2048u);
    EXPECT_EQ(table.count, 2048u);
    ASSERT_NE(PcFindMaterial(&table, 2047), nullptr);
    EXPECT_EQ(PcFindMaterial(&table, 2047)->kind, 6);
    PcFreeMaterials(&table);
}

TEST_F(PcDataMaterials, RefusesMembersWhoseTablesLieOutside)
{
    SPcMaterials table;
    char error[128];
    // 4294967040 is 256 below 2 to the 32nd, far outside the member. The refusal also leaves the
    // table empty, so the caller has no half-read records to deal with.
    EXPECT_FALSE(Parse(R"({"instances": [{"type": "Old"}], "raw_instance_words": [4294967040]})", &table, error,
                       sizeof error));
    EXPECT_STREQ(error, "material instance record out of range");
    EXPECT_EQ(table.slots, 0u);
    EXPECT_EQ(table.records, nullptr);

    // This parse also leaves a valid member without instances in m_Member, which the byte edits
    // below start from.
    ASSERT_TRUE(Parse(R"({"instances": []})", &table));   // no instances: nothing present
    EXPECT_EQ(PcFindMaterial(&table, 0), nullptr);
    PcFreeMaterials(&table);

    std::string member = m_Member;
    const auto parse = [&](const std::string& bytes, size_t capacity = sizeof error) {
        return PcParseMaterials(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &table, error, capacity);
    };
    // The header takes 16 bytes, so 15 is the longest length that is refused as too small.
    EXPECT_FALSE(parse(member.substr(0, 15)));
    EXPECT_STREQ(error, "material member too small");
    std::string swapped = member;
    swapped[0] = 20;   // class table after the instance table
    swapped[4] = 16;
    EXPECT_FALSE(parse(swapped));
    EXPECT_STREQ(error, "material tables out of range");
    std::string beyond = member;
    beyond[12] = 120;   // the instance table ends after the member
    // With room for 6 bytes the message is cut to five characters and its terminator.
    EXPECT_FALSE(parse(beyond, 6));
    EXPECT_STREQ(error, "mater");
    EXPECT_EQ(table.slots, 0u);
    // A caller that wants no message may pass a null buffer with capacity 0.
    EXPECT_FALSE(PcParseMaterials(nullptr, 0, &table, nullptr, 0));
}

}  // namespace
