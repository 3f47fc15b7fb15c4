// What the rules do to one file, counted as its lines go through the pass,
// and the lines they change, listed in file order. The counts cost a few
// additions a line; the listing stores nothing once it is full.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rules/line_rules.h"
#include "velmora/engine.h"

namespace velmora {

/// Room the listed lines' texts may take in all: a file of a few huge lines
/// would otherwise hold each of them twice more.
inline constexpr std::size_t kMaxListedText = 256 * 1024;

/// Fed by the walk that writes the output: each line as read and prepared,
/// then what the pass wrote for it.
class ChangeCounter {
public:
    /// Where line preparation adds the replacements each rule makes.
    std::array<std::size_t, 2>& replaced() { return report_.substitutions; }

    /// A line of the file (`before`: its text, trailing white space and
    /// all), `trimmed` of its trailing white space and then `prepared` by
    /// the substitutions, just before the pass takes it.
    void read(std::string_view before, std::string_view trimmed, std::string_view prepared, bool ends_in_crlf)
    {
        ++number_;
        const bool cut = trimmed.size() != before.size();
        report_.trailing_white_space += cut ? 1 : 0;
        if (prepared.empty()) {
            if (run_++ == 0) {
                begin_run(before, ends_in_crlf);
            } else if (room_in_run_) {
                run_line_removed(before);  // the pass keeps at most the first of a run
            }
            return;
        }
        before_ = before;
        crlf_ = ends_in_crlf;
        // A substitution leaves the line elsewhere than in itself.
        changed_ = cut || prepared.data() != trimmed.data();
    }

    /// The pass wrote `prefix` + `rest`: the line last read, or, when both
    /// are empty, the empty line it kept of the run before that line.
    void wrote(std::string_view prefix, std::string_view rest)
    {
        if (prefix.empty() && rest.empty()) {
            run_kept_ = true;
            return;
        }
        if (run_ != 0) settle_run();
        report_.line_ends_changed += crlf_ ? 0 : 1;
        if (!prefix.empty()) ++report_.page_lines_converted;
        if (!changed_ && prefix.empty()) return;
        if (report_.lines.size() < ChangeReport::kMaxListedLines) {
            list_written(prefix, rest);
        } else {
            ++report_.lines_left_out;  // the list is full: counted only
        }
    }

    /// Once the pass has finished.
    void finish()
    {
        if (run_ != 0) settle_run();
    }

    [[nodiscard]] ChangeReport take() { return std::move(report_); }

private:
    void begin_run(std::string_view before, bool ends_in_crlf)
    {
        first_number_ = number_;
        first_crlf_ = ends_in_crlf;
        first_cut_ = !before.empty();
        run_kept_ = false;
        room_in_run_ = report_.lines.size() < ChangeReport::kMaxListedLines;
        // Its text is kept only where it might still be listed: the first line
        // goes before the rest of the run, so what does not fit now never will.
        first_listable_ = room_in_run_ && room_for(before.size());
        if (first_listable_) first_before_.assign(before);
    }

    void settle_run()
    {
        report_.empty_lines_removed += run_ - (run_kept_ ? 1 : 0);
        if (run_kept_) report_.line_ends_changed += first_crlf_ ? 0 : 1;
        // The first line is changed when it was removed, or kept empty once its white space was cut.
        const bool first_changed = !run_kept_ || first_cut_;
        if (report_.lines.size() < ChangeReport::kMaxListedLines) {
            list_run(first_changed);
        } else {
            report_.lines_left_out += run_ - 1 + (first_changed ? 1 : 0);  // the list is full: counted only
        }
        run_ = 0;
        run_kept_ = false;
    }

    void run_line_removed(std::string_view before);
    void list_run(bool first_changed);
    void list_written(std::string_view prefix, std::string_view rest);
    bool list(ChangedLine&& line);
    [[nodiscard]] bool room_for(std::size_t text_size) const;

    ChangeReport report_;
    std::size_t number_ = 0;  // of the line last read, from 1
    std::size_t listed_text_ = 0;

    // The non-empty line last read.
    std::string_view before_;
    bool crlf_ = true;
    bool changed_ = false;

    // The run of empty lines (once prepared) before the next non-empty one:
    // its first line is the one the pass may keep; the rest are removed,
    // listed only once the first is settled, to keep file order.
    std::size_t run_ = 0;
    bool run_kept_ = false;
    std::size_t first_number_ = 0;
    bool first_crlf_ = true;
    bool first_cut_ = false;      // it was white space
    bool first_listable_ = true;  // there was room to list it
    std::string first_before_;
    std::vector<ChangedLine> removed_;  // listable lines of the run after its first
    std::size_t removed_text_ = 0;
    bool room_in_run_ = true;  // for more of them
};

}  // namespace velmora
