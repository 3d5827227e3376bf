// Text helpers on arbitrary bytes: wildcard matching, searching, UTF-8 decoding, Latin-1 to
// UTF-8, short-name conversion, path values and pooled strings must stay inside their texts
// and buffers.
#include "engine/foundation/filepath.h"
#include "engine/foundation/mystr.h"
#include "engine/foundation/rtstring.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/utf8.h"
#include "engine/foundation/zstring.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first NUL splits the input into a text and a pattern.
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string text = input.substr(0, split);
    std::string pattern = split == std::string::npos ? std::string() : input.substr(split + 1);
    pattern = pattern.substr(0, pattern.find('\0'));

    striwcmp(text.c_str(), pattern.c_str());
    stristr(text.c_str(), pattern.c_str());
    stricmpend(text.c_str(), pattern.c_str());
    AlphaiCompare(text.c_str(), pattern.c_str());

    const char* p = text.c_str();
    while (*p)
        GetNextUTC4Char(p);
    if (!text.empty())
        FindPrevUTF8Char(text.c_str() + text.size() - 1, static_cast<int>(text.size()) - 1);

    char utf8[64];
    zstring::CStrToUTF8(utf8, text.c_str(), static_cast<unsigned>(size % sizeof utf8) + 1);

    MYSTR shortName = ConvertTo8Chars(text.c_str());
    zstring upper(text.c_str());
    upper.to_upper();

    ZFilePath path(text.c_str());
    path.Append(pattern.c_str());
    path.FileNamePart(true);
    path.WithoutExtension();

    ZRTString pooled(text.c_str());
    ZRTString other(pattern.c_str());
    pooled.Compare(other.GetText());
    return 0;
}
