// JSON reader: strict JSON with a byte-order mark counted as white space, bounded nesting,
// value count and object size. Never reads outside the given bytes.
#include "host/modjson.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// State shared by the recursive readers. The cursor only moves forward, except after a lone high
// surrogate, and where it stands on failure becomes the reported offset.
struct SJsonParser {
    const char* m_pCursor;
    const char* m_pEnd;
    // Counts the non-empty arrays and objects now open. It isn't lowered on errors, because an
    // error ends the whole parse.
    int32_t m_lDepth;
    // Counts values over the whole document, not per container; keys are not included.
    uint32_t m_uValues;
};

// Declared ahead because arrays and objects call it for their elements, and it calls them in turn.
SModJson* ParseValue(SJsonParser* p);

// The byte-order mark EF BB BF is skipped wherever white space may stand. The unsigned cast is
// needed, since a signed char would never equal 0xEF.
void SkipWhite(SJsonParser* p)
{
    while (p->m_pCursor < p->m_pEnd) {
        const unsigned char c = static_cast<unsigned char>(*p->m_pCursor);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p->m_pCursor;
        } else if (c == 0xEF && p->m_pEnd - p->m_pCursor >= 3 &&
                   static_cast<unsigned char>(p->m_pCursor[1]) == 0xBB &&
                   static_cast<unsigned char>(p->m_pCursor[2]) == 0xBF) {
            p->m_pCursor += 3;
        } else {
            break;
        }
    }
}

bool Peek(const SJsonParser* p, char c)
{
    return p->m_pCursor < p->m_pEnd && *p->m_pCursor == c;
}

// Checks the remaining length before comparing, so a text ending in "tru" is refused without
// reading past the end. The cursor moves only on a match.
bool MatchLiteral(SJsonParser* p, const char* word)
{
    const size_t n = SDL_strlen(word);
    if (size_t(p->m_pEnd - p->m_pCursor) < n || SDL_memcmp(p->m_pCursor, word, n) != 0)
        return false;
    p->m_pCursor += n;
    return true;
}

// Four hexadecimal digits, either case; -1 when they are not there.
long ReadHex4(SJsonParser* p)
{
    if (p->m_pEnd - p->m_pCursor < 4)
        return -1;
    long value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p->m_pCursor[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        // "00e9" runs 0, 0, 14, then 14 * 16 + 9 = 233.
        value = value * 16 + digit;
    }
    // Moves only after four good digits, so a failure leaves the cursor where the digits should
    // begin.
    p->m_pCursor += 4;
    return value;
}

// Text that grows as it is read. The length leaves out the closing NUL, which Append keeps in
// place after each call.
struct SStringBuffer {
    char* m_pData;
    size_t m_uLength;
    size_t m_uCapacity;
};

bool Append(SStringBuffer* b, const char* bytes, size_t n)
{
    // The extra 1 is for the NUL. Room starts at 32 bytes and doubles: 40 bytes into an empty
    // buffer need 41, so 64 are taken.
    if (b->m_uLength + n + 1 > b->m_uCapacity) {
        size_t wanted = b->m_uCapacity ? b->m_uCapacity : 32;
        while (b->m_uLength + n + 1 > wanted)
            wanted *= 2;
        char* p = static_cast<char*>(SDL_realloc(b->m_pData, wanted));
        if (!p)
            return false;
        b->m_pData = p;
        b->m_uCapacity = wanted;
    }
    SDL_memcpy(b->m_pData + b->m_uLength, bytes, n);
    b->m_uLength += n;
    b->m_pData[b->m_uLength] = '\0';
    return true;
}

// Codes below 0x80 take one byte, below 0x800 two, below 0x10000 three, the rest four. 0xE9
// becomes C3 A9, and 0x20AC becomes E2 82 AC.
bool AppendUtf8(SStringBuffer* b, unsigned long cp)
{
    char out[4];
    size_t n;
    if (cp < 0x80) {
        out[0] = char(cp);
        n = 1;
    } else if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        out[0] = char(0xF0 | (cp >> 18));
        out[1] = char(0x80 | ((cp >> 12) & 0x3F));
        out[2] = char(0x80 | ((cp >> 6) & 0x3F));
        out[3] = char(0x80 | (cp & 0x3F));
        n = 4;
    }
    return Append(b, out, n);
}

// Reads a quoted string at the cursor; returns new text for SDL_free, or null.
char* ParseRawString(SJsonParser* p)
{
    if (!Peek(p, '"'))
        return nullptr;
    ++p->m_pCursor;
    SStringBuffer b = {nullptr, 0, 0};
    // Appending nothing allocates the buffer, so that an empty string returns "" and not null,
    // which would mean an error.
    if (!Append(&b, "", 0))
        return nullptr;
    for (;;) {
        if (p->m_pCursor >= p->m_pEnd)
            break;
        const unsigned char c = static_cast<unsigned char>(*p->m_pCursor++);
        if (c == '"')
            return b.m_pData;
        // Raw control characters, line feeds among them, must be escaped inside a string.
        if (c < 0x20)
            break;
        if (c != '\\') {
            // Plain characters are copied as one run, starting at the byte already consumed, which
            // saves an Append for each. Bytes from 0x80 up pass through unchecked.
            const char* run = p->m_pCursor - 1;
            while (p->m_pCursor < p->m_pEnd) {
                const unsigned char d = static_cast<unsigned char>(*p->m_pCursor);
                if (d == '"' || d == '\\' || d < 0x20)
                    break;
                ++p->m_pCursor;
            }
            if (!Append(&b, run, size_t(p->m_pCursor - run)))
                break;
            continue;
        }
        if (p->m_pCursor >= p->m_pEnd)
            break;
        const char e = *p->m_pCursor++;
        char single = 0;
        switch (e) {
        case '"': single = '"'; break;
        case '\\': single = '\\'; break;
        case '/': single = '/'; break;
        case 'b': single = '\b'; break;
        case 'f': single = '\f'; break;
        case 'n': single = '\n'; break;
        case 'r': single = '\r'; break;
        case 't': single = '\t'; break;
        case 'u': break;
        default:
            SDL_free(b.m_pData);
            return nullptr;
        }
        if (single) {
            if (!Append(&b, &single, 1))
                break;
            continue;
        }
        long cp = ReadHex4(p);
        // Code point 0 is refused because the text is NUL-terminated and would end there for its
        // readers.
        if (cp <= 0)   // missing digits, or the escape of code point 0
            break;
        // A low surrogate without a high one before it becomes the replacement character U+FFFD,
        // and the string goes on.
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        } else if (cp >= 0xD800 && cp <= 0xDBFF) {
            const char* after = p->m_pCursor;
            long low = -1;
            if (p->m_pEnd - p->m_pCursor >= 2 && p->m_pCursor[0] == '\\' && p->m_pCursor[1] == 'u') {
                p->m_pCursor += 2;
                low = ReadHex4(p);
            }
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The constant folds 0xD800 * 1024 + 0xDC00 - 0x10000 into one subtraction. For
                // D83D and DE00 this is 0x360F400 + 0xDE00 - 0x35FDC00 = 0x1F600.
                cp = cp * 1024 + low - 0x35FDC00;
            } else {
                cp = 0xFFFD;
                p->m_pCursor = after;
            }
        }
        if (!AppendUtf8(&b, static_cast<unsigned long>(cp)))
            break;
    }
    // Each error that leaves the loop ends here, so the partial text is freed once.
    SDL_free(b.m_pData);
    return nullptr;
}

bool IsDigit(const SJsonParser* p)
{
    return p->m_pCursor < p->m_pEnd && *p->m_pCursor >= '0' && *p->m_pCursor <= '9';
}

// Walks over the number first and converts it afterwards, so the grammar is decided here and not
// by SDL_strtod. A point or an exponent needs at least one digit after it: "1." and "1e+" fail.
SModJson* ParseNumber(SJsonParser* p)
{
    const char* start = p->m_pCursor;
    if (Peek(p, '-'))
        ++p->m_pCursor;
    if (!IsDigit(p))
        return nullptr;
    while (IsDigit(p))
        ++p->m_pCursor;
    if (Peek(p, '.')) {
        ++p->m_pCursor;
        if (!IsDigit(p))
            return nullptr;
        while (IsDigit(p))
            ++p->m_pCursor;
    }
    if (Peek(p, 'e') || Peek(p, 'E')) {
        ++p->m_pCursor;
        if (Peek(p, '+') || Peek(p, '-'))
            ++p->m_pCursor;
        if (!IsDigit(p))
            return nullptr;
        while (IsDigit(p))
            ++p->m_pCursor;
    }
    // The whole number is converted, however long: a prefix of it would be another number.
    const size_t n = size_t(p->m_pCursor - start);
    char small[64];
    char* text = small;
    // Up to 63 characters fit the local array with the NUL; longer numbers go to the heap.
    if (n >= sizeof small) {
        text = static_cast<char*>(SDL_malloc(n + 1));
        if (!text)
            return nullptr;
    }
    // The copy is needed because SDL_strtod wants a NUL, and the input has only a length.
    SDL_memcpy(text, start, n);
    text[n] = '\0';
    const double value = SDL_strtod(text, nullptr);
    if (text != small)
        SDL_free(text);
    return ModJsonNewNumber(value);
}

// An empty array returns before the depth is raised. After a comma another value must follow, so
// "[1,]" fails when ParseValue meets the bracket.
SModJson* ParseArray(SJsonParser* p)
{
    ++p->m_pCursor;   // '['
    SModJson* array = ModJsonNewArray();
    if (!array)
        return nullptr;
    SkipWhite(p);
    if (Peek(p, ']')) {
        ++p->m_pCursor;
        return array;
    }
    ++p->m_lDepth;
    for (;;) {
        SModJson* item = ParseValue(p);
        if (!item || !ModJsonArrayPush(array, item)) {
            // The item is either null or not yet owned by the array, so freeing it here doesn't
            // free it twice.
            ModJsonFree(item);
            break;
        }
        SkipWhite(p);
        if (Peek(p, ',')) {
            ++p->m_pCursor;
            continue;
        }
        if (Peek(p, ']')) {
            ++p->m_pCursor;
            --p->m_lDepth;
            return array;
        }
        break;
    }
    ModJsonFree(array);
    return nullptr;
}

// Keys must be quoted strings. A repeated key replaces the earlier value, as ModJsonObjectSet
// does, yet each occurrence counts towards the member limit.
SModJson* ParseObject(SJsonParser* p)
{
    ++p->m_pCursor;   // '{'
    SModJson* object = ModJsonNewObject();
    if (!object)
        return nullptr;
    SkipWhite(p);
    if (Peek(p, '}')) {
        ++p->m_pCursor;
        return object;
    }
    ++p->m_lDepth;
    uint32_t written = 0;
    for (;;) {
        char* key = ParseRawString(p);
        if (!key)
            break;
        SkipWhite(p);
        if (!Peek(p, ':')) {
            SDL_free(key);
            break;
        }
        ++p->m_pCursor;
        SModJson* value = ParseValue(p);
        const bool stored = value && ModJsonObjectSet(object, key, value);
        // ModJsonObjectSet made its own copy, so this one goes whether or not the member was
        // stored.
        SDL_free(key);
        if (!stored) {
            ModJsonFree(value);
            break;
        }
        ++written;
        SkipWhite(p);
        if (Peek(p, ',')) {
            // Tested at the comma: an object of exactly kModJsonMaxMembers may close, but a comma
            // asking for one more fails.
            if (written >= kModJsonMaxMembers)
                break;
            ++p->m_pCursor;
            SkipWhite(p);
            continue;
        }
        if (Peek(p, '}')) {
            ++p->m_pCursor;
            --p->m_lDepth;
            return object;
        }
        break;
    }
    ModJsonFree(object);
    return nullptr;
}

// Reads one value of any kind, moving the cursor just past it. Null means an error, since a JSON
// null gives a real node.
SModJson* ParseValue(SJsonParser* p)
{
    // Bounds the recursion, and so the stack. With a limit of 64, 64 nested arrays pass if the
    // innermost is empty; a value inside that one is refused.
    if (p->m_lDepth >= kModJsonMaxDepth || p->m_uValues >= kModJsonMaxValues)
        return nullptr;
    ++p->m_uValues;
    SkipWhite(p);
    if (p->m_pCursor >= p->m_pEnd)
        return nullptr;
    switch (*p->m_pCursor) {
    case '"': {
        char* text = ParseRawString(p);
        if (!text)
            return nullptr;
        // The node takes over the text just read. Going through ModJsonNewString would copy it a
        // second time.
        SModJson* node = ModJsonNewNull();
        if (!node) {
            SDL_free(text);
            return nullptr;
        }
        node->m_uKind = MODJSON_STRING;
        node->m_pszText = text;
        return node;
    }
    case '[':
        return ParseArray(p);
    case '{':
        return ParseObject(p);
    case 't':
        return MatchLiteral(p, "true") ? ModJsonNewBool(true) : nullptr;
    case 'f':
        return MatchLiteral(p, "false") ? ModJsonNewBool(false) : nullptr;
    case 'n':
        return MatchLiteral(p, "null") ? ModJsonNewNull() : nullptr;
    default:
        if (*p->m_pCursor == '-' || (*p->m_pCursor >= '0' && *p->m_pCursor <= '9'))
            return ParseNumber(p);
        return nullptr;
    }
}

}  // namespace

SModJson* ModJsonParse(const char* text, size_t length)
{
    return ModJsonParseAt(text, length, nullptr);
}

// The result belongs to the caller, for ModJsonFree. On success failOffset is 0, and a null text
// also leaves it 0.
SModJson* ModJsonParseAt(const char* text, size_t length, size_t* failOffset)
{
    if (failOffset)
        *failOffset = 0;
    if (!text)
        return nullptr;
    SJsonParser p = {text, text + length, 0, 0};
    SModJson* root = ParseValue(&p);
    if (root) {
        SkipWhite(&p);
        // Anything left after the value makes the whole text invalid: "1 2" fails with offset 2,
        // where the second number starts.
        if (p.m_pCursor == p.m_pEnd)
            return root;
        ModJsonFree(root);
    }
    if (failOffset)
        *failOffset = size_t(p.m_pCursor - text);
    return nullptr;
}

void ModJsonLineColumn(const char* text, size_t offset, int* line, int* column)
{
    int l = 1;
    int c = 1;
    for (size_t i = 0; text && i < offset; ++i) {
        if (text[i] == '\n') {
            ++l;
            c = 1;
        } else {
            ++c;
        }
    }
    *line = l;
    *column = c;
}

SModJson* ModJsonLoadFile(const char* path, size_t limit)
{
    if (!path || !*path)
        return nullptr;
    SDL_PathInfo info;
    // The size is checked before loading, so an oversized file is never read into memory on the
    // strength of its name alone.
    if (!SDL_GetPathInfo(path, &info) || info.type != SDL_PATHTYPE_FILE || info.size > limit)
        return nullptr;
    size_t length = 0;
    void* data = SDL_LoadFile(path, &length);
    if (!data)
        return nullptr;
    // Checked again because the file may have grown since the lookup.
    SModJson* root = length <= limit ? ModJsonParse(static_cast<const char*>(data), length) : nullptr;
    // The tree holds copies of its strings and keys, so the file's bytes can go before the root is
    // returned.
    SDL_free(data);
    return root;
}
