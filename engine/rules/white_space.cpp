/*
 * Walks back from the end one decoded character at a time, ASCII or not, until one is not white
 * space.
 */
#include "rules/white_space.h"

#include "velmora/engine.h"

#include <utf8/unchecked.h>

namespace velmora {

std::size_t length_without_trailing_wide_white_space(std::string_view utf8)
{
    const char* const begin = utf8.data();
    const char* end = begin + utf8.size();
    while (end != begin) {
        // prior() moves its argument, so end stays put until the character is known to go.
        const char* last = end;
        const auto c = static_cast<char32_t>(utf8::unchecked::prior(last));
        if (!is_white_space(c)) break;
        end = last;
    }
    return static_cast<std::size_t>(end - begin);
}

}  // namespace velmora
