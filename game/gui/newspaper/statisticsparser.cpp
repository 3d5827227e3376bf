/*
 * Expands an article text into one output string by walking a cursor through it: plain text is
 * copied, and a brace command is carried out when the cursor reaches it. ParseArticle resets the
 * state, checks that the ifs balance and then loops over ReadChain, which passes a command on to
 * the method for its tag. A message in m_pError is the stop signal the loops test; what was
 * produced before it stays in the output. A locale block runs a second parser over the text it
 * looks up, sharing the variables and both counters with the outer one, so the limits hold for the
 * whole expansion.
 */
#include "game/gui/newspaper/statisticsparser.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/menunavigation.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

// One buffer serves all parsers, so the string GetError() points to changes with the next error of
// any of them.
char ZStatisticsParser::Error::szError[256];

namespace {

// The position in the list decides the result: FindSymbol returns index + 1, so "if" at index 0
// gives kTagIf (1) and "--" at index 13 gives kTagEndComment (14). Keep the list and EStatTag in
// the same order, and the entries in lower case, because the source is lowered before it is
// compared.
const char* const kStatParserTags[] = {"if", "else", "endif", "less", "more", "equal", "not",
                                       "and", "or", "locale", "endlocale", "set", "!--", "--"};
// EvaluateAssignment switches on index + 1: "-" is case 1, "/" is case 4 and "|" falls to the
// default branch.
const char* const kStatParserOperators[] = {"-", "+", "*", "/", "&", "|"};

// Numbering starts at 1 to match FindSymbol. A failed search is -1 and not 0, so testing a tag for
// non-zero would take it for a match.
enum EStatTag {
    kTagNone = -1,
    kTagIf = 1,
    kTagElse,
    kTagEndif,
    kTagLess,
    kTagMore,
    kTagEqual,
    kTagNot,
    kTagAnd,
    kTagOr,
    kTagLocale,
    kTagEndlocale,
    kTagSet,
    kTagComment,
    kTagEndComment
};

struct SStatVariable {
    const char* m_pName;
    size_t m_uOffset;
};

#define KVN_STAT(name, field) {name, offsetof(sStatStruct, field)}
// kStatVariables fixes the size. Taking an entry out without lowering it leaves a null name at the
// end, which StatVariableValue would hand to strlen.
const SStatVariable kStatParserVars[ZStatisticsParser::kStatVariables] = {
    KVN_STAT("CurrentLevel", current_level),
    KVN_STAT("ShotsFired", shots_fired),
    KVN_STAT("ShotsHit", shots_hit),
    KVN_STAT("ShotsMissed", shots_missed),
    KVN_STAT("HeadShots", head_shots),
    KVN_STAT("CleanKills", clean_kills),
    KVN_STAT("TargetCleanKills", target_clean_kills),
    KVN_STAT("Alarms", alarms),
    KVN_STAT("Witnesses", witnesses),
    KVN_STAT("EnemiesKilled", enemies_killed),
    KVN_STAT("EnemiesWounded", enemies_wounded),
    KVN_STAT("EnemiesPushedToDeath", enemies_pushed_to_death),
    KVN_STAT("PoliceMenKilled", policemen_killed),
    KVN_STAT("PoliceMenWounded", policemen_wounded),
    KVN_STAT("InnocentsKilled", innocents_killed),
    KVN_STAT("InnocentsWounded", innocents_wounded),
    KVN_STAT("AccidentKills", accident_kills),
    KVN_STAT("TargetsSniped", targets_sniped),
    KVN_STAT("PreferredWeapon", preferred_weapon),
    KVN_STAT("NoisyShots", noisy_shots),
    KVN_STAT("NumSaves", num_saves),
    KVN_STAT("BodiesHidden", bodies_hidden),
    KVN_STAT("DisguisesUsed", disguises_used),
    KVN_STAT("Impersonations", impersonations),
    KVN_STAT("AgencyPickups", agency_pickups),
    KVN_STAT("Time", time),
    KVN_STAT("Money", money),
    KVN_STAT("SuitLeftOnLevel", suit_left_on_level),
    KVN_STAT("Target1KilledWith", target_killed_with[0]),
    KVN_STAT("Target2KilledWith", target_killed_with[1]),
    KVN_STAT("Target3KilledWith", target_killed_with[2]),
    KVN_STAT("Target4KilledWith", target_killed_with[3]),
    KVN_STAT("Target5KilledWith", target_killed_with[4]),
    KVN_STAT("Target6KilledWith", target_killed_with[5]),
    KVN_STAT("MainTargetNumber", main_target_number),
    KVN_STAT("TargetsPoisoned", targets_poisoned),
    KVN_STAT("FriskFailed", frisk_failed),
    KVN_STAT("GhostFailed", ghost_failed),
    KVN_STAT("BodiesFound", bodies_found),
    KVN_STAT("CoverBlown", cover_blown),
    KVN_STAT("Notoriety", notoriety),
    KVN_STAT("TotalNotoriety", total_notoriety),
    KVN_STAT("CustomSniperSilenced", custom_sniper_silenced),
    KVN_STAT("CustomHardballerSilenced", custom_hardballer_silenced),
    KVN_STAT("CustomSGSilenced", custom_sg_silenced),
    KVN_STAT("CustomMGSilenced", custom_mg_silenced),
    KVN_STAT("CustomSMGSilenced", custom_smg_silenced),
    KVN_STAT("Noise", noise),
    KVN_STAT("Violence", violence),
    KVN_STAT("SpecialRating", special_rating),
    KVN_STAT("CustomWeaponsLeftOnLevel", custom_weapons_left_on_level),
};
#undef KVN_STAT

const char* const* StatParserNameTable()
{
    // Filled on the first call and kept for the rest of the run, so a caller may hold on to the
    // pointer. A non-null names[0] marks the table as filled.
    static const char* names[ZStatisticsParser::kStatVariables];
    if (!names[0])
        for (int i = 0; i < ZStatisticsParser::kStatVariables; ++i)
            names[i] = kStatParserVars[i].m_pName;
    return names;
}

bool StatParserBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool StatParserNameChar(char c)
{
    // Plain ASCII ranges keep the result independent of the C locale; a byte above 127 ends a
    // name.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool StatParserDelimiter(char c)
{
    return StatParserBlank(c) || c == '"' || c == '{' || c == '}';
}

char StatParserLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares exactly n characters and does not stop at a terminator, so both strings must have at
// least n readable characters.
bool StatParserEqualNoCase(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (StatParserLower(a[i]) != StatParserLower(b[i]))
            return false;
    return true;
}

// A null result makes InsertLocale expand the id itself in place of a text.
const char* StatParserDefaultLocale(void*, const char* id)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    return texts ? texts->GetResourceText("", id) : nullptr;
}

double StatParserDefaultRandom(void*)
{
    // With 0.0 Random ends up at its low bound, so a text still expands without a system object.
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0;
}

int StatParserDefaultTargets(void*, int level)
{
    ZTK3GameData* data = MenuGameData();
    return data ? data->m_BriefingControl.GetNumberOfTargetObjectives(level) : 0;
}

}  // namespace

ZStatisticsParser::ZStatisticsParser(const sStatStruct* statistics, ZStrHash<int>* variables)
    : m_pStatistics(statistics), m_pVariables(variables)
{
}

// The counter pointers are copied, not the counters, so the nested text charges its output and
// work to the same totals. The variable table is shared too: a {set} inside a locale text is still
// in force in the text around it afterwards.
ZStatisticsParser::ZStatisticsParser(const ZStatisticsParser& outer, int depth)
    : m_pStatistics(outer.m_pStatistics), m_pVariables(outer.m_pVariables), m_Env(outer.m_Env),
      m_iBaseDepth(depth), m_pBudget(outer.m_pBudget), m_pWork(outer.m_pWork)
{
}

ZStatisticsParser::~ZStatisticsParser()
{
    // This ends the life of the expanded string, which is why InsertLocale appends the nested
    // expansion before its inner parser goes out of scope.
    std::free(m_pOutput);
}

const char* const* ZStatisticsParser::StatVariableNames()
{
    return StatParserNameTable();
}

bool ZStatisticsParser::StatVariableValue(const sStatStruct& statistics, const char* name, size_t length, int* value)
{
    for (const SStatVariable& var : kStatParserVars) {
        // The name is a slice of the source without a terminator, so its length is compared first.
        // That also keeps "Alarm" from matching "Alarms".
        if (std::strlen(var.m_pName) != length || !StatParserEqualNoCase(var.m_pName, name, length))
            continue;
        // The field is read as 32 bits at its offset whatever its declared type, so a member
        // listed in the table has to be four bytes wide.
        int32_t field;
        std::memcpy(&field, reinterpret_cast<const char*>(&statistics) + var.m_uOffset, sizeof field);
        *value = field;
        return true;
    }
    return false;
}

// --- output ---

void ZStatisticsParser::Append(const char* text, size_t n)
{
    if (n == 0 || m_bLimit)
        return;
    // A piece that would pass the bound is refused as a whole, not cut, and m_bLimit then drops
    // all later pieces as well.
    if (*m_pBudget + n > kMaxOutput) {
        SetError("Text too long", nullptr);
        m_bLimit = true;
        return;
    }
    *m_pBudget += n;
    // The extra byte is for the terminator. With 60 bytes used in a buffer of 64, a piece of 10
    // needs 71, so the capacity doubles to 128.
    if (m_uLength + n + 1 > m_uCapacity) {
        size_t capacity = m_uCapacity ? m_uCapacity : 64;
        while (capacity < m_uLength + n + 1)
            capacity *= 2;
        // The result goes to a separate pointer so that a failed realloc leaves the old output
        // valid and still owned by m_pOutput.
        char* grown = static_cast<char*>(std::realloc(m_pOutput, capacity));
        if (!grown) {
            SDL_Log("gui: statistics text of %zu bytes does not fit in memory", capacity);
            SetError("Text too long", nullptr);
            m_bLimit = true;
            return;
        }
        m_pOutput = grown;
        m_uCapacity = capacity;
    }
    std::memcpy(m_pOutput + m_uLength, text, n);
    m_uLength += n;
    m_pOutput[m_uLength] = '\0';
}

bool ZStatisticsParser::ChargeWork(size_t n)
{
    if (m_bLimit)
        return false;
    // Written as a subtraction so that a huge n cannot overflow a sum; the counter never exceeds
    // kMaxWork, so the difference cannot wrap either. At 256 per lookup, 4096 locale texts use up
    // the 1048576 on their own. Pinning the counter at the bound makes further charges fail in the
    // parsers that share it.
    if (n > kMaxWork - *m_pWork) {
        *m_pWork = kMaxWork;
        SetError("Text too long", nullptr);
        m_bLimit = true;
        return false;
    }
    *m_pWork += n;
    return true;
}

void ZStatisticsParser::AppendNumber(int value)
{
    // The longest value, -2147483648, takes 11 characters and a terminator, so the result is never
    // cut and n is its true length.
    char digits[16];
    int n = SDL_snprintf(digits, sizeof digits, "%d", value);
    Append(digits, static_cast<size_t>(n));
}

// --- errors ---

void ZStatisticsParser::SetError(const char* message, const char* at)
{
    // Only records the error, replacing an earlier one. The command being read still runs to its
    // end, and the loops stop at their next test of m_pError.
    char* out = Error::szError;
    const size_t size = sizeof Error::szError;
    const char* context = nullptr;
    size_t contextLength = 0;
    if (at) {
        const char* p = at;
        while (p < m_pEnd && StatParserBlank(*p))
            ++p;
        const char* word = p;
        while (p < m_pEnd && !StatParserDelimiter(*p))
            ++p;
        if (p > word) {
            context = word;
            // With no word at this place, for instance in front of a '}', the rest of the text is
            // quoted instead if it is 1 to 29 bytes long.
            contextLength = static_cast<size_t>(p - word);
        } else if (m_pEnd - at >= 1 && m_pEnd - at <= 29) {
            context = at;
            contextLength = static_cast<size_t>(m_pEnd - at);
        }
    }
    size_t messageLength = std::strlen(message);
    if (messageLength > size - 1)
        messageLength = size - 1;
    std::memcpy(out, message, messageLength);
    size_t n = messageLength;
    if (context && n + 4 < size) {
        // The context is shortened first so that both quotes fit.
        size_t room = size - 1 - n - 3;
        // For "Expected '('" (12 characters) the room is 255 - 12 - 3 = 240. The space, the two
        // quotes and 240 characters then bring n to 255, the last index, where the terminator
        // goes.
        if (contextLength > room)
            contextLength = room;
        out[n++] = ' ';
        out[n++] = '"';
        std::memcpy(out + n, context, contextLength);
        n += contextLength;
        out[n++] = '"';
    }
    out[n] = '\0';
    m_pError = Error::szError;
}

// --- scanning ---

void ZStatisticsParser::SkipBlanks()
{
    while (m_pCursor < m_pEnd && StatParserBlank(*m_pCursor))
        ++m_pCursor;
}

void ZStatisticsParser::SkipPastBrace()
{
    // Whatever a command left unread in its brace is dropped here. Without a '}' the text counts
    // as finished; the cursor never passes m_pEnd, which the unsigned length relies on.
    const void* brace = std::memchr(m_pCursor, '}', static_cast<size_t>(m_pEnd - m_pCursor));
    m_pCursor = brace ? static_cast<const char*>(brace) + 1 : m_pEnd;
}

size_t ZStatisticsParser::NameLength() const
{
    const char* p = m_pCursor;
    while (p < m_pEnd && StatParserNameChar(*p))
        ++p;
    return static_cast<size_t>(p - m_pCursor);
}

int ZStatisticsParser::FindSymbol(const char* const* table, int count)
{
    // The blanks stay skipped even when nothing matches, but only a match moves the cursor
    // further. After a failed search the caller can therefore read a name or value from where it
    // stands.
    SkipBlanks();
    char copy[33];
    size_t n = 0;
    // 32 characters are plenty, the longest entry being "endlocale" with 9. Near the end of the
    // text n is smaller, and the length test below keeps the comparison within what was copied.
    for (const char* p = m_pCursor; p < m_pEnd && n < 32; ++p)
        copy[n++] = StatParserLower(*p);
    copy[n] = '\0';
    for (int i = 0; i < count; ++i) {
        size_t length = std::strlen(table[i]);
        if (length <= n && std::memcmp(copy, table[i], length) == 0) {
            m_pCursor += length;
            return i + 1;
        }
    }
    return kTagNone;
}

int ZStatisticsParser::FindTag()
{
    return FindSymbol(kStatParserTags, static_cast<int>(sizeof kStatParserTags / sizeof kStatParserTags[0]));
}

int ZStatisticsParser::FindOperator()
{
    return FindSymbol(kStatParserOperators,
                      static_cast<int>(sizeof kStatParserOperators / sizeof kStatParserOperators[0]));
}

void ZStatisticsParser::Expect(char c)
{
    SkipBlanks();
    if (m_pCursor >= m_pEnd || *m_pCursor != c) {
        char message[16];
        SDL_snprintf(message, sizeof message, "Expected '%c'", c);
        SetError(message, m_pCursor);
    }
    // A wrong character is stepped over like the right one, so reading goes on behind it; only the
    // end of the text holds the cursor.
    if (m_pCursor < m_pEnd)
        ++m_pCursor;
}

// --- values ---

bool ZStatisticsParser::GetVariableValue(int* value)
{
    size_t length = NameLength();
    if (length <= kMaxName) {
        char lower[kMaxName + 1];
        for (size_t i = 0; i < length; ++i)
            lower[i] = StatParserLower(m_pCursor[i]);
        lower[length] = '\0';
        // The variables are asked before the statistics, so a {set} variable or one supplied by
        // the caller hides the statistics value of the same name. The keys are lower case, hence
        // the lowered copy.
        if (m_pVariables) {
            if (const int* found = m_pVariables->Get(MYSTR(lower))) {
                *value = *found;
                m_pCursor += length;
                return true;
            }
        }
        if (m_pStatistics && StatVariableValue(*m_pStatistics, m_pCursor, length, value)) {
            m_pCursor += length;
            return true;
        }
    }
    // The cursor stays on the unknown name, and -1 gives callers that ignore the result a defined
    // number.
    SetError("Unknown variable name ", m_pCursor);
    *value = -1;
    return false;
}

int ZStatisticsParser::Random(int low, int high)
{
    const double r = m_Env.m_pfnRandom ? m_Env.m_pfnRandom(m_Env.m_pContext) : StatParserDefaultRandom(nullptr);
    // 64 bits are needed here: random(0, 2147483647) has 2147483648 values, one more than an int
    // can hold.
    const int64_t count = static_cast<int64_t>(high) - low + 1;
    // For 1 to 6, r = 0.5 gives floor(6 * 0.5 - 0.5) = 2 and so 3. With r = 0 the floor is -1 and
    // the sum 0, which the test against low brings back to 1.
    const int64_t value = low + static_cast<int64_t>(std::floor(r * static_cast<double>(count) - 0.5));
    if (value > high)
        return high;
    if (value < low)
        return low;
    return static_cast<int>(value);
}

// Reads a number, one of the two functions or a name, in that order. Numbers have no sign, so "-5"
// is an error; a text gets a negative value through {set x = 0 - 5}.
int ZStatisticsParser::FindValue()
{
    SkipBlanks();
    if (m_pCursor < m_pEnd && *m_pCursor >= '0' && *m_pCursor <= '9') {
        // Unsigned so that too many digits wrap instead of overflowing: 4294967295 comes out as
        // -1.
        uint32_t number = 0;
        while (m_pCursor < m_pEnd && *m_pCursor >= '0' && *m_pCursor <= '9')
            number = number * 10u + static_cast<uint32_t>(*m_pCursor++ - '0');
        return static_cast<int32_t>(number);
    }
    const size_t length = NameLength();
    // The upper bound on the length keeps the comparison inside the literal.
    if (length > 0 && length <= 6 && StatParserEqualNoCase(m_pCursor, "random", length)) {
        m_pCursor += length;
        Expect('(');
        // Each argument is read in a statement of its own because reading moves the cursor; as
        // arguments of one call their order would be unspecified. They are full values, so a
        // function may stand inside another.
        int low = FindValue();
        Expect(',');
        int high = FindValue();
        Expect(')');
        return Random(low, high);
    }
    if (length > 0 && length <= 15 && StatParserEqualNoCase(m_pCursor, "numberoftargets", length)) {
        m_pCursor += length;
        Expect('(');
        int level = FindValue();
        Expect(')');
        return m_Env.m_pfnNumberOfTargets ? m_Env.m_pfnNumberOfTargets(m_Env.m_pContext, level)
                                          : StatParserDefaultTargets(nullptr, level);
    }
    int value;
    GetVariableValue(&value);
    return value;
}

void ZStatisticsParser::InsertVariable()
{
    AppendNumber(FindValue());
    SkipPastBrace();
}

// --- conditions and assignments ---

bool ZStatisticsParser::EvaluateComparison()
{
    bool result = false;
    for (;;) {
        const int first = FindValue();
        int tag = FindTag();
        bool invert = false;
        // "not" stands in front of the comparison word: "a not less b" holds when a is at least b.
        if (tag == kTagNot) {
            invert = true;
            tag = FindTag();
        }
        bool comparison = false;
        if (tag == kTagLess || tag == kTagMore || tag == kTagEqual) {
            const int second = FindValue();
            comparison = tag == kTagLess ? first < second : tag == kTagMore ? first > second : first == second;
            if (invert)
                comparison = !comparison;
        } else {
            SetError("Unknown comparison", m_pCursor);
            result = false;
            break;
        }
        const int join = FindTag();
        // The chain is read from left to right without precedence and ends as soon as a join
        // cannot change the result. In "a equal 1 or b equal 2 and c equal 3" a true first
        // comparison decides at once, and SkipPastBrace drops the rest unread. A false one goes on
        // to b, and only if that holds to c.
        if (join == kTagAnd && comparison)
            continue;
        if (join == kTagOr && !comparison)
            continue;
        result = comparison;
        break;
    }
    SkipPastBrace();
    return result;
}

void ZStatisticsParser::EvaluateAssignment()
{
    SkipBlanks();
    const size_t length = NameLength();
    // Longer names would not fit the buffer below and could not be found by GetVariableValue
    // either.
    if (length == 0 || length > kMaxName) {
        SetError("Not a valid variable name", m_pCursor);
        SkipPastBrace();
        return;
    }
    char name[kMaxName + 1];
    for (size_t i = 0; i < length; ++i)
        name[i] = StatParserLower(m_pCursor[i]);
    name[length] = '\0';
    m_pCursor += length;
    SkipBlanks();
    if (m_pCursor < m_pEnd && *m_pCursor == '=')
        ++m_pCursor;
    else
        SetError("Not an assignment", m_pCursor);
    const int first = FindValue();
    int result = first;
    const int op = FindOperator();
    // At most one operator is read: {set x = 7 / 2} stores 3, and anything behind the second value
    // is skipped with the brace.
    if (op > 0) {
        const int second = FindValue();
        // The arithmetic is done unsigned because signed overflow is undefined: 2147483647 + 1
        // wraps to -2147483648.
        const uint32_t a = static_cast<uint32_t>(first);
        const uint32_t b = static_cast<uint32_t>(second);
        switch (op) {
        case 1: result = static_cast<int32_t>(a - b); break;
        case 2: result = static_cast<int32_t>(a + b); break;
        case 3: result = static_cast<int32_t>(a * b); break;
        case 4:
            // In 64 bits: the lowest value divided by -1 wraps to itself instead of trapping.
            result = second == 0 ? 0
                                 : static_cast<int32_t>(static_cast<uint32_t>(
                                       static_cast<int64_t>(first) / static_cast<int64_t>(second)));
            break;
        case 5: result = static_cast<int32_t>(a & b); break;
        default: result = static_cast<int32_t>(a | b); break;
        }
    }
    // Without a variable table the expression is still read, so the cursor moves on and errors are
    // reported, but the result goes nowhere.
    if (m_pVariables)
        m_pVariables->Put(MYSTR(name), result, true);
    SkipPastBrace();
}

// Skips a passage whose condition failed (or that an else ended) up to the else or endif of its
// own depth, and past the rest of that brace.
void ZStatisticsParser::FindElse()
{
    // Counts the ifs opened inside the skipped passage. In
    // "{if..}A{if..}B{else}C{endif}D{else}E{endif}" with the outer condition false, the inner if
    // raises the depth to 1, its else is passed over, its endif brings the depth back to 0, and
    // the outer else returns with the cursor in front of E.
    int depth = 0;
    while (m_pCursor < m_pEnd) {
        const void* brace = std::memchr(m_pCursor, '{', static_cast<size_t>(m_pEnd - m_pCursor));
        if (!brace) {
            m_pCursor = m_pEnd;
            return;
        }
        m_pCursor = static_cast<const char*>(brace) + 1;
        const int tag = FindTag();
        if (tag == kTagIf) {
            ++depth;
        } else if (tag == kTagEndif) {
            SkipPastBrace();
            if (depth == 0)
                return;
            --depth;
        } else if (tag == kTagElse) {
            SkipPastBrace();
            if (depth == 0)
                return;
        } else if (tag == kTagNone) {
            // The value is thrown away; the call is there to report an unknown name in a passage
            // that is not shown.
            const char* at = m_pCursor;
            int value;
            GetVariableValue(&value);
            m_pCursor = at;
        }
    }
}

void ZStatisticsParser::SkipComment()
{
    // Tags inside the comment are recognised but not carried out; only one that reads as
    // kTagEndComment ends the loop.
    for (;;) {
        const void* brace = m_pCursor < m_pEnd
                                ? std::memchr(m_pCursor, '{', static_cast<size_t>(m_pEnd - m_pCursor))
                                : nullptr;
        if (!brace) {
            m_pCursor = m_pEnd;
            SetError("Unterminated comment", nullptr);
            return;
        }
        m_pCursor = static_cast<const char*>(brace) + 1;
        const int tag = FindTag();
        if (tag == kTagEndComment)
            return;
        SkipPastBrace();
        // An inner else or endif takes the text up to the next '}' with it, whatever it holds.
        if (tag == kTagElse || tag == kTagEndif)
            SkipPastBrace();
    }
}

void ZStatisticsParser::InsertLocale()
{
    SkipPastBrace();
    // Both parts count: the blocks around this parser's text and those open within it. A locale
    // text that names itself starts one level deeper each time and is stopped at 16.
    if (m_iBaseDepth + m_iOpenBlocks >= kMaxLocaleDepth) {
        SDL_Log("gui: statistics text: locale texts nested deeper than %d", kMaxLocaleDepth);
        SetError("Locale texts nested too deep", nullptr);
        m_bLimit = true;
        return;
    }
    const size_t start = m_uLength;
    const int outer = m_iLocaleDepth++;
    ++m_iOpenBlocks;
    // The id is expanded like any other text, so commands can build it. The endlocale tag lowers
    // m_iLocaleDepth back to outer in FindNextExpression, which ends the loop; the end of the text
    // ends it too.
    while (m_pCursor < m_pEnd && !m_pError && m_iLocaleDepth > outer)
        ReadChain();
    --m_iOpenBlocks;
    if (m_pError)
        return;
    // The block's text is the id; it leaves the output and its locale text takes its place.
    const size_t idLength = m_uLength - start;
    char* id = static_cast<char*>(std::malloc(idLength + 1));
    if (!id)
        return;
    std::memcpy(id, m_pOutput ? m_pOutput + start : "", idLength);
    id[idLength] = '\0';
    // Cutting the length back takes the id out of the output, and its bytes are given back to the
    // budget below.
    m_uLength = start;
    if (m_pOutput)
        m_pOutput[m_uLength] = '\0';
    *m_pBudget -= idLength;
    if (!ChargeWork(kLocaleLookupCost)) {
        m_pError = Error::szError;
        std::free(id);
        return;
    }
    const char* text = m_Env.m_pfnLocaleText ? m_Env.m_pfnLocaleText(m_Env.m_pContext, id)
                                             : StatParserDefaultLocale(nullptr, id);
    if (!text)
        text = id;
    // The inner parser reads its source in place, and that source may be id itself, so id is freed
    // only after the expansion has been appended.
    ZStatisticsParser inner(*this, m_iBaseDepth + m_iOpenBlocks + 1);
    const char* expanded = inner.ParseArticle(text);
    if (inner.m_bLimit) {
        // A limit of the whole expansion stops the texts around it too.
        m_pError = Error::szError;
        m_bLimit = true;
    } else {
        // An ordinary error in the nested text does not stop this one; what it produced up to
        // there is inserted. The bytes are charged again here, so a text counts once for each
        // level it passes through.
        Append(expanded, inner.m_uLength);
    }
    std::free(id);
}

// --- statements ---

int ZStatisticsParser::FindNextExpression()
{
    // Copies the text up to the next '{' and deals with one command. The result is 1 only for an
    // if, whose condition is left to ReadChain.
    const void* brace = std::memchr(m_pCursor, '{', static_cast<size_t>(m_pEnd - m_pCursor));
    const char* open = brace ? static_cast<const char*>(brace) : m_pEnd;
    Append(m_pCursor, static_cast<size_t>(open - m_pCursor));
    m_pCursor = open;
    if (!brace)
        return 0;
    ++m_pCursor;
    switch (FindTag()) {
    case kTagNone:
        InsertVariable();
        return 0;
    case kTagIf:
        return 1;
    case kTagElse:
        // An else met while copying means that the passage before it was shown, so everything up
        // to the endif is skipped.
        SkipPastBrace();
        FindElse();
        return 0;
    case kTagEndif:
        // Nothing has to be closed, as no list of open ifs is kept; the position in the text is
        // the only state.
        SkipPastBrace();
        return 0;
    case kTagLocale:
        InsertLocale();
        return 0;
    case kTagEndlocale:
        SkipPastBrace();
        --m_iLocaleDepth;
        return 0;
    case kTagSet:
        EvaluateAssignment();
        return 0;
    case kTagComment:
        SkipComment();
        return 0;
    case kTagEndComment:
        SetError("Found end-comment outside of comment", m_pCursor);
        InsertVariable();
        return 0;
    default:
        InsertVariable();
        return 0;
    }
}

void ZStatisticsParser::ReadChain()
{
    int statement = FindNextExpression();
    // A true condition simply goes on copying behind the brace, a false one first moves the cursor
    // to the else or endif.
    while (statement == 1 && !m_pError) {
        if (!EvaluateComparison())
            FindElse();
        if (m_pError)
            break;
        statement = FindNextExpression();
    }
}

void ZStatisticsParser::CheckBalance()
{
    // Runs before anything is copied, so a text with unbalanced ifs gives an empty result together
    // with its error. Only the number of ifs, elses and endifs is looked at.
    int count = 0;
    m_pCursor = m_pSource;
    while (m_pCursor < m_pEnd) {
        const void* brace = std::memchr(m_pCursor, '{', static_cast<size_t>(m_pEnd - m_pCursor));
        if (!brace)
            break;
        m_pCursor = static_cast<const char*>(brace) + 1;
        const int tag = FindTag();
        if (tag == kTagIf) {
            ++count;
        } else if (tag == kTagEndif) {
            if (count == 0)
                SetError("Endif without if", m_pCursor);
            --count;
        } else if (tag == kTagElse && count == 0) {
            SetError("Else without if", m_pCursor);
            count = 0;
        }
    }
    if (count > 0)
        SetError("If without Endif", nullptr);
    // The expansion starts from this cursor, so it has to go back to the beginning.
    m_pCursor = m_pSource;
}

const char* ZStatisticsParser::ParseArticle(const char* source)
{
    // The previous result is freed before source is read, so it must not be passed in again as the
    // source.
    std::free(m_pOutput);
    m_pOutput = nullptr;
    m_uLength = 0;
    m_uCapacity = 0;
    m_pError = nullptr;
    m_bLimit = false;
    m_iLocaleDepth = 0;
    m_iOpenBlocks = 0;
    // Only the outermost parser points at its own counters. A nested one must not clear them, as
    // that would lift the limits for the rest of the expansion.
    if (m_pBudget == &m_uOwnBudget)
        m_uOwnBudget = 0;
    if (m_pWork == &m_uOwnWork)
        m_uOwnWork = 0;
    if (!source)
        source = "";
    const size_t length = std::strlen(source);
    if (!ChargeWork(length)) {
        static char unread[1];
        m_pSource = m_pCursor = m_pEnd = unread;
        return unread;
    }
    // Sized for a text without commands, which then never needs to grow. The zero fill makes the
    // result a valid empty string when nothing is appended.
    m_pOutput = static_cast<char*>(std::calloc(length + 1, 1));
    m_uCapacity = m_pOutput ? length + 1 : 0;
    m_pSource = source;
    m_pEnd = source + length;
    CheckBalance();
    while (m_pCursor < m_pEnd && !m_pError)
        ReadChain();
    if (!m_pOutput) {
        static char empty[1];
        return empty;
    }
    return m_pOutput;
}
