// What a file's clean-up changed, and this program's rules, in the user's words.
#pragma once

#include "velmora/engine.h"

#include <wx/string.h>

namespace velmora {

/// One rule as the window names it: "「p#.」改為「p4#」".
[[nodiscard]] wxString rule_text(const RuleText& rule);

/// "本程式（velmora-a）的替換規則：「p#.」改為「p4#」、「{,' 」改為「{,'」".
[[nodiscard]] wxString rules_line();

/// The counts in words, zeros left out, joined by "、": "去除行尾空白 12 行、「p#.」改為「p4#」3 處、
/// 刪除空行 5 行、頁碼行改為分隔線 4 行、換行改為 CR LF 40 行"; empty when nothing changed.
[[nodiscard]] wxString change_words(const ChangeReport& changes);

/// The changed lines, one per line: "第 12 行：「p#.3」→「 -----------------------------------#3」",
/// "第 15 行：刪除空行"; cut trailing white space shown as "·" per character in the
/// "before" text; after the listed ones, "其餘 N 處變更未列出。".
[[nodiscard]] wxString changed_lines_text(const ChangeReport& changes);

}  // namespace velmora
