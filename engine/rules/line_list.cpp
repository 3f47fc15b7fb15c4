/*
 * Stores all lines back to back in text_, with ends_ holding the offset just past each: adding
 * "ab", "" and "c" gives "abc" and ends 2, 2, 3.
 */
#include "velmora/engine.h"

namespace velmora {

LineList::LineList(std::initializer_list<std::string_view> lines)
{
    for (std::string_view line : lines) push_back(line);
}

void LineList::push_back(std::string_view line)
{
    text_.append(line);
    ends_.push_back(text_.size());
}

// The view points into text_, so a later push_back may invalidate it; index must be below size().
std::string_view LineList::operator[](std::size_t index) const
{
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}

std::vector<std::string> LineList::to_vector() const
{
    std::vector<std::string> lines;
    lines.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) lines.emplace_back((*this)[i]);
    return lines;
}

bool operator==(const LineList& a, const LineList& b)
{
    // Text alone is not enough: {"ab", "c"} and {"a", "bc"} both store "abc".
    return a.text_ == b.text_ && a.ends_ == b.ends_;
}

std::ostream& operator<<(std::ostream& out, const LineList& lines)
{
    out << '{';
    for (std::size_t i = 0; i < lines.size(); ++i) out << (i ? ", " : "") << '"' << lines[i] << '"';
    return out << '}';
}

}  // namespace velmora
