// ZStatisticsParser: expands the newspaper's article texts. A text is copied as it is except for
// commands between braces: "{Name}" inserts a value (a statistics value of the last mission or
// a variable), "{if a equal b}...{else}...{endif}" chooses a passage, "{set x = a + b}" sets a
// variable, "{locale}id{endlocale}" inserts the expanded locale text whose id the block
// produced, and "{!-- ... {--}" is a comment. Values are 32-bit signed integers.
//
// Texts are outside data: the output grows as needed, every scan stops at the end of the text,
// locale blocks nest at most kMaxLocaleDepth deep (counted over the nested texts too) and the
// output of one expansion, nested texts included, is bounded by kMaxOutput. Main thread only.
#pragma once

#include "engine/foundation/zhash.h"

#include <cstddef>
#include <cstdint>

struct sStatStruct;

// Where the parser gets what is outside the text: locale texts, random numbers and the target
// counts of the levels. Null members use the running game's (the scene's text resources, the
// system object's random numbers, the briefing control).
struct SStatisticsParserEnv {
    // The text of a locale id, or null when it has none.
    const char* (*m_pfnLocaleText)(void* context, const char* id) = nullptr;
    // A random number in [0, 1).
    double (*m_pfnRandom)(void* context) = nullptr;
    int (*m_pfnNumberOfTargets)(void* context, int level) = nullptr;
    void* m_pContext = nullptr;
};

class ZStatisticsParser {
public:
    static constexpr int kMaxLocaleDepth = 16;
    static constexpr size_t kMaxOutput = 8u << 20;
    // The work of one article: every source byte read (nested texts each time they are read) and
    // a fixed cost per locale text looked up. Texts that fan out into texts that give nothing
    // stay small in the output; this is what stops them.
    static constexpr size_t kMaxWork = 1u << 20;
    static constexpr size_t kLocaleLookupCost = 256;
    // Longer names are never found (nor set).
    static constexpr size_t kMaxName = 255;
    static constexpr int kStatVariables = 51;

    // The error text, shared by every parser (256 bytes).
    struct Error {
        static char szError[256];
    };

    ZStatisticsParser(const sStatStruct* statistics, ZStrHash<int>* variables);
    ~ZStatisticsParser();
    ZStatisticsParser(const ZStatisticsParser&) = delete;
    ZStatisticsParser& operator=(const ZStatisticsParser&) = delete;

    void SetEnv(const SStatisticsParserEnv& env) { m_Env = env; }

    // The expanded text, owned by the parser until the next call or its end. GetError() tells
    // whether it succeeded.
    const char* ParseArticle(const char* source);
    // Null after a successful expansion, else the error text.
    const char* GetError() const { return m_pError; }
    size_t GetOutputLength() const { return m_uLength; }

    // The names of the statistics values, in table order.
    static const char* const* StatVariableNames();
    // The statistics value of a name (any case), false when there is none.
    static bool StatVariableValue(const sStatStruct& statistics, const char* name, size_t length, int* value);

private:
    ZStatisticsParser(const ZStatisticsParser& outer, int depth);

    void CheckBalance();
    void ReadChain();
    int FindNextExpression();
    bool EvaluateComparison();
    void FindElse();
    void EvaluateAssignment();
    int FindValue();
    bool GetVariableValue(int* value);
    void InsertVariable();
    void InsertLocale();
    void SkipComment();
    int FindSymbol(const char* const* table, int count);
    int FindTag();
    int FindOperator();
    void Expect(char c);
    int Random(int low, int high);
    void SetError(const char* message, const char* at);

    void SkipBlanks();
    void SkipPastBrace();
    size_t NameLength() const;
    void Append(const char* text, size_t n);
    void AppendNumber(int value);
    // Charges work against the article's bound; false (with "Text too long") once it is spent.
    bool ChargeWork(size_t n);

    const sStatStruct* m_pStatistics;
    ZStrHash<int>* m_pVariables;
    SStatisticsParserEnv m_Env;

    char* m_pOutput = nullptr;
    size_t m_uLength = 0;
    size_t m_uCapacity = 0;

    const char* m_pSource = nullptr;
    const char* m_pCursor = nullptr;
    const char* m_pEnd = nullptr;
    int m_iLocaleDepth = 0;
    // Locale blocks open in this text (the depth above may run below 0 on stray endlocales).
    int m_iOpenBlocks = 0;
    // The locale depth this parser's text starts at (the nesting of the texts around it).
    int m_iBaseDepth = 0;
    const char* m_pError = nullptr;
    // A limit of the whole expansion was reached: the texts around this one stop too.
    bool m_bLimit = false;
    // Output produced by the whole expansion, shared with the nested parsers.
    size_t m_uOwnBudget = 0;
    size_t* m_pBudget = &m_uOwnBudget;
    // Work done by the whole expansion, shared likewise.
    size_t m_uOwnWork = 0;
    size_t* m_pWork = &m_uOwnWork;
};
