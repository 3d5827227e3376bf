/*
 * Flattens a dictionary into one text block with a pointer per token, and moves that table to and
 * from a stream. Save and Load share one layout: last token, total text size, then the texts in
 * token order, each with its NUL. The table owns both arrays, and Release returns it to the empty
 * state.
 */
#include "engine/foundation/tokentable.h"

#include "engine/foundation/bytestream.h"
#include "engine/foundation/dictionary.h"

#include <SDL3/SDL_log.h>

#include <cstring>

ZTokenTable::ZTokenTable(ZFastDictionary& dictionary)
{
    const ZFastDictionary::cNode& root = dictionary.Root();
    m_iLast = root.GetLargestToken(ZToken::Void);
    // An empty dictionary allocates nothing, and GetText then refuses every token.
    if (m_iLast < 0) {
        return;
    }
    unsigned size = root.CountWordsLength(true, 0);
    m_pBlock = new char[size + 1];
    // The trailing parentheses zero the entries, so a token that Unpack does not fill reads as
    // null.
    m_ppTexts = new const char*[static_cast<unsigned>(m_iLast) + 1]();
    char* prefix = new char[size + 1];
    root.Unpack(m_pBlock, prefix, 0, m_ppTexts);
    delete[] prefix;
}

ZTokenTable::~ZTokenTable()
{
    Release();
}

void ZTokenTable::Release()
{
    delete[] m_pBlock;
    delete[] m_ppTexts;
    m_pBlock = nullptr;
    m_ppTexts = nullptr;
    m_iLast = -1;
}

const char* ZTokenTable::GetText(int token) const
{
    if (token < 0 || token > m_iLast) {
        return nullptr;
    }
    return m_ppTexts[token];
}

void ZTokenTable_Serializerlib::Save(ZOutputStreamBase& out) const
{
    int last = m_iLast;
    out.WriteNumber(&last, 4);
    unsigned size = 0;
    for (int i = 0; i <= m_iLast; ++i) {
        // A missing text counts as one byte, its NUL. This sum must agree with what the loop below
        // writes.
        size += static_cast<unsigned>(std::strlen(m_ppTexts[i] ? m_ppTexts[i] : "")) + 1;
    }
    out.WriteNumber(&size, 4);
    for (int i = 0; i <= m_iLast; ++i) {
        const char* text = m_ppTexts[i] ? m_ppTexts[i] : "";
        out.WriteRaw(text, static_cast<unsigned>(std::strlen(text)) + 1);
    }
}

bool ZTokenTable_Serializerlib::Load(ZInputStreamBase& in)
{
    // Emptying the table first means that every failure return below leaves it empty.
    Release();
    int last = -1;
    unsigned size = 0;
    if (!in.ReadNumber(&last, 4) || !in.ReadNumber(&size, 4)) {
        SDL_Log("serializer: string table cut short");
        return false;
    }
    char* block = ByteStreamReadBlock(in, size);
    if (!block) {
        SDL_Log("serializer: string table cut short");
        return false;
    }
    // Every text takes at least its NUL, and the texts must fill the block exactly.
    unsigned count = last < 0 ? 0 : static_cast<unsigned>(last) + 1;
    // The final NUL keeps every strlen below inside the block. A nonzero count no larger than size
    // also guarantees that block[size - 1] exists.
    if (last < -1 || count > size || (count == 0 && size != 0) || (count != 0 && block[size - 1] != '\0')) {
        SDL_Log("serializer: string table damaged");
        delete[] block;
        return false;
    }
    const char** texts = count ? new const char*[count] : nullptr;
    unsigned at = 0;
    for (unsigned i = 0; i < count; ++i) {
        // Too few texts: with count 3 and the bytes 'a', NUL, NUL, the offset reaches 3 after two
        // texts.
        if (at >= size) {
            SDL_Log("serializer: string table damaged");
            delete[] texts;
            delete[] block;
            return false;
        }
        texts[i] = block + at;
        at += static_cast<unsigned>(std::strlen(block + at)) + 1;
    }
    // The members are set only once all texts are placed; from here the table owns both arrays.
    m_iLast = last;
    m_pBlock = block;
    m_ppTexts = texts;
    return true;
}
