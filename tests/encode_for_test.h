// Test text in another encoding, converted by the system codec, so that
// fixtures can be written as readable UTF-8.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace velmora::testing {

inline std::string encode_as(const std::string& utf8, const char* encoding)
{
    const iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* op = out.data();
    std::size_t out_left = out.size();
    EXPECT_NE(iconv(cd, &in, &in_left, &op, &out_left), static_cast<std::size_t>(-1)) << encoding;
    iconv(cd, nullptr, nullptr, &op, &out_left);
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace velmora::testing
