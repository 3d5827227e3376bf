// ZFILENAME: a file name kept as a shared, reference-counted string; property lists exchange it
// as a text field.
#pragma once

#include "engine/foundation/rtstring.h"

class ZFILENAME : public ZRTString {
public:
    using ZRTString::ZRTString;
    using ZRTString::operator=;
};
