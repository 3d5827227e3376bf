// The console save system's product code.
#pragma once

class ZTK3SavePS2 {
public:
    // Reads the console system file's product code; null names the default file.
    static int ReadProductCode(const char* fileName);
};
