/*
 * Builds the list of changed lines within two limits, a number of lines and a total of text, and
 * counts the changed lines that do not fit. run_line_removed sets lines of an open run aside;
 * list_run later hands them to list, which alone adds entries and takes up their text room.
 */
#include "change_counting.h"

#include <utility>

namespace velmora {

bool ChangeCounter::room_for(std::size_t text_size) const
{
    // The subtraction cannot wrap, since listed_text_ grows only by sizes that passed this check.
    return report_.lines.size() < ChangeReport::kMaxListedLines && text_size <= kMaxListedText - listed_text_;
}

bool ChangeCounter::list(ChangedLine&& line)
{
    const std::size_t size = line.before.size() + (line.after ? line.after->size() : 0);
    if (!room_for(size)) {
        ++report_.lines_left_out;
        return false;
    }
    listed_text_ += size;
    report_.lines.push_back(std::move(line));
    return true;
}

void ChangeCounter::list_written(std::string_view prefix, std::string_view rest)
{
    const std::size_t size = before_.size() + prefix.size() + rest.size();
    // Checked before the texts are joined, so a huge line is not copied just to be turned down.
    if (!room_for(size)) {
        ++report_.lines_left_out;
        return;
    }
    std::string after;
    after.reserve(prefix.size() + rest.size());
    after.append(prefix).append(rest);
    list(ChangedLine{number_, std::string(before_), std::move(after)});
}

void ChangeCounter::run_line_removed(std::string_view before)
{
    // Once the list would be full, the rest of the run is only counted.
    if (report_.lines.size() + removed_.size() >= ChangeReport::kMaxListedLines) {
        room_in_run_ = false;
        return;
    }
    if (before.size() > kMaxListedText - listed_text_ - removed_text_) return;  // too long to list: counted
    removed_text_ += before.size();
    removed_.push_back(ChangedLine{number_, std::string(before), std::nullopt});
}

void ChangeCounter::list_run(bool first_changed)
{
    if (first_changed) {
        if (first_listable_) {
            list(ChangedLine{first_number_, std::move(first_before_),
                             run_kept_ ? std::optional<std::string>(std::string()) : std::nullopt});
        } else {
            ++report_.lines_left_out;
        }
    }
    for (ChangedLine& line : removed_) list(std::move(line));
    // A run of 5 with 2 lines in removed_ adds 5 - 1 - 2 = 2. Lines that list turned down were
    // counted there.
    report_.lines_left_out += run_ - 1 - removed_.size();  // those not kept to list
    removed_.clear();
    removed_text_ = 0;
}

}  // namespace velmora
