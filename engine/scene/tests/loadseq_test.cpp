// Loading-sequence scripts: key frames, pictures, interpolation of values left out.
#include "engine/scene/loadseq.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Info = ZLoader_Sequence_Script_Reader::ZLoader_Sequence_Info;

bool Load(ZLoader_Sequence_Script_Reader& reader, Info& info, const char* text)
{
    return reader.Load_Script(&info, text, static_cast<unsigned>(std::strlen(text)));
}

}  // namespace

TEST(SceneLoadSeq, FirstKeyLaterThanZeroAddsKeyZeroWithDefaults)
{
    ZLoader_Sequence_Script_Reader reader;
    Info info;
    ASSERT_TRUE(Load(reader, info,
                     "<Loader_Sequence_Script><Key_Frame Time=\"2.0\">"
                     "<Picture_Settings Picture=\"Logo\" Position=\"10,20\" Opacity=\"0.5\"/>"
                     "</Key_Frame></Loader_Sequence_Script>"));
    ASSERT_EQ(info.m_nKeys, 2u);
    ASSERT_EQ(info.m_nPictures, 1u);
    EXPECT_STREQ(info.PictureName(0), "Logo");
    EXPECT_EQ(info.m_pKeyTimes[0], 0.0f);
    EXPECT_EQ(info.m_pKeyTimes[1], 2.0f);
    const auto& k0 = info.At(0, 0);
    EXPECT_EQ(k0.m_fX, 0.0f);
    EXPECT_EQ(k0.m_fY, 0.0f);
    EXPECT_EQ(k0.m_fOpacity, 1.0f);
    EXPECT_EQ(k0.m_fMultiply, 1.0f);
    EXPECT_EQ(k0.m_iMode, 0);
    const auto& k1 = info.At(1, 0);
    EXPECT_EQ(k1.m_fX, 10.0f);
    EXPECT_EQ(k1.m_fY, 20.0f);
    EXPECT_EQ(k1.m_fOpacity, 0.5f);
    EXPECT_EQ(k1.m_fMultiply, 1.0f);   // held from key 0
    EXPECT_EQ(k1.m_lUnused, ~0ull);
    // Without a Screen element: 640 x 400, full progress at the last key frame.
    EXPECT_EQ(reader.GetScreenWidth(), 640.0f);
    EXPECT_EQ(reader.GetScreenHeight(), 400.0f);
    EXPECT_EQ(reader.GetFullProgressTime(), 2.0f);
}

TEST(SceneLoadSeq, InterpolationHoldingModesAndNames)
{
    ZLoader_Sequence_Script_Reader reader;
    Info info;
    ASSERT_TRUE(Load(reader, info,
                     "<Loader_Sequence_Script>"
                     "<Screen Screen_Size=\"800,600\" Full_Progress_Time=\"3.5\"/>"
                     "<Key_Frame Time=\"0\"><Picture_Settings Picture=\"Bar\" Position=\"0,100\" "
                     "Position_Interpolation=\"Progress\"/></Key_Frame>"
                     "<Key_Frame Time=\"1\"><Picture_Settings Picture=\"BAR\" Opacity=\"0.25\"/>"
                     "<Picture_Settings Picture=\"Back\" Multiply=\"2\"/></Key_Frame>"
                     "<Key_Frame><Picture_Settings Picture=\"Ignored\"/></Key_Frame>"
                     "<Key_Frame Time=\"4\"><Picture_Settings Picture=\"bar\" Position=\"40\" "
                     "Position_Interpolation=\"Sideways\"/></Key_Frame>"
                     "</Loader_Sequence_Script>"));
    ASSERT_EQ(info.m_nKeys, 3u);
    ASSERT_EQ(info.m_nPictures, 2u);   // Bar (any case) and Back; Ignored came without a time
    EXPECT_STREQ(info.PictureName(0), "Bar");
    EXPECT_STREQ(info.PictureName(1), "Back");
    EXPECT_EQ(reader.GetScreenWidth(), 800.0f);
    EXPECT_EQ(reader.GetScreenHeight(), 600.0f);
    EXPECT_EQ(reader.GetFullProgressTime(), 3.5f);
    // Bar: x 0 at t=0, 40 at t=4, so 10 at t=1; y 100 then 40 (a single number sets both).
    EXPECT_FLOAT_EQ(info.At(1, 0).m_fX, 10.0f);
    EXPECT_FLOAT_EQ(info.At(1, 0).m_fY, 85.0f);
    EXPECT_EQ(info.At(2, 0).m_fY, 40.0f);
    // Opacity given only at key 1: 1.0 at key 0, held from key 1 on.
    EXPECT_EQ(info.At(0, 0).m_fOpacity, 1.0f);
    EXPECT_EQ(info.At(1, 0).m_fOpacity, 0.25f);
    EXPECT_EQ(info.At(2, 0).m_fOpacity, 0.25f);
    // Modes: Progress at key 0, carried forward; an unknown text leaves the mode.
    EXPECT_EQ(info.At(1, 0).m_iMode, 1);
    EXPECT_EQ(info.At(2, 0).m_iMode, 1);
    // Back: defaults at key 0, multiply 2 from key 1.
    EXPECT_EQ(info.At(0, 1).m_fMultiply, 1.0f);
    EXPECT_EQ(info.At(2, 1).m_fMultiply, 2.0f);
}

TEST(SceneLoadSeq, PairsEmptyAndMalformedScripts)
{
    float a = -1;
    float b = -1;
    ZLoader_Sequence_Script_Reader::Get_Cds(a, b, "3.5,x");
    EXPECT_EQ(a, 3.5f);
    EXPECT_EQ(b, 0.0f);
    ZLoader_Sequence_Script_Reader::Get_Cds(a, b, "7");
    EXPECT_EQ(a, 7.0f);
    EXPECT_EQ(b, 7.0f);

    ZLoader_Sequence_Script_Reader reader;
    Info info;
    EXPECT_TRUE(Load(reader, info, "<Loader_Sequence_Script/>"));
    EXPECT_EQ(info.m_nKeys, 0u);
    EXPECT_EQ(info.m_nPictures, 0u);
    // A fault part way: what came before stands, in both passes alike.
    EXPECT_FALSE(Load(reader, info, "<Key_Frame Time=\"1\"><Picture_Settings Picture=\"P\"/> & <Key_Frame Time=\"2\">"));
    EXPECT_EQ(info.m_nKeys, 2u);
    EXPECT_EQ(info.m_nPictures, 1u);
}

// A key frame is current whatever its time, except the mark -1 (and none without "Time"):
// settings after a key frame at a negative time belong to it.
TEST(SceneLoadSeq, OnlyTheMarkMinusOneLeavesNoKeyFrameCurrent)
{
    ZLoader_Sequence_Script_Reader reader;
    Info info;
    ASSERT_TRUE(Load(reader, info,
                     "<Loader_Sequence_Script><Key_Frame Time=\"-0.5\">"
                     "<Picture_Settings Picture=\"Early\" Position=\"3,4\"/></Key_Frame>"
                     "<Key_Frame Time=\"-1\"><Picture_Settings Picture=\"Lost\"/></Key_Frame>"
                     "<Key_Frame><Picture_Settings Picture=\"Lost\"/></Key_Frame>"
                     "</Loader_Sequence_Script>"));
    ASSERT_EQ(info.m_nPictures, 1u);
    EXPECT_STREQ(info.PictureName(0), "Early");
    ASSERT_EQ(info.m_nKeys, 3u);
    EXPECT_EQ(info.m_pKeyTimes[1], -0.5f);
    EXPECT_EQ(info.At(1, 0).m_fX, 3.0f);
    EXPECT_EQ(info.At(1, 0).m_fY, 4.0f);
}
