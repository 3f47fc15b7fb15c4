/*
 * Steps over white space one code point at a time, backwards from the end and then forwards from
 * the front, without copying the text.
 */
#include "velmora/white_space.h"

#include <utf8/unchecked.h>

namespace velmora {

std::size_t length_without_trailing_white_space(std::string_view utf8)
{
    const char* const begin = utf8.data();
    const char* end = begin + utf8.size();
    while (end != begin) {
        const char* last = end;
        // prior() moves last to the start of the code point before it, so end still keeps that
        // character when it is not white space.
        const auto c = static_cast<char32_t>(utf8::unchecked::prior(last));
        if (!is_white_space(c)) break;
        end = last;
    }
    return static_cast<std::size_t>(end - begin);
}

std::string_view trim_white_space(std::string_view utf8)
{
    utf8 = utf8.substr(0, length_without_trailing_white_space(utf8));
    const char* it = utf8.data();
    const char* const end = it + utf8.size();
    while (it != end) {
        const char* next = it;
        if (!is_white_space(static_cast<char32_t>(utf8::unchecked::next(next)))) break;
        it = next;
    }
    return utf8.substr(static_cast<std::size_t>(it - utf8.data()));
}

}  // namespace velmora
