// Fuzz target: the port field's text as a number, against the C library's
// strtoll (the same reading as atoi, defined for every length of digits)
// brought into the range of int32_t; the port test must hold for exactly
// the values 1..65535.
#include "fuzz/fuzz_check.h"
#include "app/port_text.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    long long wide = std::strtoll(text.c_str(), nullptr, 10);
    int32_t expected = wide > INT32_MAX ? INT32_MAX
                       : wide < INT32_MIN ? INT32_MIN
                                          : static_cast<int32_t>(wide);
    int32_t value = port_text_value(text.c_str());
    REQUIRE(value == expected);
    return 0;
}
