// The clean-up engine of Velmora: line rules, the clean-up pass and the
// in-place rewrite of one BRL file. No GUI dependency.
//
// Text inside the engine is UTF-8; lengths and positions in the rules are
// counted in code points. Which substitution table prepare_line() applies is
// fixed by the library the program links (velmora_engine_a or _b).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

/// Any failure of the engine; what() is a message a user can act on.
class CleanupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    /// A failure about one file: `message` names it, `reason` says the same
    /// of "這個檔案", for a box or a table that shows the file's name beside it.
    CleanupError(const std::string& message, std::string reason)
        : std::runtime_error(message), reason_(std::make_shared<const std::string>(std::move(reason)))
    {
    }
    /// The same, with `batch_reason` also said for batch mode's results (處理結果),
    /// where the next step is to fix the file, press 「只留下未完成的檔案」 and start again.
    CleanupError(const std::string& message, std::string reason, std::string batch_reason)
        : CleanupError(message, std::move(reason))
    {
        batch_reason_ = std::make_shared<const std::string>(std::move(batch_reason));
    }
    /// The message for a place that names the file already; what() when the
    /// failure is about no file in particular.
    [[nodiscard]] const char* reason() const noexcept { return reason_ ? reason_->c_str() : what(); }
    /// The message for batch mode's table of results, which names the file
    /// already and has its own next step; reason() when none was made for it.
    [[nodiscard]] const char* batch_reason() const noexcept { return batch_reason_ ? batch_reason_->c_str() : reason(); }

private:
    // Shared: copying an exception must not throw.
    std::shared_ptr<const std::string> reason_;
    std::shared_ptr<const std::string> batch_reason_;
};

/// A character encoding as the detector names it, or none when it has no guess.
using EncodingName = std::optional<std::string>;

/// The ordered lines of one file, without terminators, stored back to back
/// in one buffer so that a large file costs little more than its text.
class LineList {
public:
    LineList() = default;
    LineList(std::initializer_list<std::string_view> lines);

    void push_back(std::string_view line);
    [[nodiscard]] std::size_t size() const { return ends_.size(); }
    [[nodiscard]] bool empty() const { return ends_.empty(); }
    [[nodiscard]] std::string_view operator[](std::size_t index) const;
    [[nodiscard]] std::vector<std::string> to_vector() const;

    friend bool operator==(const LineList& a, const LineList& b);
    friend std::ostream& operator<<(std::ostream& out, const LineList& lines);

private:
    std::string text_;
    std::vector<std::size_t> ends_;  // end offset of each line in text_
};

/// The white space trimmed from lines and from the file list: U+0009..U+000D,
/// U+001C..U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
/// U+202F, U+205F and U+3000 (neither isspace() nor iswspace() is this set).
[[nodiscard]] constexpr bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

/// Cuts trailing white space, then applies this build's two substitution rules.
[[nodiscard]] std::string prepare_line(std::string_view line);

/// True when the line begins with "p4#" or ",p4#".
[[nodiscard]] bool is_page_line(std::string_view line);

/// Turns a page-number line into a page separator; other lines come back unchanged.
[[nodiscard]] std::string convert_page_line(std::string_view line);

/// Collapses blank runs, drops blanks next to short page-number lines and
/// converts every page-number line. Linear in the size of the list.
void cleanup_pass(LineList& lines);

/// Detects the encoding of the file at path from all of its bytes.
[[nodiscard]] EncodingName myFileCode(const std::filesystem::path& path);

/// True when the path names an existing regular file, following links; false
/// when nothing is there: no such file, no such folder on the path, a folder,
/// or a link that leads nowhere. Throws CleanupError when the system cannot
/// tell (a folder that may not be entered, a failing disk, a share gone).
[[nodiscard]] bool is_existing_regular_file(const std::filesystem::path& path);

/// The copy of a file's original bytes that stayed beside it although the
/// file was cleaned and saved: it could not be removed.
struct KeptCopy {
    std::filesystem::path copy;
    std::string notice;  // for the user: which copy stayed, why, and that it may be deleted

    friend bool operator==(const KeptCopy&, const KeptCopy&) = default;
};

/// One substitution rule as the user is told of it.
struct RuleText {
    std::string_view pattern;
    std::string_view replacement;
};

/// This program's name ("velmora-a" or "velmora-b"), fixed when it was built.
[[nodiscard]] std::string_view this_program_name();

/// This program's two substitution rules, in the order they run.
[[nodiscard]] std::array<RuleText, 2> this_program_rules();

/// One line that cleaning changed or removed, as the user reads it.
struct ChangedLine {
    std::size_t number = 0;            // in the original file, from 1
    std::string before;                // as read, decoded to UTF-8, its trailing white space included
    std::optional<std::string> after;  // as written, decoded to UTF-8; none when the line was removed

    friend bool operator==(const ChangedLine&, const ChangedLine&) = default;
};

/// What cleaning did (or, in a preview, would do) to one file, rule by rule,
/// counted exactly over the whole file.
struct ChangeReport {
    static constexpr std::size_t kMaxListedLines = 200;

    std::size_t trailing_white_space = 0;        // lines whose trailing white space was cut
    std::array<std::size_t, 2> substitutions{};  // replacements made by rule 1 and by rule 2
    std::size_t empty_lines_removed = 0;         // by the clean-up pass
    std::size_t page_lines_converted = 0;        // page-number lines turned into separators
    std::size_t line_ends_changed = 0;           // lines kept whose end was not CR LF
    // Big-endian UTF-16 or UTF-32 written little-endian, as Windows programs
    // write it: every byte moves though no character changes.
    bool byte_order_turned = false;
    // The changed lines in file order, at most kMaxListedLines; a line whose
    // end alone changed is counted above, not listed.
    std::vector<ChangedLine> lines;
    // Changed lines not listed: past kMaxListedLines, or too long to keep
    // (the listed lines' texts take at most a few hundred kilobytes in all).
    std::size_t lines_left_out = 0;

    /// True when any count is not zero: exactly when the file changes.
    [[nodiscard]] bool any() const;
    /// True when the substitutions are all that change: likely cleaned already,
    /// perhaps by the other program.
    [[nodiscard]] bool only_substitutions() const;

    friend bool operator==(const ChangeReport&, const ChangeReport&) = default;
};

/// What cleaning one file did.
struct CleanupOutcome {
    enum class Kind {
        written,            // cleaned and saved
        unchanged,          // already clean: nothing was written
        written_copy_left,  // cleaned and saved, but the copy of its original stayed (`kept`)
    };
    Kind kind = Kind::written;
    std::optional<KeptCopy> kept;  // set exactly when kind is written_copy_left
    ChangeReport changes;          // what was written differs from the original by (all zero: unchanged)
    // The file's bytes before it was written, when the caller asked to keep
    // them to undo the batch; none otherwise.
    std::shared_ptr<const std::string> original;

    [[nodiscard]] static CleanupOutcome written(std::optional<KeptCopy> copy)
    {
        CleanupOutcome outcome;
        if (copy) {
            outcome.kind = Kind::written_copy_left;
            outcome.kept = std::move(copy);
        }
        return outcome;
    }
    [[nodiscard]] static CleanupOutcome unchanged()
    {
        CleanupOutcome outcome;
        outcome.kind = Kind::unchanged;
        return outcome;
    }
    friend bool operator==(const CleanupOutcome&, const CleanupOutcome&) = default;
};

/// Cleans the file at path and rewrites it in place, in its own encoding.
/// Every character the rules do not touch keeps the exact bytes it was read
/// from; a file for which that cannot be made sure is refused. Throws
/// CleanupError, or std::bad_alloc when the file and its cleaned form do not
/// fit in memory; on any failure the file keeps its original bytes. Returns
/// whether the file was written, was clean already, or was written with the
/// copy made before writing left beside it.
CleanupOutcome myDelBrlPgsl(const std::filesystem::path& path);

/// Asked, once a file is about to be written, whether its original bytes
/// (`size` of them) are to be kept for undo; true keeps them in the outcome.
using KeepOriginal = std::function<bool(std::size_t size)>;

/// myDelBrlPgsl, keeping the original bytes of a written file where `keep` says so.
CleanupOutcome myDelBrlPgsl(const std::filesystem::path& path, const KeepOriginal& keep);

/// What myDelBrlPgsl would do to the file, with nothing written, copied or
/// touched: `written` means the file would be written. Throws as it does.
CleanupOutcome myPreviewBrl(const std::filesystem::path& path);

/// Undoing a clean-up of one file.
enum class RestoreOutcome {
    restored,       // the original bytes are back
    changed_since,  // the file no longer holds what the clean-up wrote: left alone
};

/// Writes `original` back over the file, with the same safety as any
/// rewrite, if the file still holds exactly what cleaning `original` makes
/// of it; otherwise leaves it alone. Throws CleanupError when it cannot
/// read or write the file; the file then keeps what it held.
RestoreOutcome myRestoreBrl(const std::filesystem::path& path, const std::string& original);

/// What the user is told when cleaning the file ran out of memory.
[[nodiscard]] CleanupError too_large_for_memory(const std::filesystem::path& file);

}  // namespace velmora
