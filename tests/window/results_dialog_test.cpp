// 處理結果 and 預覽結果 as the user meets them: the table with its 變更 column,
// the details of the selected row, the filter, the buttons of each kind and
// what they return, and what 複製 and 儲存記錄… start from.
#include "batch/change_words.h"
#include "results/results_dialog.h"
#include "results/results_table.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <wx/dataview.h>

#include <gtk/gtk.h>
#else
#include <wx/listctrl.h>

#include "windows_api.h"

#include <commctrl.h>
#endif

#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Decodes the literal as UTF-8 explicitly, because building a wxString from plain char goes
// through the current locale and could garble the Chinese labels.
wxString u(const char* text) { return wxString::FromUTF8(text); }

// The two counts are independent: trailing fills the white space change and rule the first
// substitution's count, so cleaned("d.brl", 0, 1) is a file that only a substitution rule touched.
PathResult cleaned(const char* path, std::size_t trailing, std::size_t rule = 0)
{
    PathResult result{u(path), u(path), PathOutcome::cleaned, {}};
    result.changes.trailing_white_space = trailing;
    result.changes.substitutions = {rule, 0};
    if (trailing != 0) result.changes.lines = {{3, "abc  ", "abc"}};
    return result;
}

// The tests rely on these positions: 0 has trailing white space removed, 1 is missing, 2 failed
// with a reason of two lines, 3 changed by a rule alone. None holds an original, which is why no
// undo button is expected by default.
const std::vector<PathResult> kResults{
    cleaned("a.brl", 2),
    {u("gone.brl"), u("gone.brl"), PathOutcome::missing, {}},
    {u("c.brl"), u("c.brl"), PathOutcome::failed, u("這個檔案正被另一個程式使用。\n請關閉那個程式再試一次。")},
    cleaned("d.brl", 0, 1),
};

// Matches static text as well as buttons, so it also checks the summary lines. It gives nullptr
// when nothing carries the label, which the tests use to prove that a button is absent.
wxWindow* find(const wxDialog& dialog, const char* label)
{
    return wxWindow::FindWindowByLabel(u(label), const_cast<wxDialog*>(&dialog));
}

// Runs the button's handler synchronously, so its effects can be checked as soon as this returns.
// The assertion leaves only this helper; the calling test goes on.
void press(wxDialog& dialog, const char* label)
{
    wxWindow* button = find(dialog, label);
    ASSERT_NE(button, nullptr) << label;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

// What the dialog returns when this button is pressed while it is shown.
int answer_to(wxDialog& dialog, const char* label)
{
    // The press must be queued before ShowModal, which blocks until the dialog ends; the modal
    // loop then delivers it. Capturing the dialog by reference works because it outlives that
    // loop.
    wxTheApp->CallAfter([&dialog, label] { press(dialog, label); });
    return dialog.ShowModal();
}

// The first entry is the column's heading, so the file in table row n is at index n + 1.
std::vector<std::string> column(wxWindow& table, std::size_t index)
{
    std::vector<std::string> cells;
    for (const std::vector<wxString>& row : results_table_cells(table)) {
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that
        // yields a value. The size test below then keeps a malformed row from being indexed out of
        // range.
        EXPECT_EQ(row.size(), 3U);
        if (row.size() == 3) cells.push_back(row[index].utf8_string());
    }
    return cells;
}

// A click on a column's heading, as the toolkit delivers it.
#ifdef __WXGTK__
void click_heading(wxWindow& table, unsigned column)
{
    auto& view = dynamic_cast<wxDataViewCtrl&>(table);
    gtk_tree_view_column_clicked(GTK_TREE_VIEW_COLUMN(view.GetColumn(column)->GetGtkHandle()));
}
#else
void click_heading(wxWindow& table, unsigned column)
{
    // A list view reports a heading click to its parent through WM_NOTIFY, so the imitation goes
    // to the table's parent. The handle and id in the header tell it which control the notice
    // concerns, and SendMessage returns only after it was handled.
    NMLISTVIEW notice{};
    notice.hdr.hwndFrom = static_cast<HWND>(table.GetHWND());
    notice.hdr.idFrom = static_cast<UINT_PTR>(table.GetId());
    notice.hdr.code = LVN_COLUMNCLICK;
    // No item is involved in a heading click; iSubItem carries the column.
    notice.iItem = -1;
    notice.iSubItem = static_cast<int>(column);
    ::SendMessageW(static_cast<HWND>(table.GetParent()->GetHWND()), WM_NOTIFY, notice.hdr.idFrom,
                   reinterpret_cast<LPARAM>(&notice));
}
#endif

TEST(ResultsDialog, BatchShowsTheRulesTheCountsAndATableWithItsChanges)
{
    ResultsDialog dialog(nullptr, kResults);
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "處理結果");
    EXPECT_NE(find(dialog, rules_line().utf8_str()), nullptr);
    EXPECT_NE(find(dialog, "共 4 個：已整理 2、不需變更 0、檔案不存在 1、失敗 1、未處理 0"), nullptr);
    // The line break inside the failure's reason becomes a space, keeping the cell on one line.
    // The file with no trailing white space removed gets the suffix about substitution rules.
    EXPECT_EQ(column(dialog.table(), 0),
              (std::vector<std::string>{"結果", "已整理", "檔案不存在",
                                        "失敗：這個檔案正被另一個程式使用。 請關閉那個程式再試一次。",
                                        "已整理（只有替換規則）"}));
    // Missing and failed files have an empty cell here rather than a count of zero.
    EXPECT_EQ(column(dialog.table(), 1),
              (std::vector<std::string>{"變更", "去除行尾空白 2 行", "", "", "「p#.」改為「p4#」1 處"}));
    EXPECT_EQ(column(dialog.table(), 2), (std::vector<std::string>{"路徑", "a.brl", "gone.brl", "c.brl", "d.brl"}));
    for (const char* label : {"複製", "儲存記錄…", "只留下未完成的檔案", "關閉"}) {
        EXPECT_NE(find(dialog, label), nullptr) << label;
    }
    EXPECT_EQ(find(dialog, "還原這批檔案"), nullptr) << "no original was kept";
    EXPECT_EQ(find(dialog, "整理這些檔案"), nullptr);
    EXPECT_EQ(answer_to(dialog, "只留下未完成的檔案"), ResultsDialog::kKeepUnfinished);
}

TEST(ResultsDialog, DetailsShowTheSelectedRowInFullAndFollowSortingAndTheFilter)
{
    ResultsDialog dialog(nullptr, kResults);
    EXPECT_EQ(dialog.details().GetValue(), result_details(kResults[0]));
    // The two trailing spaces appear as middle dots, since they would be invisible in the details
    // otherwise.
    EXPECT_NE(dialog.details().GetValue().utf8_string().find("第 3 行：「abc··」→「abc」"), std::string::npos);

    // The selected file stays selected where the sort puts it.
    dialog.sortBy(ResultsColumn::outcome);
    EXPECT_EQ(column(dialog.table(), 2), (std::vector<std::string>{"路徑", "c.brl", "gone.brl", "d.brl", "a.brl"}));
    // Unlike the cells from column(), row numbers leave out the heading: a.brl is at index 4 above
    // and in row 3 here.
    EXPECT_EQ(selected_row(dialog.table()), 3U);
    EXPECT_EQ(dialog.details().GetValue(), result_details(kResults[0]));
    dialog.sortBy(ResultsColumn::outcome);
    EXPECT_EQ(column(dialog.table(), 2), (std::vector<std::string>{"路徑", "a.brl", "d.brl", "gone.brl", "c.brl"}));

    // Hidden by the filter: the first row shown is selected, its reason in full.
    wxCheckBox& filter = dialog.unfinishedOnly();
    EXPECT_EQ(filter.GetLabel().utf8_string(), "只顯示未完成的檔案");
    // SetValue sends no event, so the checkbox event is built and delivered by hand. Its int of 1
    // is what IsChecked() would read.
    filter.SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, filter.GetId());
    tick.SetEventObject(&filter);
    tick.SetInt(1);
    filter.HandleWindowEvent(tick);
    // The descending order chosen before the tick still holds, so the missing file precedes the
    // failed one.
    EXPECT_EQ(column(dialog.table(), 2), (std::vector<std::string>{"路徑", "gone.brl", "c.brl"}));
    // a.brl is finished and therefore hidden, so the selection falls to row 0, which is gone.brl,
    // or kResults[1].
    EXPECT_EQ(selected_row(dialog.table()), 0U);
    EXPECT_EQ(dialog.details().GetValue(), result_details(kResults[1]));
}

TEST(ResultsDialog, ClickingAHeadingSortsByItAndAgainTheOtherWay)
{
    ResultsDialog dialog(nullptr, kResults);
    click_heading(dialog.table(), 2);
    EXPECT_EQ(column(dialog.table(), 2), (std::vector<std::string>{"路徑", "a.brl", "c.brl", "d.brl", "gone.brl"}));
    click_heading(dialog.table(), 2);
    EXPECT_EQ(column(dialog.table(), 2), (std::vector<std::string>{"路徑", "gone.brl", "d.brl", "c.brl", "a.brl"}));
    click_heading(dialog.table(), 0);
    // The path column was descending, yet a different heading starts ascending again, with the
    // failed file on top.
    EXPECT_EQ(column(dialog.table(), 2), (std::vector<std::string>{"路徑", "c.brl", "gone.brl", "d.brl", "a.brl"}));
    EXPECT_EQ(dialog.details().GetValue(), result_details(kResults[0])) << "the selected file stays selected";
}

TEST(ResultsDialog, PreviewOffersToCleanWhatItWouldCleanAndUndoNothing)
{
    ResultsDialog dialog(nullptr, kResults, ResultsKind::preview);
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "預覽結果");
    EXPECT_NE(find(dialog, "共 4 個：會整理 2、不需變更 0、檔案不存在 1、無法整理 1、未處理 0"), nullptr);
    EXPECT_EQ(column(dialog.table(), 0)[1], "會整理");
    for (const char* label : {"整理這些檔案", "複製", "儲存記錄…", "關閉"}) {
        EXPECT_NE(find(dialog, label), nullptr) << label;
    }
    for (const char* label : {"只留下未完成的檔案", "還原這批檔案"}) EXPECT_EQ(find(dialog, label), nullptr) << label;
    EXPECT_TRUE(find(dialog, "整理這些檔案")->IsEnabled());
    EXPECT_EQ(answer_to(dialog, "整理這些檔案"), ResultsDialog::kCleanThese);

    // Only a missing and a failed file remain, so there is nothing to clean: the button stays in
    // place but is disabled.
    ResultsDialog nothing(nullptr, {kResults[1], kResults[2]}, ResultsKind::preview);
    ASSERT_NE(find(nothing, "整理這些檔案"), nullptr);
    EXPECT_FALSE(find(nothing, "整理這些檔案")->IsEnabled());
}

TEST(ResultsDialog, UndoIsOfferedOnceOriginalsWereKept)
{
    std::vector<PathResult> results = kResults;
    // One kept original among the four results is enough for the undo button to appear.
    results[0].original = std::make_shared<const std::string>("abc  \n");
    ResultsDialog dialog(nullptr, results);
    ASSERT_NE(find(dialog, "還原這批檔案"), nullptr);
    EXPECT_TRUE(find(dialog, "還原這批檔案")->IsEnabled());
    EXPECT_EQ(answer_to(dialog, "還原這批檔案"), ResultsDialog::kRestore);

    // Once done, the rows say so and nothing is left to put back.
    results[0].restore = RestoreState::restored;
    // The original is still set, so the button is present, but the only file that had one is
    // already restored and the button is disabled.
    ResultsDialog after(nullptr, results);
    EXPECT_EQ(column(after.table(), 0)[1], "已還原");
    ASSERT_NE(find(after, "還原這批檔案"), nullptr);
    EXPECT_FALSE(find(after, "還原這批檔案")->IsEnabled());
}

TEST(ResultsDialog, CopySaysHowManyLinesItPutOnTheClipboard)
{
    ResultsDialog dialog(nullptr, kResults);
    EXPECT_EQ(dialog.status(), wxString());
    press(dialog, "複製");
    wxTextDataObject copied;
    {
        // The locker opens the clipboard and closes it at the end of this block. It can be tested
        // only through operator!, hence the double negative.
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        ASSERT_TRUE(wxTheClipboard->GetData(copied));
    }
    EXPECT_EQ(copied.GetText(), results_as_text(kResults));
    // Four results give six lines: the message counts lines of the copied text, not files.
    EXPECT_EQ(dialog.status().utf8_string(), "已複製 6 行。");
}

// Answers the record's file dialog with Cancel, noting where it would have saved.
class RecordDialogHook : public wxModalDialogHook {
public:
    wxString folder;
    wxString name;
    // Counts file dialogs alone; others pass through Enter without touching it.
    int shown = 0;

protected:
    // wxID_NONE lets a dialog open normally. Another value becomes ShowModal's result without the
    // dialog being shown, so the test neither waits for a user nor writes a file.
    int Enter(wxDialog* dialog) override
    {
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        if (chooser == nullptr) return wxID_NONE;
        ++shown;
        folder = chooser->GetDirectory();
        name = chooser->GetFilename();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

TEST(ResultsDialog, RecordIsOfferedUnderTheRunsTimeInTheFirstListedFilesFolder)
{
    const wxString file = wxFileName(wxFileName::GetCwd(), "a.brl").GetFullPath();
    // 9:30 must come out as "0930" in the offered name, with no colon, which Windows does not
    // allow in file names.
    const wxDateTime ran(18, wxDateTime::Dec, 2026, 9, 30);
    ResultsDialog dialog(nullptr, {{file, file, PathOutcome::unchanged, {}}}, ResultsKind::preview, ran);
    EXPECT_EQ(dialog.ran(), ran);
    RecordDialogHook hook;
    // The hook has to be registered before the press, because the file dialog opens within it.
    hook.Register();
    press(dialog, "儲存記錄…");
    hook.Unregister();
    EXPECT_EQ(hook.shown, 1);
    EXPECT_EQ(hook.name.utf8_string(), "預覽結果 2026-12-18 0930.txt");
    EXPECT_EQ(hook.folder, wxFileName::GetCwd());
}

#ifdef __WXGTK__
std::string accessible_name(GtkWidget* widget)
{
    // The name can be null when none was set, and a std::string must not be built from a null
    // pointer.
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    return name != nullptr ? name : "";
}

TEST(ResultsDialog, TableAndDetailsAreNamedForScreenReaders)
{
    ResultsDialog dialog(nullptr, kResults);
    auto& table = dynamic_cast<wxDataViewCtrl&>(dialog.table());
    // The name is read from the inner tree view, not from the outer widget of the control.
    EXPECT_EQ(accessible_name(table.GtkGetTreeView()), "各檔案的結果（按欄標題排序）：");
    EXPECT_EQ(accessible_name(dialog.details().GetConnectWidget()), "所選檔案的詳細資料：");
}
#endif

}  // namespace
}  // namespace velmora
