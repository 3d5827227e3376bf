// A ref table stored as a named value.
#include "engine/foundation/sharedcom.h"

#include "engine/foundation/reftab.h"

void CSharedCom::SetVal(const char* name, const REFTAB* table, CCOMType type)
{
    uint32_t count = static_cast<uint32_t>(table->Count());
    uint32_t* words = new uint32_t[count + 1];
    // The length passed to Store is 0, so the size travels in this word: three refs give 16,
    // followed by the refs cut to 32 bits.
    words[0] = 4 + 4 * count;
    RefRun run;
    table->RunInitNxtRef(run);
    for (uint32_t i = 1; i <= count; ++i)
        words[i] = static_cast<uint32_t>(table->RunNxtRef(run));
    Store(name, eCOMFormatInt, GetTypeCast(type), words, 0, false);
    delete[] words;
}
