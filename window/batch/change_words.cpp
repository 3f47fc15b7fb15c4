/*
 * Turns a ChangeReport and the program's rules into Chinese text for the user. The counts become
 * one sentence of phrases and the changed lines become one text line each. Both builders put a
 * separator in front of a piece only when something is already there, so a report without changes
 * gives an empty string.
 */
#include "batch/change_words.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

namespace {

wxString utf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

// Takes a std::size_t, which %zu matches on 32-bit and 64-bit builds alike.
wxString number(std::size_t n) { return wxString::Format("%zu", n); }

// The line as read, its trailing white space made visible: a cut space
// cannot be seen, and the reader should see that something was cut.
wxString with_cut_white_space_shown(const std::string& line)
{
    const wxString text = utf8(line);
    std::size_t kept = text.length();
    // Every white space character is in the Basic Multilingual Plane: a
    // UTF-16 unit of a pair is never one of them.
    while (kept > 0 && is_white_space(static_cast<char32_t>(text[kept - 1].GetValue()))) --kept;
    // For "p#." followed by two spaces, length is 5 and kept ends at 3, so the result is "p#.··";
    // a line of nothing but white space becomes dots only.
    wxString shown = text.Left(kept);
    shown.Append(wxUniChar(0x00B7), text.length() - kept);
    return shown;
}

}  // namespace

wxString rule_text(const RuleText& rule)
{
    return utf8("「") + utf8(rule.pattern) + utf8("」改為「") + utf8(rule.replacement) + utf8("」");
}

wxString rules_line()
{
    const auto rules = this_program_rules();
    return utf8("本程式（") + utf8(this_program_name()) + utf8("）的替換規則：") + rule_text(rules[0]) + utf8("、") +
           rule_text(rules[1]);
}

wxString change_words(const ChangeReport& changes)
{
    wxString words;
    const auto add = [&words](const wxString& what, std::size_t count, const char* unit) {
        // Returning before the separator is added keeps a zero count from leaving a stray "、":
        // counts of 12, 0, 0 and 5 give "去除行尾空白 12 行、刪除空行 5 行".
        if (count == 0) return;
        if (!words.empty()) words += utf8("、");
        words += what + number(count) + utf8(unit);
    };
    // The rules and changes.substitutions are paired by index, so their order must agree or a
    // count would appear beside the wrong rule.
    const auto rules = this_program_rules();
    add(utf8("去除行尾空白 "), changes.trailing_white_space, " 行");
    add(rule_text(rules[0]), changes.substitutions[0], " 處");
    add(rule_text(rules[1]), changes.substitutions[1], " 處");
    add(utf8("刪除空行 "), changes.empty_lines_removed, " 行");
    add(utf8("頁碼行改為分隔線 "), changes.page_lines_converted, " 行");
    add(utf8("換行改為 CR LF "), changes.line_ends_changed, " 行");
    // This is a flag with no count to print, so it bypasses add and has to repeat the separator
    // check.
    if (changes.byte_order_turned) {
        if (!words.empty()) words += utf8("、");
        words += utf8("UTF-16／UTF-32 的位元組順序改為 Windows 慣用的 little-endian");
    }
    return words;
}

wxString changed_lines_text(const ChangeReport& changes)
{
    wxString text;
    const auto add_line = [&text](const wxString& line) {
        if (!text.empty()) text += "\n";
        text += line;
    };
    for (const ChangedLine& line : changes.lines) {
        const wxString head = utf8("第 ") + number(line.number) + utf8(" 行：");
        // No value in after means the line was removed; a line that became empty but stayed still
        // holds a value and is shown as 「」.
        if (line.after) {
            add_line(head + utf8("「") + with_cut_white_space_shown(line.before) + utf8("」→「") + utf8(*line.after) +
                     utf8("」"));
        } else {
            add_line(head + utf8("刪除空行"));
        }
    }
    if (changes.lines_left_out != 0) add_line(utf8("其餘 ") + number(changes.lines_left_out) + utf8(" 處變更未列出。"));
    return text;
}

}  // namespace velmora
