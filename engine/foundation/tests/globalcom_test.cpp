/*
 * Exercises a store that keeps named, typed values as records in one fixed buffer. The start of a
 * name picks the value's type, and stored names match in any letter case. SetVal overwrites a
 * record of the same size; otherwise it appends a new one and marks the old one dead. When the
 * buffer is full, the live records are moved together before the store gives up. Misuse, such as
 * the wrong kind of value, ends the process, which the last test checks.
 */
#include "engine/foundation/globalcom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The store works in the buffer beside it, so the two are kept in one object and live equally
// long. Records start at the buffer's first byte, hence the alignment.
struct TestStore {
    alignas(16) uint8_t buffer[1024];
    CGlobalCom store{buffer, sizeof buffer};
};

TEST(FoundationSharedCom, TypeComesFromTheLongestCodePrefix)
{
    // fv3Pos also begins with f, the float code, and must still give a vector type because the
    // longer code wins. The same goes for fm33Rot.
    struct {
        const char* name;
        CCOMType type;
    } cases[] = {
        {"fVisionRange", eCOMTypeFloat}, {"fv3Pos", eCOMTypeFVec3},   {"fm33Rot", eCOMTypeFMat33},
        {"strCCkey", eCOMTypeString},    {"grftAvailableStates", eCOMTypeGRefTab},
        {"bLoadGameFailed", eCOMTypeBool}, {"v3Dir", eCOMTypeVec3},   {"m33X", eCOMTypeMat33},
        {"dataProfile", eCOMTypeData},   {"zmsgHit", eCOMTypeMessage}, {"pObject", eCOMTypePointer},
    };
    for (const auto& c : cases) {
        const CCOMTypeCast* cast = CSharedCom::GetTypeCast(c.name);
        ASSERT_NE(cast, nullptr) << c.name;
        EXPECT_EQ(cast->m_eType, c.type) << c.name;
    }
    EXPECT_EQ(CSharedCom::GetTypeCast("Xyz"), nullptr);
    EXPECT_EQ(CSharedCom::GetTypeCast("Fv3"), nullptr);  // codes compare with case
}

TEST(FoundationSharedCom, ValuesRoundTripWithTheirSizes)
{
    TestStore t;
    CGlobalCom& s = t.store;
    s.SetVal("bFlag", false);
    s.SetVal("lCount", 42);
    s.SetVal("fSpeed", 2.5f);
    s.SetVal("cKey", 'q');
    s.SetVal("strName", "hello");
    float v[3] = {1, 2, 3};
    s.SetVal("v3Pos", v, 3u);
    s.SetVal("zmsgId", 0x12345, eCOMTypeMessage);

    bool b = true;
    // The result is the stored length: a bool takes 4 bytes in its record, whatever sizeof(bool)
    // is.
    EXPECT_EQ(s.GetVal("bFlag", &b), 4);
    EXPECT_FALSE(b);
    int n = 0;
    EXPECT_EQ(s.GetVal("LCOUNT", &n), 4);  // any letter case
    EXPECT_EQ(n, 42);
    float f = 0;
    EXPECT_EQ(s.GetVal("fSpeed", &f), 4);
    EXPECT_EQ(f, 2.5f);
    char c = 0;
    EXPECT_EQ(s.GetVal("cKey", &c), 4);  // stored widened; only the char is copied
    EXPECT_EQ(c, 'q');
    EXPECT_STREQ(s.GetVal("strName"), "hello");
    EXPECT_EQ(s.GetDataLen("strName"), 6u);
    EXPECT_EQ(s.GetDataLen("v3Pos"), 12u);
    float out[3] = {};
    EXPECT_EQ(s.GetVal("v3Pos", out, sizeof out), 12);
    EXPECT_EQ(out[2], 3.0f);
    EXPECT_EQ(s.GetDataLen("zmsgId"), 2u);
    int msg = 0;
    s.GetVal("zmsgId", &msg);
    // A message keeps 2 bytes, so 0x12345 is cut to 0x2345.
    EXPECT_EQ(msg, 0x2345);
    EXPECT_EQ(s.GetDataLen("lMissing"), 0u);
    // A missing name leaves the destination as it was, so a caller can preset a default.
    n = 7;
    EXPECT_EQ(s.GetVal("lMissing", &n), 0);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(s.GetVal("strMissing"), nullptr);
}

TEST(FoundationSharedCom, GettersNeverCopyPastTheDestination)
{
    TestStore t;
    CGlobalCom& s = t.store;
    float v[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    s.SetVal("m33Rot", v, 9u);
    // guard lies right behind value, so a copy longer than one float would change it. The result
    // is still 9 * 4 = 36, which lets a caller notice that the value did not fit.
    struct {
        float value;
        float guard;
    } one = {0, -1};
    EXPECT_EQ(s.GetVal("m33Rot", &one.value), 36);  // full length reported
    EXPECT_EQ(one.value, 1.0f);
    EXPECT_EQ(one.guard, -1.0f);

    s.SetVal("strLong", "a long text value");
    char small[6];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(s.GetVal("strLong", small, 4u), 18);
    // Four bytes arrive without a terminator and the two x bytes stay. The 18 counts the text's 17
    // characters and its terminator.
    EXPECT_EQ(std::string(small, 6), "a loxx");

    s.SetVal("SavePath", 8, "saves/here", 11);
    char path[5] = {};
    EXPECT_EQ(s.GetVal(path, 4, "SavePath", 8), 11u);
    EXPECT_EQ(std::string(path), "save");
}

TEST(FoundationSharedCom, ExplicitNameLengthIsPartOfTheName)
{
    TestStore t;
    CGlobalCom& s = t.store;
    s.SetVal("SavePathXYZ", 8, "p", 2);
    EXPECT_TRUE(s.Exists("SavePath", 8));
    EXPECT_TRUE(s.Exists("savepath", 8));
    EXPECT_FALSE(s.Exists("SavePath", 0));  // looks for 9 bytes, the terminator included
    char out[4];
    EXPECT_EQ(s.GetVal(out, sizeof out, "SAVEPATH", 8), 2u);
    EXPECT_STREQ(out, "p");
}

TEST(FoundationSharedCom, PointerValuesStoreThePointer)
{
    TestStore t;
    CGlobalCom& s = t.store;
    static int target[4] = {5, 6, 7, 8};
    s.SetVal("pTable", target, eCOMTypePointer);
    EXPECT_EQ(s.GetDataLen("pTable"), sizeof(void*));
    // The address is stored, not the four ints, so the getter needs a pointer to a pointer.
    int* back = nullptr;
    EXPECT_EQ(s.GetVal("pTable", &back), static_cast<int>(sizeof(void*)));
    EXPECT_EQ(back, target);
}

TEST(FoundationGlobalCom, SameSizeOverwritesInPlaceOtherwiseAppends)
{
    TestStore t;
    CGlobalCom& s = t.store;
    s.SetVal("strOption", "abc", eCOMTypeString);
    uint32_t used = s.Used();
    // Both lengths count the terminator: 9 + 1 for the name, 3 + 1 for the text.
    EXPECT_EQ(used, CGlobalCom::RecordSize(10, 4));
    s.SetVal("strOption", "xyz", eCOMTypeString);  // same record size
    EXPECT_EQ(s.Used(), used);
    EXPECT_STREQ(s.GetVal("strOption"), "xyz");
    s.SetVal("strOption", "a much longer value", eCOMTypeString);
    // The dead record keeps its space for now, so Used grows by the whole new record.
    EXPECT_EQ(s.Used(), used + CGlobalCom::RecordSize(10, 20));
    EXPECT_STREQ(s.GetVal("strOption"), "a much longer value");
    auto* first = reinterpret_cast<CGlobalCom::SRecord*>(t.buffer);
    EXPECT_EQ(first->m_bLive, 0);
    char key[32];
    // The index counts live records, so the dead one at the front is skipped.
    EXPECT_TRUE(s.EnumKeys(key, sizeof key, 0));
    EXPECT_STREQ(key, "strOption");
    EXPECT_FALSE(s.EnumKeys(key, sizeof key, 1));
    s.RemoveVal("STROPTION", 0);
    EXPECT_FALSE(s.Exists("strOption", 0));
    EXPECT_FALSE(s.EnumKeys(key, sizeof key, 0));
}

TEST(FoundationGlobalCom, FullStoreCompactsBeforeGivingUp)
{
    TestStore t;
    CGlobalCom& s = t.store;
    // 1024 bytes hold 16 records of 64 bytes.
    char name[32];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(name, sizeof name, "lValueNumber_%02d_padding", i);
        s.SetVal(name, i);
    }
    EXPECT_EQ(s.Used(), 1024u);
    s.RemoveVal("lValueNumber_03_padding", 0);
    s.RemoveVal("lValueNumber_07_padding", 0);
    s.SetVal("strNew", "0123456789012345678901234567890123456789");  // 80 bytes: needs both holes
    // This is 976 bytes. One hole of 64 is too small for 80, so the live records must move
    // together to join the two holes.
    EXPECT_EQ(s.Used(), 14u * 64 + 80);
    int v = 0;
    s.GetVal("lValueNumber_15_padding", &v);
    EXPECT_EQ(v, 15);
    char key[32];
    // The live numbers now run 00, 01, 02, 04, so index 3 is 04.
    ASSERT_TRUE(s.EnumKeys(key, sizeof key, 3));
    EXPECT_STREQ(key, "lValueNumber_04_padding");  // order kept
    EXPECT_STREQ(s.GetVal("strNew"), "0123456789012345678901234567890123456789");
}

TEST(FoundationGlobalCom, ProgramStore)
{
    EXPECT_EQ(g_GlobalCom.m_lCapacity, 26624u);
    EXPECT_EQ(g_GlobalCom.m_pBuffer, g_GlobalComBuffer);
}

// EXPECT_DEATH runs its statement in a child process, so the store here still holds just lCount
// from one check to the next.
TEST(FoundationSharedComDeathTest, KindAndCapacityFaultsTrap)
{
    TestStore t;
    CGlobalCom& s = t.store;
    s.SetVal("lCount", 3);
    float f;
    EXPECT_DEATH(s.GetVal("lCount", &f), "not of value kind");
    EXPECT_DEATH(s.SetVal("lCount", 1.0f), "does not take value kind");
    EXPECT_DEATH(s.SetVal("NoType", 1), "has no type");
    EXPECT_DEATH(s.SetVal("blkData", "x"), "needs an explicit length");
    // lCount needs 7 bytes with its terminator. A short key buffer traps, whereas the value
    // getters above cut the copy.
    char tiny[4];
    EXPECT_DEATH(s.EnumKeys(tiny, sizeof tiny, 0), "does not fit");
    static char big[2000];
    // 2000 bytes exceed the whole 1024-byte buffer, so compacting cannot help.
    EXPECT_DEATH(s.SetVal("strHuge", big, sizeof big, eCOMTypeString), "no room");
}

}  // namespace
