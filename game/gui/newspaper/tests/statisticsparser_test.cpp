// The newspaper's template language over a statistics record, a variable table and a small table
// of locale texts: values, conditions, assignments, locale blocks, comments, the errors and the
// limits that keep outside texts from running away.
#include "game/gui/newspaper/statisticsparser.h"

#include "game/campaign/campaignrecord.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct SParserFixture {
    std::map<std::string, std::string> m_Texts;
    std::mt19937 m_Random{1234};
    int m_aTargets[20] = {};
    // Locale look-ups made; past m_iLookupStop every id is unknown, so a runaway expansion ends
    // (and fails its test) instead of hanging.
    long m_iLookups = 0;
    long m_iLookupStop = 200000;
    // When not negative, the random number every draw gets.
    double m_fFixedRandom = -1.0;
};

const char* ParserFixtureText(void* context, const char* id)
{
    auto* fixture = static_cast<SParserFixture*>(context);
    if (++fixture->m_iLookups > fixture->m_iLookupStop)
        return nullptr;
    auto it = fixture->m_Texts.find(id);
    return it == fixture->m_Texts.end() ? nullptr : it->second.c_str();
}

double ParserFixtureRandom(void* context)
{
    auto* fixture = static_cast<SParserFixture*>(context);
    if (fixture->m_fFixedRandom >= 0.0)
        return fixture->m_fFixedRandom;
    return std::uniform_real_distribution<double>(0.0, 1.0)(fixture->m_Random);
}

int ParserFixtureTargets(void* context, int level)
{
    auto* fixture = static_cast<SParserFixture*>(context);
    return level >= 0 && level < 20 ? fixture->m_aTargets[level] : 0;
}

class StatisticsParser : public ::testing::Test {
protected:
    SStatisticsParserEnv Env()
    {
        SStatisticsParserEnv env;
        env.m_pfnLocaleText = ParserFixtureText;
        env.m_pfnRandom = ParserFixtureRandom;
        env.m_pfnNumberOfTargets = ParserFixtureTargets;
        env.m_pContext = &m_Fixture;
        return env;
    }

    // Expands the source; the error text goes to *error (empty when none).
    std::string Expand(const char* source, std::string* error = nullptr)
    {
        ZStatisticsParser parser(&m_Stats, &m_Variables);
        parser.SetEnv(Env());
        std::string out = parser.ParseArticle(source);
        if (error)
            *error = parser.GetError() ? parser.GetError() : "";
        return out;
    }

    void SetVariable(const char* name, int value) { m_Variables.Put(MYSTR(name), value, true); }

    sStatStruct m_Stats{};
    ZStrHash<int> m_Variables{32};
    SParserFixture m_Fixture;
};

struct SParserRow {
    const char* m_pSource;
    // "ShotsFired" etc. set the statistics; other names set the variable table.
    std::vector<std::pair<const char*, int>> m_State;
    const char* m_pOutput;
    const char* m_pError;  // the start of the error text, null when there is none
};

TEST_F(StatisticsParser, TableOfTemplates)
{
    const SParserRow rows[] = {
        {"Shots: {ShotsFired}", {{"ShotsFired", 12}}, "Shots: 12", nullptr},
        {"{shotsfired}", {{"ShotsFired", 12}}, "12", nullptr},
        {"{if Alarms equal 0}quiet{else}loud{endif}", {{"Alarms", 0}}, "quiet", nullptr},
        {"{if Alarms equal 0}quiet{else}loud{endif}", {{"Alarms", 3}}, "loud", nullptr},
        {"{if Alarms not more 2}few{endif}", {{"Alarms", 2}}, "few", nullptr},
        {"{if a equal 1 or b equal 1 and c equal 1}yes{else}no{endif}", {{"a", 1}, {"b", 0}, {"c", 0}}, "yes", nullptr},
        {"{if a equal 1 or b equal 1 and c equal 1}yes{else}no{endif}", {{"a", 0}, {"b", 1}, {"c", 0}}, "no", nullptr},
        {"{set x = 7 / 0}{x}", {}, "0", nullptr},
        {"{set x = 5 - 9}{x}", {}, "-4", nullptr},
        {"{set x = 2 + 3 * 4}{x}", {}, "5", nullptr},
        {"{set level = Notoriety}{level}", {{"Notoriety", 40}}, "40", nullptr},
        {"{Notoriety}", {{"Notoriety", 40}}, "-1", "Unknown variable name "},
        {"{random(3,3)}", {}, "3", nullptr},
        {"{if Alarms equal 0}x", {}, "", "If without Endif"},
        {"{endif}x", {}, "", "Endif without if"},
        {"{if Alarms equal 0}{random(1,3)}{endif}!", {{"Alarms", 3}}, "", "Unknown variable name "},
        {"{x}", {{"x", 1000}}, "1000", nullptr},
    };
    for (const SParserRow& row : rows) {
        m_Stats = sStatStruct{};
        m_Variables.Clear();
        for (const auto& [name, value] : row.m_State) {
            int unused;
            if (ZStatisticsParser::StatVariableValue(m_Stats, name, std::strlen(name), &unused)) {
                if (!std::strcmp(name, "ShotsFired"))
                    m_Stats.shots_fired = static_cast<uint32_t>(value);
                else if (!std::strcmp(name, "Alarms"))
                    m_Stats.alarms = static_cast<uint32_t>(value);
                else if (!std::strcmp(name, "Notoriety"))
                    m_Stats.notoriety = static_cast<uint32_t>(value);
            } else {
                SetVariable(name, value);
            }
        }
        std::string error;
        EXPECT_EQ(Expand(row.m_pSource, &error), row.m_pOutput) << row.m_pSource;
        if (row.m_pError)
            EXPECT_EQ(error.rfind(row.m_pError, 0), 0u) << row.m_pSource << " gave \"" << error << "\"";
        else
            EXPECT_EQ(error, "") << row.m_pSource;
    }
}

TEST_F(StatisticsParser, ErrorTextsNameWhereTheyHappened)
{
    struct SRow {
        const char* m_pSource;
        const char* m_pError;
    } rows[] = {
        {"{Notoriety}", "Unknown variable name  \"oriety\""},
        {"{else}", "Else without if \"}\""},
        {"{set = 3}", "Not a valid variable name \"=\""},
        {"{set x 3}{x}", "Not an assignment \"3\""},
        {"a{!-- never closed", "Unterminated comment"},
        {"{-- 5}", "Found end-comment outside of comment \"5\""},
        {"{if 1 over 2}a{endif}", "Unknown comparison \"over\""},
        {"{random(1,2}", "Expected ')' \"}\""},
        {"{n}", "Expected ')'"},  // the last of the errors remains
        {"{-- nothere}", "Unknown variable name  \"nothere\""},
        // Inside a comment the brace after an inner else or endif goes with it, even a "--" one.
        {"{if 1 equal 1}{!--{else}{--}x{endif}", "Unterminated comment"},
        {"{if 1 equal 1}{!--{endif}{--}x{if 1 equal 1}{endif}", "Unterminated comment"},
    };
    for (const SRow& row : rows) {
        std::string error;
        Expand(row.m_pSource, &error);
        EXPECT_EQ(error, row.m_pError) << row.m_pSource;
    }
    // A long context is shortened so that the text fits its buffer, quotes included.
    std::string source = "{" + std::string(400, 'q') + "}";
    std::string error;
    Expand(source.c_str(), &error);
    EXPECT_EQ(error.size(), 255u);
    EXPECT_EQ(error.back(), '"');
}

TEST_F(StatisticsParser, CommentsAndPassages)
{
    SetVariable("a", 1);
    // The text after "--" is copied again, its closing brace included; tags inside do nothing.
    EXPECT_EQ(Expand("x{!-- {set a = 5} {locale} {--}y{a}"), "x}y1");
    // The "--" brace right after an inner else is skipped with it; the next one ends the comment.
    EXPECT_EQ(Expand("{if 1 equal 1}{!--{else}{--}a{--}b{endif}"), "}b");
    // Nested conditions: the inner else is chosen, the outer else skipped.
    EXPECT_EQ(Expand("{if a equal 1}<{if a equal 2}two{else}other{endif}>{else}no{endif}"), "<other>");
    EXPECT_EQ(Expand("{if a equal 0}{if 1 equal 1}x{endif}y{else}z{endif}!"), "z!");
    // "and" after a false comparison ends the chain false; "or" after a true one ends it true.
    EXPECT_EQ(Expand("{if a equal 0 and undefined equal 1}t{else}f{endif}"), "f");
    EXPECT_EQ(Expand("{if a equal 1 or undefined equal 1}t{else}f{endif}"), "t");
    // An assignment inside a chosen passage is seen afterwards; numbers stop at the point.
    EXPECT_EQ(Expand("{if a less 2}{set b = 3.5}{endif}{b}"), "3");
}

TEST_F(StatisticsParser, ArithmeticWrapsInThirtyTwoBits)
{
    SetVariable("lo", INT_MIN);
    SetVariable("hi", INT_MAX);
    EXPECT_EQ(Expand("{set x = lo / 4294967295}{x}"), std::to_string(INT_MIN));  // divided by -1
    EXPECT_EQ(Expand("{set x = hi + 1}{x}"), std::to_string(INT_MIN));
    EXPECT_EQ(Expand("{set x = hi * 2}{x}"), "-2");
    EXPECT_EQ(Expand("{set x = 12 & 10}{x}|{set y = 12 | 3}{y}"), "8|15");
    EXPECT_EQ(Expand("{set x = 0 - 7 }{set y = x / 2}{y}"), "-3");  // towards zero
    EXPECT_EQ(Expand("{4294967295}"), "-1");
}

TEST_F(StatisticsParser, ShortNamesOfTheFunctions)
{
    m_Fixture.m_aTargets[3] = 2;
    EXPECT_EQ(Expand("{numberoftargets(3)} {n(3)} {NUM(3)}"), "2 2 2");
    // n and r can be set, but reading them calls the functions, which want "(".
    SetVariable("n", 9);
    SetVariable("r", 9);
    std::string error;
    Expand("{n}", &error);
    EXPECT_EQ(error, "Expected ')'");
    Expand("{set r = 4}{r}", &error);
    EXPECT_EQ(error.rfind("Expected ", 0), 0u);
    // A name longer than the keyword is a variable.
    SetVariable("randomly", 6);
    EXPECT_EQ(Expand("{randomly}"), "6");
}

TEST_F(StatisticsParser, LocaleBlocksExpandNestedTexts)
{
    m_Fixture.m_Texts["Title3"] = "Day {set seen = 1}{x} {locale}Sub{endlocale}";
    m_Fixture.m_Texts["Sub"] = "({ShotsHit})";
    m_Stats.shots_hit = 8;
    SetVariable("x", 3);
    EXPECT_EQ(Expand("<{locale}Title{x}{endlocale}> {seen}"), "<Day 3 (8)> 1");
    // No text: the id itself is expanded.
    SetVariable("x", 4);
    EXPECT_EQ(Expand("<{locale}Title{x}{endlocale}>"), "<Title4>");
    // An error inside the nested text stays there: the outer text goes on.
    m_Fixture.m_Texts["Bad"] = "{else}oops";
    std::string error;
    EXPECT_EQ(Expand("a{locale}Bad{endlocale}b", &error), "ab");
    EXPECT_EQ(error, "");
}

TEST_F(StatisticsParser, SelfNamingTextStopsAtTheDepthLimit)
{
    m_Fixture.m_Texts["Loop"] = "L{locale}Loop{endlocale}";
    std::string error;
    std::string out = Expand("{locale}Loop{endlocale}", &error);
    EXPECT_EQ(error, "Locale texts nested too deep");
    // Blocks nested in one text count too, also after stray endlocales.
    std::string nested;
    for (int i = 0; i < 40; ++i)
        nested += "{endlocale}";
    for (int i = 0; i < 40; ++i)
        nested += "{locale}";
    Expand(nested.c_str(), &error);
    EXPECT_EQ(error, "Locale texts nested too deep");
    // Fifteen nested blocks are fine.
    std::string fine;
    for (int i = 0; i < 15; ++i)
        fine += "{locale}";
    fine += "x";
    for (int i = 0; i < 15; ++i)
        fine += "{endlocale}";
    EXPECT_EQ(Expand(fine.c_str(), &error), "x");
    EXPECT_EQ(error, "");
}

TEST_F(StatisticsParser, FanOutOfNestedTextsIsBounded)
{
    // Five levels of sixty copies each: 60^4 copies of a thousand characters unbounded.
    for (int level = 1; level <= 4; ++level) {
        std::string wide;
        for (int i = 0; i < 60; ++i)
            wide += "{locale}T" + std::to_string(level + 1) + "{endlocale}";
        m_Fixture.m_Texts["T" + std::to_string(level)] = wide;
    }
    m_Fixture.m_Texts["T5"] = std::string(1000, 'x');
    std::string error;
    std::string out = Expand("{locale}T1{endlocale}", &error);
    EXPECT_EQ(error, "Text too long");
    EXPECT_LE(out.size(), ZStatisticsParser::kMaxOutput);
}

// random(a, b) = a + floor(r * (b - a + 1) - 0.5) in 64 bits, then b when above b, a when below a.
TEST_F(StatisticsParser, RandomAtChosenNumbers)
{
    struct SRow {
        const char* m_pSource;
        double m_fR;
        const char* m_pOutput;
    } rows[] = {
        {"{set lo = 0 - 2147483647}{set lo = lo - 1}{random(lo, 2147483647)}", 0.0, "-2147483648"},
        {"{set lo = 0 - 2147483647}{set lo = lo - 1}{random(lo, 2147483647)}", 0.9999999999, "2147483647"},
        {"{set lo = 0 - 2147483647}{set lo = lo - 1}{random(lo, 2147483647)}", 0.5, "-1"},
        {"{set a = 0 - 3}{set b = 0 - 1}{random(a, b)}", 0.0, "-3"},
        {"{set a = 0 - 3}{set b = 0 - 1}{random(a, b)}", 0.5, "-2"},
        {"{set a = 0 - 3}{set b = 0 - 1}{random(a, b)}", 0.99, "-1"},
        {"{random(5, 3)}", 0.2, "3"},  // 4 is above 3
        {"{random(5, 3)}", 0.7, "5"},  // 3 is not above 3 but below 5
        {"{random(0, 6)}", 0.07, "0"},
        {"{random(0, 6)}", 0.22, "1"},
        {"{random(0, 6)}", 0.93, "6"},
    };
    for (const SRow& row : rows) {
        m_Variables.Clear();
        m_Fixture.m_fFixedRandom = row.m_fR;
        std::string error;
        EXPECT_EQ(Expand(row.m_pSource, &error), row.m_pOutput) << row.m_pSource << " at r = " << row.m_fR;
        EXPECT_EQ(error, "") << row.m_pSource;
    }
}

// Texts that fan out into texts which give nothing: the output stays empty, so only the work done
// (source read, texts looked up) can stop them.
TEST_F(StatisticsParser, FanOutIntoEmptyTextsIsBounded)
{
    struct SRow {
        int m_iLevels;
        const char* m_pLeaf;
    } rows[] = {{5, "{set x = 1}"}, {6, ""}, {6, "{!-- nothing {--}"}};
    for (const SRow& row : rows) {
        m_Fixture.m_Texts.clear();
        m_Fixture.m_iLookups = 0;
        for (int level = 1; level < row.m_iLevels; ++level) {
            std::string wide;
            for (int i = 0; i < 60; ++i)
                wide += "{locale}T" + std::to_string(level + 1) + "{endlocale}";
            m_Fixture.m_Texts["T" + std::to_string(level)] = wide;
        }
        m_Fixture.m_Texts["T" + std::to_string(row.m_iLevels)] = row.m_pLeaf;
        std::string error;
        Expand("{locale}T1{endlocale}", &error);
        EXPECT_EQ(error, "Text too long") << row.m_iLevels << " levels, leaf \"" << row.m_pLeaf << "\"";
        EXPECT_LE(m_Fixture.m_iLookups, 100000) << row.m_iLevels << " levels";
    }
    // An article of ordinary size with many small texts is not cut.
    m_Fixture.m_Texts.clear();
    m_Fixture.m_iLookups = 0;
    m_Fixture.m_Texts["Word"] = "w";
    std::string article;
    for (int i = 0; i < 2000; ++i)
        article += "{locale}Word{endlocale} ";
    std::string error;
    EXPECT_EQ(Expand(article.c_str(), &error).size(), 4000u);
    EXPECT_EQ(error, "");
}

// random(a, b) over n = b - a + 1 values: a comes with 1.5 / n, b with 0.5 / n, the others 1 / n.
TEST_F(StatisticsParser, RandomStaysInItsBoundsWithItsFrequencies)
{
    const int low = 0;
    const int high = 6;
    const int n = high - low + 1;
    const int draws = 100000;
    std::vector<int> counts(n, 0);
    ZStatisticsParser parser(&m_Stats, &m_Variables);
    parser.SetEnv(Env());
    std::string source;
    for (int i = 0; i < 1000; ++i)
        source += "{random(0, 6)} ";
    for (int round = 0; round < draws / 1000; ++round) {
        const char* out = parser.ParseArticle(source.c_str());
        ASSERT_EQ(parser.GetError(), nullptr);
        for (const char* p = out; *p; ++p) {
            if (*p == ' ')
                continue;
            int v = *p - '0';
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            ++counts[v - low];
        }
    }
    double chi = 0.0;
    for (int k = 0; k < n; ++k) {
        double p = k == 0 ? 1.5 / n : k == n - 1 ? 0.5 / n : 1.0 / n;
        double expected = p * draws;
        chi += (counts[k] - expected) * (counts[k] - expected) / expected;
    }
    // The 0.001 point of chi-square with 6 degrees of freedom.
    EXPECT_LT(chi, 22.458) << counts[0] << " " << counts[n - 1];
    // Small ranges stay within their bounds.
    for (int i = 0; i < 200; ++i) {
        int v = std::stoi(Expand("{random(0 , 1)}"));
        EXPECT_TRUE(v == 0 || v == 1);
    }
    EXPECT_EQ(Expand("{set lo = 0 - 2147483647}{set lo = lo - 1}{set x = random(lo, 2147483647)}{if x less lo}bad{endif}"), "");
}

TEST_F(StatisticsParser, ExpandsAgainAfterAnEarlierText)
{
    ZStatisticsParser parser(&m_Stats, &m_Variables);
    parser.SetEnv(Env());
    EXPECT_STREQ(parser.ParseArticle("{else}"), "");
    EXPECT_NE(parser.GetError(), nullptr);
    EXPECT_STREQ(parser.ParseArticle("plain"), "plain");
    EXPECT_EQ(parser.GetError(), nullptr);
    EXPECT_STREQ(parser.ParseArticle(nullptr), "");
}

}  // namespace
