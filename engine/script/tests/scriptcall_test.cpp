// The native call path: the table against its data file, the lookup by name, the records the
// adapters build (against a Python struct oracle), the dispatcher's count, trace and hooks, the
// thunks' conversions and their two stops, and the script output rows.
#include "engine/script/scriptcall.h"
#include "engine/script/scriptthunk.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "script/scriptadaptersgen.h"
#include "script/scriptimports.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the script-to-native call path from several entry points and compares the outcome with a
// data file, a Python script's output or fixed values. Adapters pack their arguments into a
// ScriptCall, which the call hook may read or answer before the native runs; the check hook
// follows a native that did run. Both hooks are globals, so the fixture clears them after each of
// its tests. The thunk tests skip the adapters and run natives defined here, whose results
// s_lWideRef steers, so those tests set it before each run they judge.
struct SRowData {
    std::string name, sig, codes;
};

// Reads the rows in file order, skipping blank lines and lines that start with #. The first cell
// is read and dropped, so a row is matched to the table by its position alone. A file that can't
// be read is recorded as a failure but still returns, and the caller's size assertion then stops
// the test.
std::vector<SRowData> ReadRowData()
{
    std::string text;
    EXPECT_TRUE(kvntest::ReadFile(kvntest::SourceDir() + "/engine/script/scriptinterfaces.tsv", &text));
    std::vector<SRowData> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream cells(line);
        std::string row;
        SRowData d;
        std::getline(cells, row, '\t');
        std::getline(cells, d.name, '\t');
        std::getline(cells, d.sig, '\t');
        std::getline(cells, d.codes, '\t');
        out.push_back(d);
    }
    return out;
}

// Restores the hooks and keeps what the recording hook saw.
class ScriptCallPath : public ::testing::Test {
protected:
    // gtest calls this after a failed ASSERT too, so a test that leaves early can't pass its hook
    // on to the next one.
    void TearDown() override
    {
        g_pScriptCallHook = nullptr;
        g_pScriptCheckHook = nullptr;
    }
    // Keeps a copy of the record, so that the test can read it after the adapter has returned. The
    // answer 1 has bit 0 set, which keeps the native from running; that lets tests pass made-up
    // REFs and pointers.
    static uint32_t Record(const ScriptInterface* row, ScriptCall* call)
    {
        s_pRow = row;
        s_Call = *call;
        return 1;
    }
    // The hook is a plain function pointer with no object behind it, so what it saw has to be
    // static. TearDown does not clear it; a test that needs a fresh value resets it itself.
    static inline const ScriptInterface* s_pRow = nullptr;
    static inline ScriptCall s_Call = {};
};

// Writes bytes in memory order, high digit first: the byte 0x2a gives "2a", and a 32-bit 1 on a
// little-endian machine gives "01000000".
std::string Hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

TEST(ScriptTable, RowsMatchTheirData)
{
    std::vector<SRowData> data = ReadRowData();
    // Both sizes are asserted because the loop below indexes the file's rows with the table's
    // index.
    ASSERT_EQ(data.size(), 716u);
    ASSERT_EQ(g_lScriptInterfaces, 716u);
    EXPECT_STREQ(g_aScriptInterfaces[0].m_pName, "Zcar__Moveto");
    EXPECT_STREQ(g_aScriptInterfaces[715].m_pName, "Pathfinder__Iswallbetweenpoints");
    // Counts rows by the first character of their signature, which is the result kind; the
    // character itself is the index, so it has to be plain ASCII.
    int results[128] = {};
    std::set<std::string> lower;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        const ScriptInterface& row = g_aScriptInterfaces[i];
        EXPECT_EQ(row.m_pName, data[i].name) << i;
        EXPECT_EQ(row.m_pSignature, data[i].sig) << i;
        std::string codes;
        for (int k = 0; k < row.m_nArgCount; ++k)
            codes += (k ? " " : "") + std::to_string(row.m_pArgCodes[k]);
        // Codes are joined by single spaces, so 3 and 7 become "3 7"; a row without codes is
        // written "-" in the file.
        EXPECT_EQ(codes.empty() ? "-" : codes, data[i].codes) << i;
        EXPECT_LE(row.m_nArgCount, 10) << i;
        char result = row.m_pSignature[0];
        ++results[static_cast<unsigned char>(result)];
        // Results w and f both set the flag; v and m leave it 0.
        EXPECT_EQ(row.m_bWordResult, result == 'w' || result == 'f' ? 1 : 0) << i;
        std::string name = row.m_pName;
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The lookup ignores case, so two names that differ only in case could not both be found.
        EXPECT_TRUE(lower.insert(name).second) << "twice, ignoring case: " << row.m_pName;
        // Comparing addresses shows that the lookup returns the table's own row, not merely one
        // with an equal name.
        EXPECT_EQ(ScriptFindInterface(row.m_pName), &row);
        EXPECT_NE(row.m_pfnThunk, nullptr);
        EXPECT_NE(row.m_pAdapter, nullptr);
    }
    // The four counts add up to 716 (368 + 297 + 30 + 21), so no row has another result kind.
    EXPECT_EQ(results[static_cast<int>('v')], 368);
    EXPECT_EQ(results[static_cast<int>('w')], 297);
    EXPECT_EQ(results[static_cast<int>('f')], 30);
    EXPECT_EQ(results[static_cast<int>('m')], 21);
    EXPECT_EQ(ScriptFindInterface("zcar__moveto"), &g_aScriptInterfaces[0]);
    EXPECT_EQ(ScriptFindInterface("PRINT"), &g_aScriptInterfaces[644]);
    EXPECT_EQ(ScriptFindInterface(""), nullptr);
    EXPECT_EQ(ScriptFindInterface(nullptr), nullptr);
    // One letter short of row 0's name: a prefix is not a match.
    EXPECT_EQ(ScriptFindInterface("Zcar__Movet"), nullptr);
}

TEST_F(ScriptCallPath, ImportSlotReachesTheNativeOfItsRow)
{
    // A module's import table: slot i holds row i's adapter.
    void* slots[716];
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i)
        slots[i] = g_aScriptInterfaces[i].m_pAdapter;
    EXPECT_EQ(slots[694], reinterpret_cast<void*>(&ScriptAdapter_Math__Vdist));
    const float a[3] = {1, 2, 3};
    const float b[3] = {4, 6, 3};
    // The count runs on across tests, so only its growth is compared.
    uint64_t before = g_ScriptCallCount;
    // The differences are 3, 4 and 0, so the distance is exactly 5 and can be compared without a
    // tolerance.
    EXPECT_EQ(ScriptImport::Math__Vdist(slots)(a, b), 5.0f);
    EXPECT_EQ(ScriptImport::Debugfunctions__Addpermanentscripttext(slots)(0, 1, 12, "%d", 3), 12);
    EXPECT_EQ(g_ScriptCallCount, before + 2);
    // The hook sees the row of the slot called.
    g_pScriptCallHook = &ScriptCallPath::Record;
    // Record answers this call, so the native never sees the null vector or the REF 1.
    ScriptImport::Zcar__Moveto(slots)(1, nullptr, 2);
    EXPECT_EQ(s_pRow, &g_aScriptInterfaces[0]);
}

// Each case calls one adapter and hands the same arguments, as JSON, to the Python fixture, which
// prints the bytes the record should hold. The rows are chosen to mix words, pointers, floats, an
// event and a task in one signature.
TEST_F(ScriptCallPath, AdaptersFillTheRecordAsTheOracleSays)
{
    g_pScriptCallHook = &ScriptCallPath::Record;
    float a[3] = {1, 2, 3};
    float b[3] = {4, 5, 6};
    uint32_t refs[4] = {};
    char payload[16] = {};
    // Pointers go to the oracle as decimal numbers; it compares addresses only and can't read what
    // they point to.
    auto addr = [](const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); };
    struct SCase {
        int row;
        std::string args;
        // Lambdas without captures convert to this pointer type, which is why the arrays come in
        // as parameters.
        void (*call)(float*, float*, uint32_t*, char*);
    };
    const SCase cases[] = {
        {0, "[[\"w\",-5],[\"p\"," + addr(a) + "],[\"w\",2147483647]]",
         [](float* a, float*, uint32_t*, char*) { ScriptAdapter_Zcar__Moveto(-5, a, 0x7FFFFFFF); }},
        {191, "[[\"w\",74565],[\"e\",2056," + addr(payload) + "],[\"w\",-1]]",
         [](float*, float*, uint32_t*, char* payload) {
             // 0x12345 is the 74565 of the JSON text; the event brings a number and a payload
             // pointer from a single argument.
             ScriptAdapter_Ztk3Actor__Sendeventtoactorswithinbox(0x12345, _ZSC_EVENT{2056, payload}, -1);
         }},
        {435, "[[\"w\",7],[\"t\",286331153,4294967294]]",
         [](float*, float*, uint32_t*, char*) {
             // 0xFFFFFFFE is 4294967294 in the JSON: the task's second half is expected as an
             // unsigned value, not as -2.
             ScriptAdapter_Guardquartercontroller__Delegatetask(7, ScriptTask{0x11111111u, 0xFFFFFFFEu});
         }},
        {655, "[[\"w\",-2],[\"f\",1.5],[\"f\",-2.25],[\"f\",1e+30]]",
         [](float*, float*, uint32_t*, char*) { ScriptAdapter_Scene__Setobjectposition(-2, 1.5f, -2.25f, 1e30f); }},
        {658, "[[\"w\",65539],[\"p\"," + addr(refs) + "],[\"w\",4],[\"w\",1],[\"w\",0]]",
         [](float*, float*, uint32_t* refs, char*) { ScriptAdapter_Scene__Getgeomsinsidebox(0x10003, refs, 4, 1, 0); }},
        {694, "[[\"p\"," + addr(a) + "],[\"p\"," + addr(b) + "]]",
         [](float* a, float* b, uint32_t*, char*) { ScriptAdapter_Math__Vdist(a, b); }},
    };
    for (const SCase& c : cases) {
        // Cleared so that an adapter that never reaches the hook fails here instead of passing on
        // the row of an earlier call.
        s_pRow = nullptr;
        c.call(a, b, refs, payload);
        ASSERT_EQ(s_pRow, &g_aScriptInterfaces[c.row]) << c.row;
        kvntest::SProcessResult oracle = kvntest::RunPython({kvntest::FixturePath("scriptcall.py"), c.args});
        ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
        // Whole arrays are compared, unused entries included, so an adapter that leaves stray
        // bytes behind its last argument fails as well.
        std::string mine = Hex(s_Call.m_aWords, sizeof s_Call.m_aWords) + "\n" +
                           Hex(s_Call.m_apPayloads, sizeof s_Call.m_apPayloads) + "\n" +
                           Hex(s_Call.m_afFloats, sizeof s_Call.m_afFloats) + "\n";
        EXPECT_EQ(mine, oracle.out) << "row " << c.row;
        // Record writes no result, so these show that the adapter hands over a record with both
        // results zeroed.
        EXPECT_EQ(s_Call.m_lWordResult, 0u);
        EXPECT_EQ(s_Call.m_fFloatResult, 0.0f);
    }
}

TEST_F(ScriptCallPath, HookThatAnswersSkipsThunkAndCheckHook)
{
    // Static because the hooks are lambdas without captures and can reach no locals of the test.
    static int s_iChecked = 0;
    static std::string s_Checked;
    g_pScriptCheckHook = [](const char* name) {
        ++s_iChecked;
        s_Checked = name;
    };
    g_pScriptCallHook = [](const ScriptInterface*, ScriptCall* call) -> uint32_t {
        // The answer 3 has bit 0 set, so this 77 becomes the adapter's return value.
        call->m_lWordResult = 77;
        return 3;
    };
    uint64_t before = g_ScriptCallCount;
    EXPECT_EQ(ScriptAdapter_Debugfunctions__Modifypermanentscriptline(-1, 0, 0, 0), 77);
    EXPECT_EQ(s_iChecked, 0);
    // Bit 0 clear: the native runs (0 for the line id -1), then the check hook.
    g_pScriptCallHook = [](const ScriptInterface*, ScriptCall* call) -> uint32_t {
        // With bit 0 clear this 77 is lost: the native runs and its 0 is what the adapter returns.
        call->m_lWordResult = 77;
        return 2;
    };
    EXPECT_EQ(ScriptAdapter_Debugfunctions__Modifypermanentscriptline(-1, 0, 0, 0), 0);
    EXPECT_EQ(s_iChecked, 1);
    EXPECT_EQ(s_Checked, "Debugfunctions__Modifypermanentscriptline");
    // A hook that answers without writing leaves the zeroed result.
    g_pScriptCallHook = [](const ScriptInterface*, ScriptCall*) -> uint32_t { return 1; };
    EXPECT_EQ(ScriptAdapter_Debugfunctions__Modifypermanentscriptline(5, 0, 0, 0), 0);
    // All three calls count, the two that a hook answered as well as the one that ran.
    EXPECT_EQ(g_ScriptCallCount, before + 3);
    EXPECT_FALSE(ScriptTracingCalls());
}

TEST_F(ScriptCallPath, OutputRowsLogTheFormattedText)
{
    kvntest::ScriptLogCapture log;
    ScriptAdapter_Print("%d", 42);
    ScriptAdapter_Error("bad %s", "thing");
    ScriptAdapter_Warning("%c%c", 'o', 'k');
    ScriptAdapter_Zscassert(0);
    // Longer than the text limit: the line keeps 1023 characters, and the "script: " prefix is not
    // counted in them.
    std::string big(2000, 'x');
    ScriptAdapter_Print("%s", big.c_str());
    // Five calls but four lines, as Zscassert(0) logs nothing.
    ASSERT_EQ(log.m_Lines.size(), 4u);
    EXPECT_EQ(log.m_Lines[0], std::make_pair(SDL_LOG_PRIORITY_INFO, std::string("script: 42")));
    EXPECT_EQ(log.m_Lines[1], std::make_pair(SDL_LOG_PRIORITY_ERROR, std::string("script: bad thing")));
    EXPECT_EQ(log.m_Lines[2], std::make_pair(SDL_LOG_PRIORITY_WARN, std::string("script: ok")));
    EXPECT_EQ(log.m_Lines[3].second, "script: " + std::string(1023, 'x'));
    // The debug rows draw nothing and return their fixed results.
    EXPECT_EQ(ScriptAdapter_Debugfunctions__Addpermanentscripttext(1, 3, 9, "%d", 5), 9);
    // Text over the limit has no effect on the result, which is the third argument as given,
    // negative included.
    EXPECT_EQ(ScriptAdapter_Debugfunctions__Addpermanentscripttext(1, 3, -9, "%s", big.c_str()), -9);
    EXPECT_EQ(ScriptAdapter_Debugfunctions__Modifypermanentscriptline(-1, 1, 2, 3), 0);
    EXPECT_EQ(ScriptAdapter_Debugfunctions__Modifypermanentscriptline(0, 1, 2, 3), 1);
    EXPECT_EQ(ScriptAdapter_Debugfunctions__Displaypermanentscriptline(1, 2, 3), 0);
    float p[3] = {};
    EXPECT_EQ(ScriptAdapter_Debugfunctions__Displaypermanentscriptlinefrompos(p, p, 3), 0);
    ScriptAdapter_Addlinedecay(p, p, 1, 2.0f);
    ScriptAdapter_Addvectordecay(p, p, 1.0f, 1, 2.0f);
    EXPECT_EQ(log.m_Lines.size(), 4u);
}

// Rows whose failure value is not 0: without a game the fight controller is missing, and it
// then says an attack should go ahead.
TEST_F(ScriptCallPath, UnresolvedRowsAnswerTheirOwnFailureValue)
{
    // The failure value belongs to the row: 1, 0, -1 and -1.0f in these four calls. A change that
    // made them all 0 would turn "attack" into "don't attack" here.
    EXPECT_EQ(ScriptAdapter_Fightcontroller__Queryshouldattack(1, 2), 1);
    EXPECT_EQ(ScriptAdapter_Fightcontroller__Querytarget(1, -999), 0u);
    EXPECT_EQ(ScriptAdapter_Scene__Getnoiselevel(0), -1);
    EXPECT_EQ(ScriptAdapter_Ztk3Boid__Getdistancefrombonetoobject(0, 1, 2), -1.0f);
}

TEST_F(ScriptCallPath, HookAnswerSuppressesTheOutputLine)
{
    kvntest::ScriptLogCapture log;
    // Answers without writing a result; for an output row, that alone drops the line.
    g_pScriptCallHook = [](const ScriptInterface*, ScriptCall*) -> uint32_t { return 1; };
    ScriptAdapter_Print("%d", 1);
    EXPECT_TRUE(log.m_Lines.empty());
}

// Sets KELVANE_TRACE_SCRIPT_CALLS for one test and makes the switch be read again, before and
// after, so that no test depends on which one read it first.
struct STraceCallsSwitch {
    // The variable is set before the reset, so the next query reads the new value and not a
    // remembered one.
    explicit STraceCallsSwitch(const char* value)
    {
        setenv("KELVANE_TRACE_SCRIPT_CALLS", value, 1);
        ScriptTracingCallsResetForTests();
    }
    // Removes the variable instead of putting an earlier value back, so later tests run untraced.
    ~STraceCallsSwitch()
    {
        unsetenv("KELVANE_TRACE_SCRIPT_CALLS");
        ScriptTracingCallsResetForTests();
    }
};

TEST(ScriptTrace, TracedCallLogsRowArgumentsAndScript)
{
    STraceCallsSwitch trace("1");
    kvntest::ScriptLogCapture log;
    float a[3] = {0, 0, 0};
    float b[3] = {3, 4, 0};
    // No script is running, which gives the 0 after "script call" and the closing "-". Pointers
    // are logged as a bare p, so the expected text does not depend on addresses.
    ScriptAdapter_Math__Vdist(a, b);
    // Words are logged in hex without a prefix and floats in their shortest form: 0x2a gives 2a,
    // and -2.0f gives -2. The -1 below comes out as the 32-bit ffffffff.
    ScriptAdapter_Scene__Setobjectposition(0x2a, 1.5f, -2.0f, 0.0f);
    ScriptAdapter_Zcar__Moveto(-1, a, 7);
    ASSERT_TRUE(ScriptTracingCalls());
    ASSERT_EQ(log.m_Lines.size(), 3u);
    EXPECT_EQ(log.m_Lines[0].second, "script call 0 Math__Vdist p p -");
    EXPECT_EQ(log.m_Lines[1].second, "script call 0 Scene__Setobjectposition 2a 1.5 -2 0 -");
    EXPECT_EQ(log.m_Lines[2].second, "script call 0 Zcar__Moveto ffffffff p 7 -");
}

// The switch counts as set whatever its value, "0" included.
TEST(ScriptTraceSwitch, AnyValueTurnsTracingOn)
{
    STraceCallsSwitch trace("0");
    kvntest::ScriptLogCapture log;
    float a[3] = {0, 0, 0};
    ScriptAdapter_Math__Vdist(a, a);
    EXPECT_TRUE(ScriptTracingCalls());
    ASSERT_EQ(log.m_Lines.size(), 1u);
    EXPECT_EQ(log.m_Lines[0].second, "script call 0 Math__Vdist p p -");
}

// Natives of test rows with REF conversions.
REF s_lWideRef = 0x100000000ul;
REF WideRefResult(int)
{
    return s_lWideRef;
}
// Reads the REF as well as writing it, so both directions of the conversion show: 1 with
// s_lWideRef at 0x100000000 gives 0x100000002.
void WriteRefOut(int, REF& ref)
{
    ref = ref * 2 + s_lWideRef;
}
// Raises every entry by one and adds s_lWideRef to the last only, so a range check that stops
// early would miss the wide one. A capacity of 0 or less touches nothing.
int FillRefs(int, REF* refs, int capacity)
{
    for (int i = 0; i < capacity; ++i)
        refs[i] = refs[i] + 1 + (i == capacity - 1 ? s_lWideRef : 0);
    return capacity;
}

// In the signature the first character is the result and the rest are the arguments. The third
// field is the index of the argument to convert, counted without the result, or -1 for none: in
// "vwp" index 1 is the p.
constexpr ScriptRowShape kWideRefShape{"ww", kScriptConvNone, -1, 0};
constexpr ScriptRowShape kRefOutShape{"vwp", kScriptConvRefOut, 1, 0};
constexpr ScriptRowShape kRefArrayShape{"wwpw", kScriptConvRefArray, 1, 0};

// A native declared for another row's shape does not build: the thunk's check says no.
static_assert(ScriptNativeFits<kRefOutShape, &WriteRefOut>());
// Fails on the result, word against void, and on the number of arguments.
static_assert(!ScriptNativeFits<kWideRefShape, &WriteRefOut>());
static_assert(!ScriptNativeFits<ScriptRowShape{"vpw", kScriptConvRefOut, 0, 0}, &WriteRefOut>());
// The signature matches, but a REF& parameter needs the RefOut conversion named in the shape.
static_assert(!ScriptNativeFits<ScriptRowShape{"vwp", kScriptConvNone, -1, 0}, &WriteRefOut>());
static_assert(!ScriptNativeFits<ScriptRowShape{"fw", kScriptConvNone, -1, 0}, &WideRefResult>());
static_assert(ScriptNativeFits<ScriptRowShape{"vwpw", 0, -1, 0}, &Zcar__Moveto>());
static_assert(!ScriptNativeFits<ScriptRowShape{"vwf", 0, -1, 0}, &Zcar__Moveto>());
static_assert(!ScriptNativeFits<ScriptRowShape{"vs", kScriptConvVariadic, -1, 0}, &Zscassert>());

TEST(ScriptThunks, RefConversionsWidenAndNarrow)
{
    s_lWideRef = 0;
    ScriptCall call{};
    call.m_aWords[0] = 5;
    ScriptThunkRun<0, kWideRefShape, &WideRefResult>(&call, "WideRefResult");
    EXPECT_EQ(call.m_lWordResult, 0u);
    // The largest REF that still fits 32 bits has to pass unchanged.
    s_lWideRef = 0xFFFFFFFFul;
    ScriptThunkRun<0, kWideRefShape, &WideRefResult>(&call, "WideRefResult");
    EXPECT_EQ(call.m_lWordResult, 0xFFFFFFFFu);

    s_lWideRef = 0;
    // Doubled, this gives 0x80000002: a REF with its top bit set must be narrowed as unsigned.
    uint32_t ref = 0x40000001u;
    call = ScriptCall{};
    call.m_aWords[1] = reinterpret_cast<uintptr_t>(&ref);
    ScriptThunkRun<0, kRefOutShape, &WriteRefOut>(&call, "WriteRefOut");
    EXPECT_EQ(ref, 0x80000002u);

    // One entry more than the largest capacity used, as a guard behind the array.
    uint32_t refs[257];
    for (uint32_t i = 0; i < 257; ++i)
        refs[i] = i;
    for (int capacity : {256, 3, 0, -4}) {
        call = ScriptCall{};
        call.m_aWords[1] = reinterpret_cast<uintptr_t>(refs);
        // Sign-extended like a script's int, so -4 fills the upper half of the word with ones.
        call.m_aWords[2] = static_cast<uint64_t>(static_cast<int64_t>(capacity));
        ScriptThunkRun<0, kRefArrayShape, &FillRefs>(&call, "FillRefs");
        EXPECT_EQ(static_cast<int32_t>(call.m_lWordResult), capacity);  // the native gets the capacity as it is
    }
    // 256 then 3 entries were raised by one each; the 257th was never touched.
    EXPECT_EQ(refs[0], 2u);
    EXPECT_EQ(refs[2], 4u);
    EXPECT_EQ(refs[3], 4u);
    EXPECT_EQ(refs[255], 256u);
    EXPECT_EQ(refs[256], 256u);
}

TEST(ScriptThunksDeathTest, RefArrayAbove256Stops)
{
    // 257 is the first capacity over the limit and shows as 0x101 in the message. The parentheses
    // are escaped because EXPECT_DEATH takes a regular expression.
    uint32_t refs[257] = {};
    EXPECT_DEATH(ScriptAdapter_Scene__Getgeomsinsidebox(1, refs, 257, 0, 0),
                 "Scene__Getgeomsinsidebox: REF array capacity exceeds the thunk limit \\(0x101\\)");
}

TEST(ScriptThunksDeathTest, RefArrayOf256Runs)
{
    uint32_t refs[256] = {};
    // A marker in the last allowed entry: it has to survive the trip to the native's wide array
    // and back.
    refs[255] = 9;
    EXPECT_EQ(ScriptAdapter_Scene__Getgeomsinsidebox(1, refs, 256, 0, 0), 0);
    EXPECT_EQ(refs[255], 9u);
}

TEST(ScriptThunksDeathTest, WideReturnedRefStops)
{
    s_lWideRef = 0x100000000ul;
    ScriptCall call{};
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // arguments.
    EXPECT_DEATH((ScriptThunkRun<0, kWideRefShape, &WideRefResult>(&call, "Wide__Ref")),
                 "Wide__Ref: REF does not fit a script's 32-bit REF \\(0x100000000\\)");
}

TEST(ScriptThunksDeathTest, WideWrittenRefStops)
{
    s_lWideRef = 0x100000000ul;
    uint32_t ref = 1;
    ScriptCall call{};
    call.m_aWords[1] = reinterpret_cast<uintptr_t>(&ref);
    EXPECT_DEATH((ScriptThunkRun<0, kRefOutShape, &WriteRefOut>(&call, "Out__Ref")),
                 "Out__Ref: REF does not fit a script's 32-bit REF \\(0x100000002\\)");
    // Only the last of the four entries becomes too wide, 0 + 1 + 0x100000000; the three before it
    // fit.
    uint32_t refs[4] = {};
    call = ScriptCall{};
    call.m_aWords[1] = reinterpret_cast<uintptr_t>(refs);
    call.m_aWords[2] = 4;
    EXPECT_DEATH((ScriptThunkRun<0, kRefArrayShape, &FillRefs>(&call, "Array__Ref")),
                 "Array__Ref: REF does not fit a script's 32-bit REF \\(0x100000001\\)");
}

}  // namespace
