/*
 * Prints text, fixed-width hexadecimal and decimal numbers to a descriptor, each number built
 * backwards or by shifts in a stack buffer, so nothing allocates or locks.
 */
#include "host/crashwrite.h"

#include <cstring>
#include <unistd.h>

void CrashWriteText(int fd, const char* text)
{
    if (fd < 0)
        return;
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n <= 0)
            return;   // write errors are ignored
        text += n;
        length -= size_t(n);
    }
}

void CrashWriteHex(int fd, uint64_t value, int digits)
{
    char text[2 + 16 + 1];
    text[0] = '0';
    text[1] = 'x';
    if (digits > 16)
        digits = 16;
    for (int i = 0; i < digits; ++i)
        text[2 + i] = "0123456789abcdef"[(value >> (4 * (digits - 1 - i))) & 15];
    text[2 + digits] = '\0';
    CrashWriteText(fd, text);
}

// The 21 bytes hold the longest 64-bit value, 20 digits, plus the terminator; the do-while makes
// zero print as "0".
void CrashWriteDecimal(int fd, uint64_t value)
{
    char text[21];
    int i = sizeof text - 1;
    text[i] = '\0';
    do {
        text[--i] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    CrashWriteText(fd, text + i);
}
