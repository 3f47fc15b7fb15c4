#include "change_counting.h"

#include <utility>

namespace velmora {

bool ChangeCounter::room_for(std::size_t text_size) const
{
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
    if (!room_for(size)) {
        ++report_.lines_left_out;
        return;
    }
    std::string after;
    after.reserve(prefix.size() + rest.size());
    after.append(prefix).append(rest);
    list(ChangedLine{number_, std::string(before_), std::move(after)});
}

void ChangeCounter::begin_run(std::string_view before, bool ends_in_crlf)
{
    first_number_ = number_;
    first_crlf_ = ends_in_crlf;
    first_cut_ = !before.empty();
    // Its text is kept only where it might still be listed: the first line
    // goes before the rest of the run, so what does not fit now never will.
    first_listable_ = room_for(before.size());
    first_before_.assign(first_listable_ ? before : std::string_view());
    run_kept_ = false;
    room_in_run_ = report_.lines.size() < ChangeReport::kMaxListedLines;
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

void ChangeCounter::settle_run()
{
    report_.empty_lines_removed += run_ - (run_kept_ ? 1 : 0);
    if (run_kept_) report_.line_ends_changed += first_crlf_ ? 0 : 1;
    // The first line is changed when it was removed, or kept empty once its white space was cut.
    if (!run_kept_ || first_cut_) {
        if (first_listable_) {
            list(ChangedLine{first_number_, std::move(first_before_),
                             run_kept_ ? std::optional<std::string>(std::string()) : std::nullopt});
        } else {
            ++report_.lines_left_out;
        }
    }
    for (ChangedLine& line : removed_) list(std::move(line));
    report_.lines_left_out += run_ - 1 - removed_.size();  // those not kept to list
    removed_.clear();
    removed_text_ = 0;
    run_ = 0;
    run_kept_ = false;
}

}  // namespace velmora
