#include "engine/scene/checkpoint.h"

#include "engine/scene/tests/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SLine {
    std::string kind;
    std::vector<double> values;
};

// The generator's lines, one element (or object marker) each.
std::vector<SLine> Parse(const std::string& text)
{
    std::vector<SLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        SLine l;
        words >> l.kind;
        if (l.kind == "object") {
            std::string name;
            words >> name;
            l.kind += name;
        }
        double v;
        while (words >> v)
            l.values.push_back(v);
        lines.push_back(l);
    }
    return lines;
}

// Reads the element a line describes and compares it; the reader must be on that element.
void ReadAndCheck(ZCheckPointBuffer& buffer, const SLine& l)
{
    SCOPED_TRACE(l.kind);
    if (l.kind == "float") {
        float f = 0;
        buffer >> f;
        EXPECT_EQ(f, static_cast<float>(l.values[0]));
    } else if (l.kind == "int") {
        int i = 0;
        buffer >> i;
        EXPECT_EQ(i, static_cast<int>(l.values[0]));
    } else if (l.kind == "bool") {
        bool b = l.values[0] == 0;
        buffer >> b;
        EXPECT_EQ(b, l.values[0] != 0);
    } else if (l.kind == "vector") {
        float v[3] = {};
        buffer >> v;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(v[k], static_cast<float>(l.values[k]));
    } else if (l.kind == "matrix" || l.kind == "quat" || l.kind == "heading") {
        float m[9] = {};
        if (l.kind == "matrix")
            buffer >> m;
        else if (l.kind == "quat")
            buffer.GetMatAsQuat(m);
        else
            buffer.GetCompressedMatXZ(m);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(m[k], l.values[k], 2e-6) << k;
    } else if (l.kind == "end") {
        EXPECT_FALSE(buffer.Missmatch());  // nothing unexpected: moves past the end tag
    }
}

class SceneCheckPoint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pFixture = new kvntest::SceneFixture("checkpoint.py"); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pFixture->Ok());
        m_data = s_pFixture->File("data.bin");
        m_tags = s_pFixture->File("tags.bin");
        m_lines = Parse(s_pFixture->Out());
    }
    const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(m_data.data()); }
    const unsigned char* Tags() const { return reinterpret_cast<const unsigned char*>(m_tags.data()); }

    static kvntest::SceneFixture* s_pFixture;
    std::string m_data, m_tags;
    std::vector<SLine> m_lines;
};

kvntest::SceneFixture* SceneCheckPoint::s_pFixture = nullptr;

TEST_F(SceneCheckPoint, ReadsEveryElementWithoutTags)
{
    ZCheckPointBuffer buffer(Data(), static_cast<unsigned>(m_data.size()));
    EXPECT_EQ(buffer.GetUncompressedDataSize(), 0u);
    for (const SLine& l : m_lines) {
        if (l.kind != "end")
            ReadAndCheck(buffer, l);
    }
    EXPECT_EQ(buffer.m_nPos, m_data.size());
    EXPECT_FALSE(buffer.Missmatch());
}

TEST_F(SceneCheckPoint, MismatchSkipsToTheEndOfTheObject)
{
    ZCheckPointBuffer buffer(Data(), static_cast<unsigned>(m_data.size()), Tags(), static_cast<unsigned>(m_tags.size()));
    EXPECT_EQ(buffer.GetUncompressedDataSize(), static_cast<unsigned>(m_lines.back().values[0]));
    size_t i = 0;
    // Object A as written.
    for (; m_lines[i].kind != "objectB"; ++i)
        ReadAndCheck(buffer, m_lines[i]);
    // Object B: the reader expects a float where an integer stands.
    float f = 42.0f;
    buffer >> f;
    EXPECT_EQ(f, 42.0f);
    EXPECT_TRUE(buffer.m_bMismatch);
    // Every further read does nothing until the skip.
    const unsigned pos = buffer.m_nPos;
    int n = 17;
    bool b = false;
    buffer >> n >> b;
    EXPECT_EQ(n, 17);
    EXPECT_EQ(buffer.m_nPos, pos);
    EXPECT_FALSE(buffer.CheckDebugInfo(ZCheckPointBuffer::DI_INT));
    EXPECT_TRUE(buffer.Missmatch());
    EXPECT_FALSE(buffer.m_bMismatch);
    // Object C reads right: the skip kept the shared integer and boolean bytes in step.
    while (m_lines[i].kind != "objectC")
        ++i;
    EXPECT_TRUE(buffer.CheckDebugInfo(ZCheckPointBuffer::DI_INT));
    for (; i < m_lines.size() && m_lines[i].kind != "size"; ++i)
        ReadAndCheck(buffer, m_lines[i]);
    EXPECT_EQ(buffer.m_nPos, m_data.size());
    EXPECT_EQ(buffer.m_nElement, m_tags.size());
}

TEST(SceneCheckPointPacking, IntegersBooleansAndShortData)
{
    // Codes 1, 1, 2, 0: 0xFE is -2, 0xC8 alone is -56, 0xC8 0x00 is 200, then four bytes.
    const unsigned char data[] = {0x01 | 0x04 | 0x20, 0xFE, 0xC8, 0xC8, 0x00, 0x78, 0x56, 0x34, 0x12};
    ZCheckPointBuffer buffer(data, sizeof data);
    int a = 0, b = 0, c = 0, d = 0, e = 5;
    buffer >> a >> b >> c >> d >> e;
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, -56);
    EXPECT_EQ(c, 200);
    EXPECT_EQ(d, 0x12345678);
    EXPECT_EQ(e, 5);  // no bytes left for a new size byte

    // Nine booleans: eight bits of the first byte and bit 0 of the second.
    const unsigned char bits[] = {0xA5, 0x01};
    ZCheckPointBuffer bools(bits, sizeof bits);
    bool v[9];
    for (bool& x : v)
        bools >> x;
    const bool want[9] = {true, false, true, false, false, true, false, true, true};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(v[k], want[k]) << k;
    EXPECT_EQ(bools.m_nPos, 2u);

    // Elements that do not fit read nothing; raw copies check the rest too.
    const unsigned char few[] = {1, 2, 3};
    ZCheckPointBuffer shortBuffer(few, sizeof few);
    float f = 9.0f;
    float m[9] = {};
    shortBuffer >> f;
    shortBuffer.GetMatAsQuat(m);
    EXPECT_EQ(f, 9.0f);
    EXPECT_EQ(shortBuffer.m_nPos, 0u);
    unsigned char out[4] = {};
    EXPECT_FALSE(shortBuffer.GetDataFromBuffer(out, 4));
    EXPECT_TRUE(shortBuffer.GetDataFromBuffer(out, 3));
    EXPECT_EQ(out[2], 3);
    // A heading with no byte left gives the identity.
    shortBuffer.GetCompressedMatXZ(m);
    EXPECT_EQ(m[2], 1.0f);
    EXPECT_EQ(m[4], 1.0f);
    EXPECT_EQ(m[6], 1.0f);
}

TEST(SceneCheckPointPacking, SkipStopsAtElementsThatDoNotFit)
{
    // Tags promise a matrix and an end, but only 5 bytes are there; then unknown tags.
    const unsigned char data[] = {1, 2, 3, 4, 5};
    const unsigned char tags[] = {ZCheckPointBuffer::DI_MATRIX, ZCheckPointBuffer::DI_END_OBJECT};
    ZCheckPointBuffer buffer(data, sizeof data, tags, sizeof tags);
    EXPECT_FALSE(buffer.Missmatch());
    EXPECT_EQ(buffer.m_nElement, 0u);
    EXPECT_EQ(buffer.m_nPos, 0u);
    float f = 0;
    buffer >> f;  // the tag says matrix: mismatch, nothing read
    EXPECT_EQ(buffer.m_nPos, 0u);
    EXPECT_TRUE(buffer.Missmatch());

    const unsigned char odd[] = {ZCheckPointBuffer::DI_COUNTED, 200, ZCheckPointBuffer::DI_END_OBJECT};
    ZCheckPointBuffer unknown(data, sizeof data, odd, sizeof odd);
    EXPECT_FALSE(unknown.Missmatch());
    EXPECT_EQ(unknown.m_nElement, 1u);  // passed the counted element, stopped at tag 200
    EXPECT_EQ(unknown.GetUncompressedDataSize(), 4u);
}

}  // namespace
