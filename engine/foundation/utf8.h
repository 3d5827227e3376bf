// UTF-8 helpers of the engine's texts: encoding one code point, decoding the next character and
// finding the start of a character. Decoding never reads past the terminating NUL.
#pragma once

// Writes the UTF-8 form of the code point and a terminating NUL into dst (room for 5 bytes);
// returns the byte count (1 to 4). Surrogates and values above U+10FFFF are not checked.
int UTC4ToUTF8(char* dst, unsigned codepoint);
// Decodes the character at ptr and advances ptr past it. At the terminating NUL it returns 0
// and leaves ptr as it is; a sequence cut short by the terminator counts as the end of the
// text (ptr moves onto the terminator, 0 is returned).
unsigned GetNextUTC4Char(const char*& ptr);
unsigned GetNextUTC4Char(char*& ptr);
// The start of the character that contains pos: steps back over continuation bytes, never
// further than limit bytes when limit is positive.
const char* FindPrevUTF8Char(const char* pos, int limit);
char* FindPrevUTF8Char(char* pos, int limit);
