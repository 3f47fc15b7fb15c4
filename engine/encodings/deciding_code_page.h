// Which double-byte code page settles a file that several of them read
// exactly but clean differently: the one the user's own programs would read it in.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

/// The double-byte code page Windows gives the language of a locale name:
/// 950 for Chinese of Taiwan, Hong Kong and Macau, 936 for Chinese of China
/// and Singapore, 932 for Japanese, 949 for Korean; 0 for any other. Takes
/// the C library's names (zh_TW.UTF-8) and Windows' (zh-TW, ja-JP_radstr).
[[nodiscard]] unsigned language_code_page(std::string_view locale_name);

/// The user's locale: on Linux the name the C library takes for LC_CTYPE
/// (LC_ALL, then LC_CTYPE, then LANG); on Windows the user's default locale.
[[nodiscard]] std::string user_locale_name();

/// The double-byte code page that decides: the system's own where it is
/// one, otherwise the one of the user's language; 0 when neither is.
[[nodiscard]] unsigned deciding_code_page();

/// Where deciding_code_page() takes the user's locale from; tests supply
/// their own. None puts back user_locale_name().
using UserLocaleSource = std::string (*)();
void set_user_locale_source(UserLocaleSource source);

}  // namespace velmora
