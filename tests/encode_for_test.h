// Test text in another encoding, converted by the system codec, so that
// fixtures can be written as readable UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include "windows_api.h"

#include <string_view>
#else
#include <iconv.h>
#endif

namespace velmora::testing {

#ifdef _WIN32

// The few encodings the fixtures use, as Windows code pages; UTF-16 and
// UTF-32 are laid out by hand, Windows having no code page functions for them.
inline UINT code_page_of(std::string_view encoding)
{
    if (encoding == "BIG5") return 950;
    if (encoding == "GB2312" || encoding == "GBK") return 936;
    if (encoding == "WINDOWS-1251") return 1251;
    if (encoding == "SHIFT_JIS") return 932;
    if (encoding == "EUC-KR") return 949;
    if (encoding == "ISO-2022-JP") return 50220;
    if (encoding == "UTF-16LE" || encoding == "UTF-16BE" || encoding == "UTF-32LE") return CP_UTF8;
    ADD_FAILURE() << "no code page for " << encoding << " in the test helper";
    return 0;
}

/// Whether this system converts the encoding; wine lacks some code pages.
inline bool has_codec(const char* encoding) { return IsValidCodePage(code_page_of(encoding)) != 0; }

inline std::string encode_as(const std::string& utf8, const char* encoding)
{
    const std::string_view name(encoding);
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                                             static_cast<int>(utf8.size()), wide.data(),
                                                             static_cast<int>(wide.size()))));
    if (name.starts_with("UTF-")) {
        std::string out;
        const bool big_endian = name == "UTF-16BE";
        for (std::size_t i = 0; i < wide.size(); ++i) {
            char32_t c = wide[i];
            if (name == "UTF-32LE" && c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[++i]) - 0xDC00);
            }
            const std::size_t unit = name == "UTF-32LE" ? 4 : 2;
            for (std::size_t b = 0; b < unit; ++b) {
                const std::size_t shift = 8 * (big_endian ? unit - 1 - b : b);
                out.push_back(static_cast<char>((c >> shift) & 0xFF));
            }
        }
        return out;
    }
    // Missing code pages give an empty fixture; tests that need one check has_codec() first.
    const UINT code_page = code_page_of(name);
    if (!IsValidCodePage(code_page)) return {};
    const int size = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

#else

/// Whether this system converts the encoding.
inline bool has_codec(const char* encoding)
{
    const iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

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

#endif

}  // namespace velmora::testing
