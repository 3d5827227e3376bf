/*
 * Keeps private copies of texts in a ref table and finds them by a linear walk. The base table
 * knows only ref words, so each path that drops entries has to deal with the texti behind them
 * first. A freed text leaves a zero ref word, which lookups skip.
 */
#include "engine/foundation/strreftab.h"

#include "engine/foundation/strutil.h"

#include <cstdlib>
#include <cstring>

STRREFTAB::STRREFTAB(int entriesPerBlock, int extraWords)
    : REFTAB(entriesPerBlock, extraWords)
{
}

STRREFTAB::~STRREFTAB()
{
    // The texts go first, because their only pointers lie in the blocks.
    FreeTexts();
    ReleaseBlocks();
}

bool STRREFTAB::Matches(const char* a, const char* b) const
{
    if (m_bCaseSensitive == 1)
        return std::strcmp(a, b) == 0;
    return AsciiStrICmp(a, b) == 0;
}

// Frees every text and clears the entries' text pointers, so that nothing is freed twice.
void STRREFTAB::FreeTexts()
{
    RefRun run;
    REFTAB::RunInitNxtRef(run);
    while (REF* entry = REFTAB::RunNxtRefPtr(run)) {
        delete[] reinterpret_cast<char*>(*entry);
        *entry = 0;
    }
}

void STRREFTAB::ClearThis()
{
    FreeTexts();
}

void STRREFTAB::Clear()
{
    ClearThis();
    ReleaseBlocks();
}

void STRREFTAB::RunDelRef(RefRun& run)
{
    // Frees the text of the entry the walk returned last, while its ref word can still be read;
    // the base call then removes the entry.
    if (REF* entry = LastReturned(run)) {
        delete[] reinterpret_cast<char*>(*entry);
        *entry = 0;
    }
    REFTAB::RunDelRef(run);
}

REF* STRREFTAB::AddAlways(const char* text)
{
    size_t len = std::strlen(text);
    char* copy = new char[len + 1];
    std::memcpy(copy, text, len + 1);
    REF* extra = REFTAB::Add(reinterpret_cast<REF>(copy));
    if (!extra)
        delete[] copy;
    return extra;
}

REF* STRREFTAB::AddStr(const char* text)
{
    // Null therefore has two meanings: the text was present, or the table could not add an entry.
    if (Exists(text))
        return nullptr;
    return AddAlways(text);
}

REF* STRREFTAB::FindStr(const char* text)
{
    RefRun run;
    RunInitNxtRef(run);
    while (REF* entry = RunNxtRefPtr(run)) {
        if (*entry && Matches(Text(entry), text))
            return entry;
    }
    return nullptr;
}

bool STRREFTAB::Exists(const char* text)
{
    return FindStr(text) != nullptr;
}

bool STRREFTAB::RemoveStr(const char* text)
{
    RefRun run;
    RunInitNxtRef(run);
    while (REF* entry = RunNxtRefPtr(run)) {
        if (*entry && Matches(Text(entry), text)) {
            // Removes the entry the walk has just returned. Only the first match goes, so
            // duplicates made with AddAlways remain.
            RunDelRef(run);
            return true;
        }
    }
    return false;
}

void STRREFTAB::Sort()
{
    int n = m_iCount;
    if (n == 0)
        return;
    // Holds the only pointers to the old texts once the blocks are released.
    char** texts = new char*[static_cast<unsigned>(n)];
    int k = 0;
    RefRun run;
    RunInitNxtRef(run);
    while (REF* entry = RunNxtRefPtr(run)) {
        if (k < n && *entry)
            texts[k++] = reinterpret_cast<char*>(*entry);
    }
    std::qsort(texts, static_cast<size_t>(k), sizeof(char*), QSortAlphaCompare);
    ReleaseBlocks();
    for (int i = 0; i < k; ++i) {
        // AddAlways makes a fresh copy, so the old text is freed right after it. Entry addresses
        // obtained before the sort are no longer valid.
        AddAlways(texts[i]);
        delete[] texts[i];
    }
    delete[] texts;
}
