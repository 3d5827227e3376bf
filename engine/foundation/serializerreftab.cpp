// Ref tables through the serializer: a container count, then each ref's low 32 bits as an
// unnamed unsigned field.
#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"

// Unlike the template for other arrays, no BeginArray or EndArray surrounds the tables and their
// number is not exchanged, so writer and reader must pass the same count.
void ISerializerStream::ExchangeArray(ZToken token, REFTAB* tables, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        ExchangeReftab(token, tables[i]);
    }
}

void ISerializerStream::ExchangeArray(ZToken token, REFTAB32* tables, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        ExchangeReftab(token, tables[i]);
    }
}

void IOutputSerializerStream::ExchangeReftab(ZToken token, REFTAB& table)
{
    unsigned count = static_cast<unsigned>(table.Count());
    ExchangeContainer(token, count);
    RefRun run;
    table.RunInitNxtRef(run);
    for (unsigned i = 0; i < count; ++i) {
        unsigned ref = static_cast<unsigned>(table.RunNxtRef(run));
        Exchange(ZToken(ZToken::Void), ref);
    }
}

void IInputSerializerStream::ExchangeReftab(ZToken token, REFTAB& table)
{
    unsigned count = 0;
    ExchangeContainer(token, count);
    // The refs read replace the old content; a count of 0 leaves the table empty.
    table.Clear();
    for (unsigned i = 0; i < count && !IsFailed(); ++i) {
        unsigned ref = 0;
        Exchange(ZToken(ZToken::Void), ref);
        // A failed read gives no ref worth adding, so the table keeps just those read before it.
        if (IsFailed()) {
            break;
        }
        table.Add(ref);
    }
}
