// The campaign's rule files ("Money.xml", "Notoriety.xml"): a file read whole through the system
// file object, and the numbers in it read as the C conversions read them, whatever the
// process's locale. The files come from the installation and may be damaged or edited by hand.
#pragma once

#include <cstdint>
#include <vector>

// The largest rule file read.
constexpr int32_t kRuleFileMaxSize = 1 << 20;

// The whole file into `text`, ended by a zero byte that is not counted in the returned length.
// 0 for a missing or empty file; also 0, with one log line, for a file larger than
// kRuleFileMaxSize or one that cannot be read.
int32_t RuleFileRead(const char* name, std::vector<char>& text);

// The reader knows elements only: a byte-order mark and an XML declaration are blanked in place.
void RuleTextBlankDeclaration(char* text, int32_t length);

// An integer as atoi reads it (blanks, a sign, decimal digits up to the first other character;
// 0 without digits), with a number beyond int32 clamped to it.
int32_t RuleTextInt(const char* text);

// A decimal number as atof reads it (also hexadecimal, "inf" and "nan"), cut towards zero to an
// integer. A value beyond int32 (infinity and numbers too large for a double included) is
// clamped to it before it is cut; "nan" gives 0.
int32_t RuleTextDecimalToInt(const char* text);

// A 64-bit sum or product brought into int32 at its ends.
int32_t RuleClampToInt32(int64_t value);
