/*
 * Drives a real main window through its buttons, list and drop targets, then checks the dialogs it
 * raises and the bytes left on disk. The fixture gives each test a fresh window and temporary
 * folder. Code run inside wxTEST_DIALOG has its modal dialogs intercepted: they are matched in
 * order against the Expect, Inspect and Answer classes, whose OnInvoked checks a dialog and
 * returns the button that ends it. Batch mode works while the event loop runs, so those tests
 * click, pump events with runUntil and may hold a file in Gate to act in the middle of a run. A
 * test that closes the window itself must set frame_ to null before TearDown.
 */
#include "failure_message.h"
#include "fault_hook.h"
#include "main_frame.h"
#include "results/results_dialog.h"
#include "results/results_table.h"
#include "platform/platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/gauge.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gtest_modal_hook.h"
#include "window_controls.h"

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
// Set where the header that declares setrlimit exists; FileSizeLimit and the test that uses it are
// compiled only then.
#define HAS_FILE_SIZE_LIMIT 1
#endif

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef _WIN32
#include "windows_api.h"
#else
#include <cerrno>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include <iostream>
#include <sstream>
#include <string>

// wxWidgets' Windows file dialog reports a choice only from the native
// dialog, which wx/testing.h answers without showing it.
#ifdef __WXMSW__
constexpr bool kDialogChoiceCanBeSet = false;
#else
// A constant and not a macro, so the tests that read it are compiled on each platform and skip at
// run time.
constexpr bool kDialogChoiceCanBeSet = true;
#endif

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A message box with exactly this text, caption and icon, and only an OK button.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(std::string text, std::string caption, long icon)
        : text_(std::move(text)), caption_(std::move(caption)), icon_(icon)
    {
    }
    // For a text known only by its start (a reason the engine words).
    static ExpectMessage startingWith(std::string start, std::string caption, long icon)
    {
        ExpectMessage expectation(std::move(start), std::move(caption), icon);
        // Switches OnInvoked from comparing the whole text to comparing its start. In this mode
        // some text must follow the start, so a message that stops right after the path fails.
        expectation.prefix_ = true;
        return expectation;
    }
    // For a text known by its start and its end (the failure box's last paragraph).
    ExpectMessage endingWith(std::string end) &&
    {
        // Works on a temporary and moves it on, so startingWith(...).endingWith(...) can be
        // written as one argument of wxTEST_DIALOG. A named expectation would have to be moved
        // explicitly first.
        suffix_ = std::move(end);
        return std::move(*this);
    }
    // Does something more while the box shows, as the user could.
    ExpectMessage whileShown(std::function<void()> action) &&
    {
        whileShown_ = std::move(action);
        return std::move(*this);
    }

protected:
    // Runs in place of showing the box, and its result is what the window's code gets as the
    // user's answer. The checks are EXPECT and not ASSERT, so a wrong text is reported and the box
    // is still answered with OK, letting the run go on to its next box.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        const std::string text = dialog->GetMessage().utf8_string();
        if (prefix_) {
            // When the message is shorter than the expected start, substr returns the whole
            // message and does not throw, so the comparison simply fails and prints both texts.
            EXPECT_EQ(text.substr(0, text_.size()), text_);
            EXPECT_GT(text.size(), text_.size()) << "no reason after the path";
        } else {
            EXPECT_EQ(text, text_);
        }
        // Without endingWith the suffix is empty, and every string ends with an empty string, so
        // this check then passes.
        EXPECT_TRUE(text.ends_with(suffix_)) << text;
        EXPECT_EQ(dialog->GetCaption().utf8_string(), caption_) << text;
        const long style = dialog->GetMessageDialogStyle();
        EXPECT_EQ(style & wxICON_MASK, icon_) << text;
        // The button flags are masked together, so extra buttons show up: a box with OK and Cancel
        // gives wxOK | wxCANCEL here, which is not equal to wxOK.
        EXPECT_EQ(style & (wxOK | wxCANCEL | wxYES_NO), wxOK) << text;
        // Called before the answer is returned, so the window's code is still waiting in its call
        // to show the box. That is how a test can close the window in the middle of a batch.
        if (whileShown_) whileShown_();
        return wxID_OK;
    }
    // Names this expectation in the failure report when the box it waits for does not come.
    wxString GetDefaultDescription() const override { return "message box \"" + wxString::FromUTF8(text_) + "\""; }

private:
    std::string text_;
    std::string caption_;
    long icon_;
    bool prefix_ = false;
    std::string suffix_;
    std::function<void()> whileShown_;
};

// Which of these names each of the file dialog's filters lets through.
std::vector<std::string> filtered_names(wxFileDialog& dialog)
{
    std::vector<std::string> shown;
#ifdef __WXGTK__
    // GTK returns a newly allocated list, but the filters in it still belong to the dialog. Only
    // the list itself is freed below; releasing the filters too would break the dialog.
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog.GetHandle()));
    for (GSList* item = filters; item != nullptr; item = item->next) {
        GtkFileFilter* filter = GTK_FILE_FILTER(item->data);
        // Each filter becomes one line of its name, a colon and the names it accepts. A filter
        // called "BRL files (*.brl)" that takes the first three samples gives "BRL files (*.brl):
        // a.brl BOOK.BRL x.Brl", so one comparison covers label, pattern and letter case.
        std::string names = gtk_file_filter_get_name(filter) + std::string(":");
        for (const char* name : {"a.brl", "BOOK.BRL", "x.Brl", "a.txt", "no-extension"}) {
            GtkFileFilterInfo info{};
            // Tells GTK which fields of the structure are filled in.
            info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME);
            info.filename = name;
            info.display_name = name;
            if (gtk_file_filter_filter(filter, &info)) names += std::string(" ") + name;
        }
        shown.push_back(names);
    }
    g_slist_free(filters);
#else
    // Windows matches a pattern whatever the case; the wildcard is all there is to see.
    shown.push_back(dialog.GetWildcard().utf8_string());
#endif
    return shown;
}

// Selects a file in the dialog as a click would.
void select(wxFileDialog& dialog, const wxString& path)
{
#ifdef __WXGTK__
    // wxWidgets hands GTK the name as UTF-8, which a name in another encoding is not.
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog.GetHandle()), to_path(path).c_str());
#else
    dialog.SetPath(path);
#endif
}

// The file dialog with its message, filter and style; answers with the given
// file, or cancels when there is none.
class ExpectBrlFileDialog : public wxExpectModalBase<wxFileDialog, ExpectBrlFileDialog> {
public:
    // An empty choice, the default, stands for pressing Cancel.
    explicit ExpectBrlFileDialog(wxString choice = {}) : choice_(std::move(choice)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), "選擇 BRL 檔案");
#ifdef __WXGTK__
        EXPECT_EQ(filtered_names(*dialog), (std::vector<std::string>{"BRL files (*.brl): a.brl BOOK.BRL x.Brl",
                                                                      "所有檔案 (*.*): a.brl BOOK.BRL x.Brl a.txt "
                                                                      "no-extension"}));
#else
        EXPECT_EQ(filtered_names(*dialog),
                  (std::vector<std::string>{"BRL files (*.brl)|*.brl|所有檔案 (*.*)|*.*"}));
#endif
        const long kinds = wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE |
                           wxFD_CHANGE_DIR | wxFD_PREVIEW | wxFD_SHOW_HIDDEN | wxFD_NO_FOLLOW;
        // Masking with the full set of file dialog flags makes this an exact check: flags outside
        // the set are ignored, while an added wxFD_FILE_MUST_EXIST or wxFD_CHANGE_DIR, for
        // example, fails it.
        EXPECT_EQ(dialog->GetWindowStyle() & kinds, wxFD_OPEN | wxFD_MULTIPLE);
        if (choice_.empty()) return wxID_CANCEL;
        select(*dialog, choice_);
        // GTK selects the file once its folder has loaded.
        wxArrayString paths;
        // Waits up to 200 rounds of 10 ms, about two seconds, and stops as soon as a path is
        // reported. If none comes, OK is returned all the same and the calling test fails on the
        // list's contents.
        for (int round = 0; round < 200 && paths.empty(); ++round) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
            dialog->GetPaths(paths);
        }
        return wxID_OK;
    }

private:
    wxString choice_;
};

// Looks at the file dialog as it is about to show, then cancels it.
class InspectFileDialog : public wxExpectModalBase<wxFileDialog, InspectFileDialog> {
public:
    explicit InspectFileDialog(std::function<void(wxFileDialog&)> inspect) : inspect_(std::move(inspect)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        inspect_(*dialog);
        return wxID_CANCEL;
    }

private:
    std::function<void(wxFileDialog&)> inspect_;
};

// Cleans with the engine, holding each file until the test lets it go.
class Gate {
public:
    // The returned function keeps a pointer to this Gate, so the Gate must outlive every window
    // that was given it. In batch mode it is called away from the test's thread, which goes on
    // pumping events meanwhile; hence the mutex around both counters.
    FileCleaner cleaner()
    {
        return [this](const fs::path& file) {
            std::unique_lock lock(mutex_);
            // Counted before the wait, so entered() == 1 tells a test that the first file is in
            // hand and not yet cleaned.
            ++entered_;
            // Waits on a count and not on the bare notification, so a permit given before the file
            // arrives is not lost. Each file then takes one permit: with open_ at 1, the first
            // file passes and the second waits.
            opened_.wait(lock, [this] { return open_ > 0; });
            --open_;
            // The lock is held until the engine returns, so entered(), letOneThrough() and open()
            // called meanwhile wait for the file to be finished.
            return myDelBrlPgsl(file);
        };
    }
    /// Lets every file through from now on.
    void open()
    {
        const std::lock_guard lock(mutex_);
        // Sets 1048576 permits in place of a separate flag, so the wait and the countdown in
        // cleaner() stay the same for both ways of opening.
        open_ = 1 << 20;
        opened_.notify_all();
    }
    /// Lets one file through.
    void letOneThrough()
    {
        const std::lock_guard lock(mutex_);
        ++open_;
        // Waking all waiters is harmless with a single permit: whoever finds open_ back at 0 goes
        // on waiting.
        opened_.notify_all();
    }
    [[nodiscard]] int entered()
    {
        const std::lock_guard lock(mutex_);
        return entered_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    int open_ = 0;
    int entered_ = 0;
};

// Each test gets its own window, gate and temporary folder, so no list contents or files carry
// over. The frame is a raw pointer because wxWidgets deletes top-level windows itself, after
// Destroy(), during idle processing.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new MainFrame();
        frame_->Show();
    }
    void TearDown() override
    {
        gate_.open();  // a test that failed half-way must not leave a file held
        if (frame_ == nullptr) return;  // closed by the test
        frame_->Destroy();
        wxTheApp->ProcessIdle();  // deletes the destroyed frame
    }

    wxCheckBox& batchMode() const
    {
        // The frame's first child is the panel that holds the controls, and the first check box on
        // it is taken. The result is a reference, so finding none has to throw.
        for (wxWindow* child : frame_->GetChildren().front()->GetChildren()) {
            if (auto* box = dynamic_cast<wxCheckBox*>(child)) return *box;
        }
        throw std::logic_error("the window has no check box");
    }

    // A window whose files are cleaned by the engine, each once gate_ lets it through.
    void useGate() { useCleaner(gate_.cleaner()); }

    // A window whose files are cleaned by `clean` instead of the engine alone.
    void useCleaner(FileCleaner clean)
    {
        // The cleaner can be given only to the constructor, so the window from SetUp is replaced.
        // Call this first in a test: the list's text, the check box state and any pointer or
        // reference into the old window are gone afterwards.
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        frame_ = new MainFrame(std::move(clean));
        frame_->Show();
    }

    // Searches by the label shown at this moment and returns null when no control has it. Tests
    // use that to see the start button renamed: during a run the start label finds nothing and the
    // stop label finds a button.
    wxWindow* control(const char* label) const { return wxWindow::FindWindowByLabel(wxString::FromUTF8(label), frame_); }

    wxTextCtrl& list() const { return testing::file_list_of(*frame_); }

    void click(const char* label) const { testing::click_button(*frame_, label); }

    void setList(const fs::path& dir, std::initializer_list<std::string> lines) const
    {
        // Every line gets a newline, the last one too, and $DIR is replaced once the whole text is
        // joined. So {"$DIR/a.brl", ""} becomes the folder's path with /a.brl, a newline and one
        // blank line.
        wxString text;
        for (const std::string& line : lines) text += wxString::FromUTF8(line.empty() ? "" : line) + "\n";
        text.Replace("$DIR", wxString::FromUTF8(dir.string()));
        list().SetValue(text);
    }

    // A member and not a local of useGate(), because the window's cleaner points to it. TearDown
    // opens it before the frame is destroyed, so no file is still waiting on it by then.
    Gate gate_;  // for a window made by useGate()
    // Null means that the test has already seen the window deleted; TearDown then leaves it alone,
    // where destroying it again would use freed memory.
    MainFrame* frame_ = nullptr;
    testing::TempDir dir_;
};

constexpr const char* kStart = "送出開始處理";
constexpr const char* kChoose = "選擇檔案";
constexpr const char* kBatchMode = "整批處理，最後列出結果";
constexpr const char* kStop = "停止";
constexpr const char* kPreview = "預覽變更";
constexpr const char* kLastResults = "上次處理結果…";
// What a page line's "p4#" is replaced with. The number is kept and follows directly, so "p4#1" is
// expected as this text and then 1.
const std::string kSeparator = " -----------------------------------#";

TEST_F(MainFrameTest, LayoutHasTheFourItemsAndTheBatchModeBox)
{
    EXPECT_EQ(frame_->GetTitle(), "Velmora");
    EXPECT_EQ(frame_->GetSize(), frame_->FromDIP(wxSize(700, 450)));
    wxSizer* vbox = frame_->GetChildren().front()->GetSizer();
    ASSERT_NE(vbox, nullptr);
    // The check box under the list; this program's rules above the start
    // and preview buttons; the gauge and its line show only while a
    // batch-mode run goes on.
    ASSERT_EQ(vbox->GetItemCount(), 8U);

    // What is expected of each sizer item, in order from the top. Entries 3 and 5 hold button rows
    // and not windows, so their label and shown values are not compared; the rows are checked
    // separately.
    struct Item {
        std::string label;
        int proportion;
        int flags;
        bool shown;
    };
    const Item items[] = {{"輸入或貼上檔案路徑（一行一個）：", 0, wxALL, true},
                          {"", 1, wxEXPAND | wxALL, true},
                          {kBatchMode, 0, wxALL, true},
                          {"", 0, 0, true},  // the row of the two choosing buttons, below
                          {"本程式（velmora-a）的替換規則：「p#.」改為「p4#」、「{,' 」改為「{,'」", 0,
                           wxLEFT | wxRIGHT | wxTOP, true},
                          {"", 0, 0, true},  // the row of the run buttons, below
                          {"", 0, wxEXPAND | wxALL, false},
                          {"", 0, wxEXPAND | wxALL, false}};
    for (std::size_t i = 0; i < 8; ++i) {
        const wxSizerItem* item = vbox->GetItem(i);
        if (i == 3) {
            ASSERT_TRUE(item->IsSizer());
            EXPECT_EQ(item->GetProportion(), 0);
            EXPECT_EQ(item->GetFlag(), 0);
            wxSizer* row = item->GetSizer();
            ASSERT_EQ(row->GetItemCount(), 2U);
            for (std::size_t k = 0; k < 2; ++k) {
                const wxWindow* button = row->GetItem(k)->GetWindow();
                ASSERT_NE(dynamic_cast<const wxButton*>(button), nullptr) << k;
                EXPECT_EQ(button->GetLabel().utf8_string(), k == 0 ? kChoose : "選擇資料夾");
                EXPECT_EQ(row->GetItem(k)->GetFlag(), wxALL);
                EXPECT_EQ(row->GetItem(k)->GetBorder(), 5);
            }
            continue;
        }
        EXPECT_EQ(item->GetProportion(), items[i].proportion) << i;
        EXPECT_EQ(item->GetFlag(), items[i].flags) << i;
        // Item 5, the row of run buttons, leaves here once its proportion and flags are checked,
        // since it has no window to ask for a label. Its buttons are looked at after the loop.
        if (!item->IsWindow()) continue;
        EXPECT_EQ(item->GetWindow()->GetLabel().utf8_string(), items[i].label) << i;
        EXPECT_EQ(item->GetBorder(), 5) << i;
        EXPECT_EQ(item->GetWindow()->IsShown(), items[i].shown) << i;
    }
    // The index is spelled as std::size_t because a plain 0 is also a null pointer, which would
    // make the call ambiguous between GetItem's overloads for a window, a sizer and an index.
    EXPECT_NE(dynamic_cast<wxStaticText*>(vbox->GetItem(std::size_t{0})->GetWindow()), nullptr);
    EXPECT_EQ(vbox->GetItem(1)->GetWindow(), &list());
    EXPECT_EQ(vbox->GetItem(2)->GetWindow(), &batchMode());
    EXPECT_NE(dynamic_cast<wxStaticText*>(vbox->GetItem(4)->GetWindow()), nullptr);
    // Start, preview, and the last results, which show only after a batch-mode run.
    wxSizer* runRow = vbox->GetItem(5)->GetSizer();
    ASSERT_NE(runRow, nullptr);
    ASSERT_EQ(runRow->GetItemCount(), 3U);
    const char* const runLabels[] = {kStart, kPreview, kLastResults};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* button = dynamic_cast<wxButton*>(runRow->GetItem(i)->GetWindow());
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->GetLabel().utf8_string(), runLabels[i]);
        EXPECT_EQ(button->IsShown(), i != 2) << i;
    }
    EXPECT_NE(dynamic_cast<wxGauge*>(vbox->GetItem(6)->GetWindow()), nullptr);
    EXPECT_NE(dynamic_cast<wxStaticText*>(vbox->GetItem(7)->GetWindow()), nullptr);

    EXPECT_FALSE(batchMode().IsChecked()) << "nothing is remembered between runs";
    EXPECT_TRUE(list().IsMultiLine());
    EXPECT_TRUE(list().IsEditable());
    EXPECT_TRUE(list().IsEmpty());
    EXPECT_FALSE(list().HasFlag(wxHSCROLL));
    // FromDIP scales the 200 for the display's density, as is done for the frame's size above, so
    // the check holds on screens of any scaling.
    EXPECT_EQ(list().GetMinSize().y, frame_->FromDIP(200));
}

TEST_F(MainFrameTest, EmptyListSaysNoInput)
{
    // Lines of nothing but blanks count as no input. The start button must answer with the same
    // single box whether or not batch mode is ticked, and no results dialog may follow.
    list().SetValue(" \n\t\n");
    const ExpectMessage noInput("沒有輸入檔案！\n\n請在上面的框中輸入或貼上檔案路徑，或按「選擇檔案」。", "錯誤", wxICON_ERROR);
    wxTEST_DIALOG(click(kStart), noInput);
    batchMode().SetValue(true);
    wxTEST_DIALOG(click(kStart), noInput);
}

TEST_F(MainFrameTest, BatchCleansReportsAndEnds)
{
    const fs::path file = dir_.path() / u8"書 one.brl";
    // Gives every kind of change once: the blanks after abc go (1 line), the two empty lines go
    // (2), p4#1 becomes a separator (1), and the two lines that are left get CR LF (2). These are
    // the counts in the first box.
    testing::write_bytes(file, "abc  \n\n\np4#1\n");
    fs::create_directory(dir_ / "folder.brl");
    const std::string path = file.string();
    const std::string folder = (dir_ / "folder.brl").string();
    const std::string gone = (dir_ / "gone.brl").string();
    // Four entries come from these five lines, as the empty one is skipped. The blanks around the
    // first path are trimmed, and its repeat at the end is processed again and found unchanged.
    // The folder counts as a missing file although its name ends in .brl, which gives 1 cleaned, 1
    // unchanged and 2 missing.
    setList(dir_.path(), {"  " + path + " ", "", gone, folder, path});
    const wxString before = list().GetValue();

    wxTEST_DIALOG(click(kStart),
                  ExpectMessage("已處理完成：\n\n" + path +
                                    "\n\n變更：去除行尾空白 1 行、刪除空行 2 行、頁碼行改為分隔線 1 行、換行改為 CR LF 2 行",
                                "完成", wxICON_INFORMATION),
                  ExpectMessage("檔案不存在：\n" + gone, "錯誤", wxICON_ERROR),
                  ExpectMessage("檔案不存在：\n" + folder, "錯誤", wxICON_ERROR),
                  ExpectMessage("已處理完成：\n\n" + path + "\n\n內容原本就已整理好，檔案未變更。", "完成",
                                wxICON_INFORMATION),
                  ExpectMessage("全部檔案處理完成！\n共 4 個：已整理 1、不需變更 1、檔案不存在 2、失敗 0、未處理 0",
                                "完成", wxICON_INFORMATION));

    EXPECT_EQ(testing::read_bytes(file), "abc\r\n" + kSeparator + "1\r\n");
    EXPECT_EQ(list().GetValue(), before);
}

#ifdef HAS_FILE_SIZE_LIMIT
// A limit on file size makes the rewrite fail part-way, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write returns an error, which is the failure wanted here.
        ignore_file_size_signal();
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    // A copy would put the old limit back when it is destroyed, while the other object is still
    // meant to be holding it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
};

TEST_F(MainFrameTest, FailingFileEndsTheBatchWithTheFailureBox)
{
    const fs::path first = dir_ / "first.brl";
    const fs::path failing = dir_ / "grows.brl";
    const fs::path after = dir_ / "after.brl";
    std::string pages;
    for (int page = 0; page < 100; ++page) pages += "p4#" + std::to_string(page) + "\n";
    testing::write_bytes(first, "a\n");
    testing::write_bytes(failing, pages);  // about 600 bytes that grow to about 4000
    testing::write_bytes(after, "a\n");
    setList(dir_.path(), {first.string(), failing.string(), after.string()});

    std::ostringstream captured;
    // Collects what is written to std::cerr during the run. The old buffer is put back before the
    // checks, because captured is destroyed at the end of the test and std::cerr must not be left
    // pointing to it.
    std::streambuf* const cerr = std::cerr.rdbuf(captured.rdbuf());
    {
        // 2048 bytes lie between the file's size before and after cleaning: the original text and
        // a copy of it fit, the grown text does not. The inner block restores the limit before the
        // same list is run a second time.
        const FileSizeLimit limit(2048);
        wxTEST_DIALOG(click(kStart),
                      ExpectMessage("已處理完成：\n\n" + first.string() + "\n\n變更：換行改為 CR LF 1 行", "完成",
                                    wxICON_INFORMATION),
                      ExpectMessage::startingWith("處理失敗：\n\n" + failing.string() + "\n\n", "錯誤", wxICON_ERROR)
                          .endingWith("\n\n清單中其後的 1 個路徑未處理。"));
    }
    std::cerr.rdbuf(cerr);

    EXPECT_NE(captured.str().find(failing.string()), std::string::npos) << captured.str();
    // The first and the last place where the path occurs are the same, so it occurs exactly once.
    EXPECT_EQ(captured.str().find(failing.string()), captured.str().rfind(failing.string()))
        << "the path is named once: " << captured.str();
    EXPECT_EQ(testing::read_bytes(first), "a\r\n");
    // A failed rewrite must leave the file's original bytes. The batch also stops there: after.brl
    // is untouched, and no closing box with totals is expected in this mode.
    EXPECT_EQ(testing::read_bytes(failing), pages);
    EXPECT_EQ(testing::read_bytes(after), "a\n");

    // The window stays usable: the same list runs again once the limit is gone.
    wxTEST_DIALOG(click(kStart),
                  ExpectMessage("已處理完成：\n\n" + first.string() + "\n\n內容原本就已整理好，檔案未變更。", "完成",
                                wxICON_INFORMATION),
                  ExpectMessage("已處理完成：\n\n" + failing.string() +
                                    "\n\n變更：頁碼行改為分隔線 100 行、換行改為 CR LF 100 行",
                                "完成", wxICON_INFORMATION),
                  ExpectMessage("已處理完成：\n\n" + after.string() + "\n\n變更：換行改為 CR LF 1 行", "完成",
                                wxICON_INFORMATION),
                  ExpectMessage("全部檔案處理完成！\n共 3 個：已整理 2、不需變更 1、檔案不存在 0、失敗 0、未處理 0", "完成",
                                wxICON_INFORMATION));
}
#endif  // POSIX file-size limit

TEST_F(MainFrameTest, CancelledChoiceLeavesTheListAlone)
{
    // Merging would drop the blank line and the repeated entry, so finding the text exactly as it
    // was shows that cancelling skips the merge altogether.
    list().SetValue("b\n\n b \nb");
    wxTEST_DIALOG(click(kChoose), ExpectBrlFileDialog());
    EXPECT_EQ(list().GetValue(), "b\n\n b \nb");
}

TEST_F(MainFrameTest, ChosenFileIsMergedIntoTheList)
{
    if (!kDialogChoiceCanBeSet) {
        GTEST_SKIP() << "wxWidgets' Windows file dialog takes a choice only from the dialog shown; "
                        "window_end_to_end_tests chooses a file in it";
    }
    const fs::path chosen = dir_.path() / u8"選 擇.brl";
    testing::write_bytes(chosen, "a\n");
    // The merge drops the blank line and the second " typed ", keeps the first one with its
    // blanks, and puts the chosen path at the end without a newline after it.
    list().SetValue(" typed \n\n typed ");
    wxTEST_DIALOG(click(kChoose), ExpectBrlFileDialog(wxString::FromUTF8(chosen.string())));
    EXPECT_EQ(list().GetValue().utf8_string(), " typed \n" + chosen.string());
}

TEST_F(MainFrameTest, DroppedFilesAreMergedLikeChosenOnes)
{
    // The list is tidied even for what was there before: the blank line and the repeat go. From
    // the drop, b.brl is new and is added, while a.brl is already listed and is not added again.
    list().SetValue("/d/a.brl\n\n/d/a.brl");
    auto* target = dynamic_cast<wxFileDropTarget*>(list().GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString dropped;
    dropped.push_back("/d/b.brl");
    dropped.push_back("/d/a.brl");
    EXPECT_TRUE(target->OnDropFiles(0, 0, dropped));
    EXPECT_EQ(list().GetValue(), "/d/a.brl\n/d/b.brl");
}

// The whole window takes drops: the panel and every control on it add to
// the list, and a folder adds the BRL files in it.
TEST_F(MainFrameTest, FolderDroppedAnywhereOnTheWindowAddsItsBrlFiles)
{
    fs::create_directories(dir_ / "book" / "vol2");
    testing::write_bytes(dir_ / "book" / "vol2" / "b.brl", "a\n");
    testing::write_bytes(dir_ / "book" / "a.BRL", "a\n");
    testing::write_bytes(dir_ / "book" / "notes.txt", "a\n");
    const wxString a = path_entry(dir_ / "book" / "a.BRL");
    const wxString b = path_entry(dir_ / "book" / "vol2" / "b.brl");
    wxArrayString folder;
    folder.push_back(path_entry(dir_ / "book"));

    wxWindow* const panel = frame_->GetChildren().front();
    std::vector<wxWindow*> places{panel};
    for (wxWindow* child : panel->GetChildren()) places.push_back(child);
    // Guards the loop below against passing with too few places to try, should the controls no
    // longer be direct children of the panel.
    ASSERT_GE(places.size(), 5U);
    for (wxWindow* place : places) {
        // The list is reset for every place. Otherwise the paths from the previous drop would
        // already be there, and a target that adds nothing would still pass.
        list().SetValue("typed");
        auto* target = dynamic_cast<wxFileDropTarget*>(place->GetDropTarget());
        ASSERT_NE(target, nullptr) << place->GetClassInfo()->GetClassName();
        EXPECT_TRUE(target->OnDropFiles(0, 0, folder));
        // The folder is searched with its subfolders: vol2/b.brl is expected ahead of a.BRL. The
        // upper-case ending counts as a BRL file and notes.txt is left out.
        EXPECT_EQ(list().GetValue(), "typed\n" + b + "\n" + a) << place->GetClassInfo()->GetClassName();
    }
}

TEST_F(MainFrameTest, FolderWithoutBrlFilesAddsNothingAndSaysSo)
{
    fs::create_directory(dir_ / "empty");
    testing::write_bytes(dir_ / "empty" / "notes.txt", "a\n");
    list().SetValue("typed\n\ntyped");
    wxArrayString folder;
    folder.push_back(path_entry(dir_ / "empty"));
    auto* target = dynamic_cast<wxFileDropTarget*>(list().GetDropTarget());
    ASSERT_NE(target, nullptr);

    // The box comes once the drop has returned, not while the file manager waits on it.
    bool returned = false;
    // The drop handler only queues the box. The flag is set once the handler has returned, and
    // ProcessPendingEvents then brings the box up, where whileShown reads the flag. A box raised
    // inside the handler would find it still false.
    wxTEST_DIALOG(
        {
            EXPECT_TRUE(target->OnDropFiles(0, 0, folder));
            returned = true;
            wxTheApp->ProcessPendingEvents();
        },
        ExpectMessage("資料夾「" + (dir_ / "empty").string() + "」裡沒有 BRL 檔案。", "提示", wxICON_INFORMATION)
            .whileShown([&returned] { EXPECT_TRUE(returned); }));
    // Blank and repeated lines stay, so a drop that finds nothing does not tidy the list either.
    EXPECT_EQ(list().GetValue(), "typed\n\ntyped");
}

// A drop takes names, never the files: whatever the source suggests (keys
// held, or its own first choice), it is told "copy", and the drop is
// refused while the list may not change.
TEST_F(MainFrameTest, EveryDropIsAnsweredCopy)
{
    auto* target = dynamic_cast<wxDropTarget*>(list().GetDropTarget());
    ASSERT_NE(target, nullptr);
    for (const wxDragResult suggested : {wxDragCopy, wxDragMove, wxDragLink, wxDragNone}) {
        EXPECT_EQ(target->OnEnter(1, 1, suggested), wxDragCopy) << suggested;
        EXPECT_EQ(target->OnDragOver(1, 1, suggested), wxDragCopy) << suggested;
    }
    EXPECT_TRUE(target->OnDrop(1, 1));
    // Batch mode disables the list while it runs, and this puts the list in the same state. The
    // answer while dragging stays "copy"; the refusal comes only from OnDrop.
    list().Disable();
    EXPECT_EQ(target->OnDragOver(1, 1, wxDragMove), wxDragCopy);
    EXPECT_FALSE(target->OnDrop(1, 1));
}

TEST_F(MainFrameTest, CleanedFileWhoseCopyStaysIsDoneAndTheBatchGoesOn)
{
    const fs::path first = dir_ / "first.brl";
    const fs::path after = dir_ / "after.brl";
    testing::write_bytes(first, "a  \n");
    testing::write_bytes(after, "b  \n");
    setList(dir_.path(), {first.string(), after.string()});
    // Another program holds each copy, so that it cannot be removed once its
    // file is written (cut to its new length).
#ifdef _WIN32
    const Fault held{Fault::Kind::error, ERROR_SHARING_VIOLATION};
#else
    const Fault held{Fault::Kind::error, EBUSY};
#endif
    {
        bool written = false;
        // Called for file operations; returning an empty Fault lets the operation go ahead. For
        // each file, set_length arms the hook, and the next remove fails and disarms it. Removals
        // before the write are therefore not disturbed, and the second file goes through the same
        // steps as the first.
        const testing::ScopedFaultHook hook([&](FileCall call) {
            written = written || call == FileCall::set_length;
            if (!written || call != FileCall::remove) return Fault{};
            written = false;
            return held;
        });
        const std::string copy = (dir_ / "first.original.brl").string();
        // The text is matched by its start, since what follows the colon is the reason for the
        // failed removal. Both files still count as cleaned and none as failed.
        wxTEST_DIALOG(click(kStart),
                      ExpectMessage::startingWith("已處理完成：\n\n" + first.string() + "\n\n檔案「" + first.string() +
                                                      "」已整理並存檔，但寫入前先另存的原本內容「" + copy + "」無法刪除：",
                                                  "完成", wxICON_INFORMATION),
                      ExpectMessage::startingWith("已處理完成：\n\n" + after.string() + "\n\n", "完成",
                                                  wxICON_INFORMATION),
                      ExpectMessage("全部檔案處理完成！\n共 2 個：已整理 2、不需變更 0、檔案不存在 0、失敗 0、未處理 0",
                                    "完成", wxICON_INFORMATION));
    }
    EXPECT_EQ(testing::read_bytes(first), "a\r\n");
    EXPECT_EQ(testing::read_bytes(after), "b\r\n");
    // The copies that could not be removed hold the bytes from before cleaning, so the original
    // text is still on disk beside the result.
    EXPECT_EQ(testing::read_bytes(dir_ / "first.original.brl"), "a  \n");
    EXPECT_EQ(testing::read_bytes(dir_ / "after.original.brl"), "b  \n");
}

TEST_F(MainFrameTest, ClosingDuringABatchEndsItAfterTheFileInHand)
{
    const fs::path first = dir_ / "first.brl";
    const fs::path after = dir_ / "after.brl";
    testing::write_bytes(first, "a  \n");
    testing::write_bytes(after, "b  \n");
    setList(dir_.path(), {first.string(), after.string()});
    MainFrame* const frame = frame_;

    // Close() returns false because the batch is still running: the window refuses for now and
    // remembers the request. After this box the batch ends with after.brl untouched and no box
    // with totals, and the frame is destroyed.
    wxTEST_DIALOG(click(kStart), ExpectMessage("已處理完成：\n\n" + first.string() +
                                                   "\n\n變更：去除行尾空白 1 行、換行改為 CR LF 1 行",
                                               "完成", wxICON_INFORMATION)
                                     .whileShown([frame] { EXPECT_FALSE(frame->Close()); }));

    EXPECT_EQ(testing::read_bytes(first), "a\r\n");
    EXPECT_EQ(testing::read_bytes(after), "b  \n");
    wxTheApp->ProcessIdle();  // deletes the destroyed frame
    // Find compares pointer values only, so the local copy of the pointer may still be used here
    // after the frame it pointed to is gone.
    EXPECT_EQ(wxTopLevelWindows.Find(frame), nullptr) << "the window stayed";
    frame_ = nullptr;
}

TEST_F(MainFrameTest, ClosingWithoutABatchClosesAtOnce)
{
    MainFrame* const frame = frame_;
    // With no batch running the close is accepted immediately and returns true. The frame itself
    // is deleted in the idle processing that follows.
    EXPECT_TRUE(frame->Close());
    wxTheApp->ProcessIdle();
    EXPECT_EQ(wxTopLevelWindows.Find(frame), nullptr);
    frame_ = nullptr;
}

// A dialog that is not to show at all.
class NoDialog : public wxExpectModalBase<wxDialog, NoDialog> {
protected:
    int OnInvoked(wxDialog* dialog) const override
    {
        ADD_FAILURE() << "a dialog showed: " << dialog->GetTitle().utf8_string();
        return wxID_CANCEL;
    }
};

// Runs the event loop until `done`, as the window would between clicks.
bool runUntil(const std::function<bool()>& done)
{
    // A batch that never ends fails the calling test after 20 seconds and does not hang the whole
    // run. The condition is tested before anything else, so a call whose condition already holds
    // returns true at once without handling events.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Handles events queued by other threads and then those of the toolkit. Dialogs that a
        // batch raises when it ends come up from within these calls, so their expectations are
        // answered while runUntil is still waiting.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// The results dialog with its title, counts, headings, rows and buttons; answers `answer`.
class ExpectResults : public wxExpectModalBase<ResultsDialog, ExpectResults> {
public:
    // The rows are pairs of outcome and path in list order. The middle column is checked only for
    // its heading, so a test need not spell out the changes. The answer is the dialog's result and
    // decides what the window does next.
    ExpectResults(std::string counts, std::vector<std::pair<std::string, std::string>> rows, int answer = wxID_CLOSE)
        : counts_(std::move(counts)), rows_(std::move(rows)), answer_(answer)
    {
    }

protected:
    int OnInvoked(ResultsDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle().utf8_string(), "處理結果");
        EXPECT_NE(wxWindow::FindWindowByLabel(wxString::FromUTF8(counts_), dialog), nullptr) << counts_;
        for (const char* label : {"複製", "儲存記錄…", "只留下未完成的檔案", "關閉"}) {
            EXPECT_NE(wxWindow::FindWindowByLabel(wxString::FromUTF8(label), dialog), nullptr) << label;
        }
        const std::vector<std::vector<wxString>> cells = results_table_cells(dialog->table());
        std::vector<std::pair<std::string, std::string>> rows;
        for (const std::vector<wxString>& row : cells) {
            EXPECT_EQ(row.size(), 3U);
            // Guarded because a failed EXPECT does not stop the function, and reading row[2] from
            // a shorter row would go out of bounds.
            if (row.size() == 3) rows.emplace_back(row[0].utf8_string(), row[2].utf8_string());
        }
        EXPECT_FALSE(rows.empty()) << "no column headings";
        // Without any row, front() on the empty vector would be undefined, so the dialog is
        // answered straight away after the failure has been recorded.
        if (rows.empty()) return answer_;
        EXPECT_EQ(cells.front()[1].utf8_string(), "變更");
        EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"結果", "路徑"}));
        rows.erase(rows.begin());
        EXPECT_EQ(rows, rows_);
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "the results dialog"; }

private:
    std::string counts_;
    std::vector<std::pair<std::string, std::string>> rows_;
    int answer_;
};

TEST_F(MainFrameTest, BatchModeShowsNoBoxAndListsEveryOutcome)
{
    const fs::path dirty = dir_.path() / u8"書 one.brl";
    const fs::path clean = dir_ / "clean.brl";
    testing::write_bytes(dirty, "abc  \n\n\np4#1\n");
    testing::write_bytes(clean, "a\r\n");
    // The length is given because the text holds a zero byte; built from the pointer alone, the
    // string would end after the "a".
    testing::write_bytes(dir_ / "binary.brl", std::string("a\0b\n", 4));
    fs::create_directory(dir_ / "folder.brl");
    // Five entries, as the blank line is not counted. The file that fails comes before the folder,
    // and the folder still gets its own outcome: batch mode goes on after a failure, where the
    // mode with boxes stops.
    setList(dir_.path(), {" $DIR/書 one.brl ", "$DIR/gone.brl", "", "$DIR/clean.brl", "$DIR/binary.brl",
                          "$DIR/folder.brl"});
    const wxString before = list().GetValue();
    batchMode().SetValue(true);

    const std::string d = dir_.path().string();
    // Just one dialog is expected for the whole run, so a message box for a single file would be
    // taken for the results dialog and fail the test.
    wxTEST_DIALOG(
        {
            click(kStart);
            EXPECT_TRUE(runUntil([&] { return !frame_->batchRunning(); }));
        },
        ExpectResults("共 5 個：已整理 1、不需變更 1、檔案不存在 2、失敗 1、未處理 0",
                      {{"已整理", d + "/書 one.brl"},
                       {"檔案不存在", d + "/gone.brl"},
                       {"不需變更", d + "/clean.brl"},
                       // The reason is said of "this file"; the table names the file beside it.
                       {"失敗：" + testing::batch_reason_of(to_path(wxString::FromUTF8(d + "/binary.brl"))),
                        d + "/binary.brl"},
                       {"檔案不存在", d + "/folder.brl"}}));

    EXPECT_EQ(testing::read_bytes(dirty), "abc\r\n" + kSeparator + "1\r\n");
    EXPECT_EQ(testing::read_bytes(clean), "a\r\n");
    EXPECT_EQ(list().GetValue(), before);
    EXPECT_TRUE(list().IsEnabled());
    EXPECT_TRUE(batchMode().IsEnabled());
    EXPECT_TRUE(control(kChoose)->IsEnabled());
    EXPECT_NE(control(kStart), nullptr) << "the start button reads 送出開始處理 again";
}

TEST_F(MainFrameTest, StopEndsTheBatchAfterTheFileInHandAndTheListKeepsWhatIsLeft)
{
    Gate& gate = gate_;
    useGate();
    for (const char* name : {"a.brl", "b.brl", "c.brl"}) testing::write_bytes(dir_ / name, "x  \n");
    setList(dir_.path(), {"$DIR/a.brl", "$DIR/gone.brl", "$DIR/b.brl", "$DIR/c.brl"});
    batchMode().SetValue(true);
    const std::string d = dir_.path().string();

    // The order matters: a.brl is held while the progress line and disabled controls are checked,
    // Stop is clicked, and only then is the file let through. Released earlier, the run could move
    // on to gone.brl before the click, and the counts would depend on timing.
    wxTEST_DIALOG(
        {
            click(kStart);
            ASSERT_TRUE(runUntil([&] { return gate.entered() == 1; }));
            // While the file is in hand the window answers: progress shows, the list cannot change.
            const std::string progress = "第 1／4 個：" + d + "/a.brl";
            wxWindow* const line = frame_->GetChildren().front()->GetSizer()->GetItem(7)->GetWindow();
            ASSERT_TRUE(runUntil([&] { return line->GetLabel().utf8_string() == progress; }))
                << line->GetLabel().utf8_string();
            EXPECT_FALSE(list().IsEnabled());
            EXPECT_FALSE(batchMode().IsEnabled());
            EXPECT_FALSE(control(kChoose)->IsEnabled());
            EXPECT_EQ(control(kStart), nullptr);
            click(kStop);
            EXPECT_FALSE(control(kStop)->IsEnabled());
            gate.letOneThrough();
            EXPECT_TRUE(runUntil([&] { return !frame_->batchRunning(); }));
        },
        ExpectResults("共 4 個：已整理 1、不需變更 0、檔案不存在 0、失敗 0、未處理 3",
                      {{"已整理", d + "/a.brl"}, {"未處理", d + "/gone.brl"}, {"未處理", d + "/b.brl"},
                       {"未處理", d + "/c.brl"}},
                      ResultsDialog::kKeepUnfinished));

    // Only a.brl reached the cleaner. gone.brl is listed as not processed and not as missing,
    // because after a stop the remaining paths are not looked at.
    EXPECT_EQ(gate.entered(), 1);
    EXPECT_EQ(testing::read_bytes(dir_ / "a.brl"), "x\r\n");
    EXPECT_EQ(testing::read_bytes(dir_ / "b.brl"), "x  \n");
    // Answering kKeepUnfinished takes the finished a.brl out of the list and leaves the other
    // three in their order, with no newline at the end.
    EXPECT_EQ(list().GetValue().utf8_string(), d + "/gone.brl\n" + d + "/b.brl\n" + d + "/c.brl");
    EXPECT_TRUE(list().IsEnabled());
}

TEST_F(MainFrameTest, ClosingDuringBatchModeShowsWhatWasDoneThenCloses)
{
    Gate& gate = gate_;
    useGate();
    testing::write_bytes(dir_ / "a.brl", "x  \n");
    testing::write_bytes(dir_ / "b.brl", "x  \n");
    setList(dir_.path(), {"$DIR/a.brl", "$DIR/b.brl"});
    batchMode().SetValue(true);
    // A local copy that is compared with the list of top-level windows until the frame has left
    // it; it is not used to reach the frame after that.
    MainFrame* const frame = frame_;
    const std::string d = dir_.path().string();

    // The file in hand is finished, what was done is shown, and the window
    // goes once that is closed.
    wxTEST_DIALOG(
        {
            click(kStart);
            ASSERT_TRUE(runUntil([&] { return gate.entered() == 1; }));
            EXPECT_FALSE(frame->Close());
            EXPECT_NE(wxTopLevelWindows.Find(frame), nullptr);
            gate.letOneThrough();
            EXPECT_TRUE(runUntil([&] {
                // Done inside the condition, because the frame is deleted only in idle processing,
                // and only after the results dialog has been answered. Waiting for batchRunning()
                // to turn false would mean calling a frame that may already be gone.
                wxTheApp->ProcessIdle();  // deletes the destroyed frame
                return wxTopLevelWindows.Find(frame) == nullptr;
            }));
        },
        ExpectResults("共 2 個：已整理 1、不需變更 0、檔案不存在 0、失敗 0、未處理 1",
                      {{"已整理", d + "/a.brl"}, {"未處理", d + "/b.brl"}}));
    // Cleared before the file checks, so TearDown does not touch the deleted frame whatever they
    // find.
    frame_ = nullptr;
    EXPECT_EQ(testing::read_bytes(dir_ / "a.brl"), "x\r\n");
    EXPECT_EQ(testing::read_bytes(dir_ / "b.brl"), "x  \n");
}

// Answers a results dialog with `answer`, having let `inspect` look at it.
class AnswerResults : public wxExpectModalBase<ResultsDialog, AnswerResults> {
public:
    // Looser than ExpectResults: it checks only the title and leaves the rest to inspect, which
    // may be left out. inspect may also act, for example change a file between the end of a run
    // and the answer.
    AnswerResults(std::string title, int answer, std::function<void(ResultsDialog&)> inspect = {})
        : title_(std::move(title)), answer_(answer), inspect_(std::move(inspect))
    {
    }

protected:
    int OnInvoked(ResultsDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle().utf8_string(), title_);
        if (inspect_) inspect_(*dialog);
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "the results dialog " + wxString::FromUTF8(title_); }

private:
    std::string title_;
    int answer_;
    std::function<void(ResultsDialog&)> inspect_;
};

std::size_t entries_in(const fs::path& folder)
{
    // Counts direct entries only, folders included, without going into them. Compared with the
    // number of files a test made, it shows whether a copy was left beside them.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The outcome of each row, in list order.
std::vector<PathOutcome> outcomes_of(const ResultsDialog& dialog)
{
    std::vector<PathOutcome> outcomes;
    for (const PathResult& result : dialog.results()) outcomes.push_back(result.outcome);
    return outcomes;
}

TEST_F(MainFrameTest, PreviewWritesNothingThenCleansWhatItWouldChange)
{
    testing::write_bytes(dir_ / "dirty.brl", "abc  \n");
    testing::write_bytes(dir_ / "clean.brl", "a\r\n");
    setList(dir_.path(), {"$DIR/dirty.brl", "$DIR/gone.brl", "$DIR/clean.brl"});
    // Kept so that a rewrite with the very same bytes would be noticed too, which comparing the
    // contents alone cannot show.
    const auto written = fs::last_write_time(dir_ / "dirty.brl");

    wxTEST_DIALOG(
        {
            click(kPreview);
            EXPECT_TRUE(runUntil([&] { return !frame_->batchRunning(); }));
            // 整理這些檔案 runs batch mode over the files the preview would change.
            EXPECT_TRUE(runUntil([&] { return !frame_->batchRunning(); }));
        },
        AnswerResults("預覽結果", ResultsDialog::kCleanThese,
                      [&](ResultsDialog& dialog) {
                          // In a preview, cleaned means that the file would be changed; the checks
                          // below show that it has not been.
                          EXPECT_EQ(outcomes_of(dialog), (std::vector<PathOutcome>{PathOutcome::cleaned,
                                                                                   PathOutcome::missing,
                                                                                   PathOutcome::unchanged}));
                          EXPECT_TRUE(dialog.results()[0].changes.any());
                          EXPECT_EQ(testing::read_bytes(dir_ / "dirty.brl"), "abc  \n") << "a preview writes nothing";
                          EXPECT_EQ(fs::last_write_time(dir_ / "dirty.brl"), written);
                          EXPECT_EQ(entries_in(dir_.path()), 2U) << "no copy is made";
                      }),
        AnswerResults("處理結果", wxID_CLOSE, [&](ResultsDialog& dialog) {
            // Only dirty.brl is passed on to the batch. The missing and the unchanged file of the
            // preview are left out, so there is one result and not three. The size is asserted
            // before the element is read.
            ASSERT_EQ(dialog.results().size(), 1U);
            EXPECT_EQ(dialog.results()[0].outcome, PathOutcome::cleaned);
        }));
    EXPECT_EQ(testing::read_bytes(dir_ / "dirty.brl"), "abc\r\n");
}

TEST_F(MainFrameTest, UndoGivesBackWhatTheBatchWroteUnlessChangedSince)
{
    testing::write_bytes(dir_ / "a.brl", "abc  \n\n\np4#1\n");
    testing::write_bytes(dir_ / "b.brl", "x  \n");
    setList(dir_.path(), {"$DIR/a.brl", "$DIR/b.brl"});
    batchMode().SetValue(true);

    // The first wait is for the batch, the second for the restoring that the answer kRestore
    // starts. If that is already over by then, the second returns at once.
    wxTEST_DIALOG(
        {
            click(kStart);
            EXPECT_TRUE(runUntil([&] { return !frame_->batchRunning(); }));
            EXPECT_TRUE(runUntil([&] { return !frame_->batchRunning(); }));
        },
        AnswerResults("處理結果", ResultsDialog::kRestore,
                      [&](ResultsDialog&) {
                          // Saved by someone else since the batch: it must stay as they saved it.
                          testing::write_bytes(dir_ / "b.brl", "edited\r\n");
                      }),
        AnswerResults("處理結果", wxID_CLOSE, [&](ResultsDialog& dialog) {
            // Both rows stay in the second dialog, each with its own restore state: a.brl got its
            // old text back, while b.brl no longer held what the batch wrote and was left alone.
            ASSERT_EQ(dialog.results().size(), 2U);
            EXPECT_EQ(dialog.results()[0].restore, RestoreState::restored);
            EXPECT_EQ(dialog.results()[1].restore, RestoreState::changed_since);
        }));
    EXPECT_EQ(testing::read_bytes(dir_ / "a.brl"), "abc  \n\n\np4#1\n");
    EXPECT_EQ(testing::read_bytes(dir_ / "b.brl"), "edited\r\n");
    EXPECT_EQ(entries_in(dir_.path()), 2U) << "no copy is left";
}

TEST_F(MainFrameTest, LastResultsOpenAgainUntilTheNextRun)
{
    testing::write_bytes(dir_ / "a.brl", "x  \n");
    setList(dir_.path(), {"$DIR/a.brl"});
    batchMode().SetValue(true);
    // The button exists from the start and is only hidden, so control() finds it before any run.
    EXPECT_FALSE(control(kLastResults)->IsShown());
    wxTEST_DIALOG(
        {
            click(kStart);
            EXPECT_TRUE(runUntil([&] { return !frame_->batchRunning(); }));
        },
        AnswerResults("處理結果", wxID_CLOSE));
    ASSERT_TRUE(control(kLastResults)->IsShown());
    // An extra Enter after the run lands in the list, not on a button that starts one.
    EXPECT_EQ(wxWindow::FindFocus(), &list());
    // Opening the results again runs nothing. The outcome is still cleaned; a new run over a.brl,
    // which is tidy by now, would report it as unchanged.
    wxTEST_DIALOG(click(kLastResults), AnswerResults("處理結果", wxID_CLOSE, [&](ResultsDialog& dialog) {
                      EXPECT_EQ(outcomes_of(dialog), std::vector<PathOutcome>{PathOutcome::cleaned});
                  }));
}

// The two ways to take the table away: the clipboard and a saved record.
TEST_F(MainFrameTest, ResultsAreCopiedAndSaved)
{
    const std::vector<PathResult> results{
        {"a.brl", "a.brl", PathOutcome::cleaned, {}},
        {"gone.brl", "gone.brl", PathOutcome::missing, {}},
    };
    // Built directly from made-up results, with no files and no batch behind them, and not shown:
    // press() sends the button events to it.
    ResultsDialog dialog(frame_, results);
    const auto press = [&](const char* label) {
        wxWindow* button = wxWindow::FindWindowByLabel(wxString::FromUTF8(label), &dialog);
        ASSERT_NE(button, nullptr) << label;
        // Handled at once within HandleWindowEvent, so what the button does is finished when
        // press() returns. The event carries the button's id and object, as a real click does.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->HandleWindowEvent(event);
    };

    press("複製");
    wxTextDataObject copied;
    {
        // The clipboard must be open while it is read, and the locker closes it at the end of this
        // block. It reports failure only through operator!, which explains the doubled negation in
        // the next check.
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        ASSERT_TRUE(wxTheClipboard->GetData(copied));
    }
    EXPECT_EQ(copied.GetText(), results_as_text(results));

    if (!kDialogChoiceCanBeSet) {
        GTEST_SKIP() << "wxWidgets' Windows file dialog takes a choice only from the dialog shown; "
                        "the record's writing is tested on its own";
    }
    const fs::path record = dir_.path() / u8"記 錄.txt";
    class ExpectSaveDialog : public wxExpectModalBase<wxFileDialog, ExpectSaveDialog> {
    public:
        explicit ExpectSaveDialog(wxString choice) : choice_(std::move(choice)) {}

    protected:
        int OnInvoked(wxFileDialog* save) const override
        {
            EXPECT_TRUE(save->HasFlag(wxFD_SAVE));
            EXPECT_TRUE(save->HasFlag(wxFD_OVERWRITE_PROMPT));
            // The dialog may take the path over only after some events, so up to about two seconds
            // are given for it to read back as set before OK is answered.
            save->SetPath(choice_);
            for (int round = 0; round < 200 && save->GetPath() != choice_; ++round) {
                wxTheApp->Yield(true);
                wxMilliSleep(10);
            }
            return wxID_OK;
        }

    private:
        wxString choice_;
    };
    wxTEST_DIALOG(press("儲存記錄…"), ExpectSaveDialog(wxString::FromUTF8(record.string())));
    // The expected record is built with the dialog's own ran() value, so it does not depend on
    // when the test makes the comparison.
    EXPECT_EQ(testing::read_bytes(record), results_record(results, ResultsKind::batch, dialog.ran()));
}

TEST(SaveRecord, WritesTheBytesOrSaysWhy)
{
    const testing::TempDir dir;
    // Goes through u8string so that the name is UTF-8 on every platform. The cast is needed
    // because char8_t strings do not convert to const char*.
    const auto named = [](const fs::path& path) {
        const std::u8string utf8 = path.u8string();
        return wxString::FromUTF8(reinterpret_cast<const char*>(utf8.c_str()));
    };
    const fs::path file = dir.path() / u8"記錄.txt";
    // 23 bytes, replaced by 7: three of byte order mark, two letters, CR and LF. Had the file not
    // been cut to its new length, the end of the old text would remain and the comparison would
    // fail.
    testing::write_bytes(file, "an older, longer record");
    EXPECT_EQ(save_record(named(file), "\xEF\xBB\xBFok\r\n"), std::nullopt);
    EXPECT_EQ(testing::read_bytes(file), "\xEF\xBB\xBFok\r\n");
    // The folder does not exist, so the file cannot be opened. The function must return a reason
    // with some text in it; std::nullopt stands for success.
    const std::optional<wxString> reason = save_record(named(dir.path() / "no such folder" / "r.txt"), "x");
    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(reason->empty());
}

#ifndef _WIN32
// A name from an old archive, with a Big5 byte that is no UTF-8, dropped
// from the file manager (which hands over a file:// address), pasted as
// that address or chosen in the dialog, reaches the file unchanged.
TEST_F(MainFrameTest, NameThatIsNotUtf8ReachesTheFile)
{
    // The literal is split because b is a hexadecimal digit: written in one piece, the escape
    // would take it in as well.
    const fs::path file = dir_.path() / "\xA6" "book.brl";
    testing::write_bytes(file, "a  \n");
    const std::string address = "file://" + dir_.path().string() + "/%A6book.brl";
    wxFileDataObject dropped;
    ASSERT_TRUE(dropped.SetData(address.size() + 1, (address + "\r\n").c_str()));
    auto* target = dynamic_cast<wxFileDropTarget*>(list().GetDropTarget());
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(dropped.GetFilenames().size(), 1U);
    // Shown as messages name it, not with the toolkit's stand-ins for its odd bytes.
    const wxString shown = path_entry(file);
    EXPECT_TRUE(target->OnDropFiles(0, 0, dropped.GetFilenames()));

    // Writes the file anew with a word of its own before each run, so every way of entering the
    // name is shown to clean the file again. The list must hold just this one path, as the totals
    // box counts one file.
    const auto expect_cleaned = [&](const std::string& bytes) {
        testing::write_bytes(file, bytes + "  \n");
        wxTEST_DIALOG(click(kStart),
                      ExpectMessage("已處理完成：\n\n" + shown.utf8_string() +
                                        "\n\n變更：去除行尾空白 1 行、換行改為 CR LF 1 行",
                                    "完成", wxICON_INFORMATION),
                      ExpectMessage("全部檔案處理完成！\n共 1 個：已整理 1、不需變更 0、檔案不存在 0、失敗 0、未處理 0",
                                    "完成", wxICON_INFORMATION));
        EXPECT_EQ(testing::read_bytes(file), bytes + "\r\n");
    };
    expect_cleaned("dropped");
    // Replaces the list, so only the address is run. The box is still expected to name the file as
    // shown and not as the address was typed.
    list().SetValue(address);
    expect_cleaned("pasted");
    list().Clear();
    wxTEST_DIALOG(click(kChoose), ExpectBrlFileDialog(shown));
    EXPECT_EQ(list().GetValue(), shown);
    expect_cleaned("chosen");
}

// The dialog's BRL filter lists every .brl file, whatever bytes its name
// holds: GTK matches patterns against the name it displays, which for one
// that is not valid in the names' encoding carries an appended note.
TEST_F(MainFrameTest, ChooserListsBrlFilesWhateverTheBytesOfTheirNames)
{
    // Big5 bytes: A6 62 is a Big5 character, A6 followed by a full stop is not.
    const std::vector<std::string> names{"plain.brl", "\xA6" "book.brl", "\xA6.BRL", "\xA6" "notes.txt", "a.brl.txt"};
    for (const std::string& name : names) testing::write_bytes(dir_ / name, "a\n");
    std::vector<std::string> listed;
    wxTEST_DIALOG(click(kChoose), InspectFileDialog([&](wxFileDialog& dialog) {
                      GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog.GetHandle()));
                      ASSERT_NE(filters, nullptr);
                      GtkFileFilter* brl = GTK_FILE_FILTER(filters->data);
                      // Frees only the list; the filter taken from it belongs to the dialog and
                      // stays valid while the dialog does.
                      g_slist_free(filters);
                      EXPECT_STREQ(gtk_file_filter_get_name(brl), "BRL files (*.brl)");
                      for (const std::string& name : names) {
                          // What the dialog's list gives a filter for a file on disk.
                          const std::string path = (dir_ / name).string();
                          GFile* file = g_file_new_for_path(path.c_str());
                          // Asks the file system layer for the name it would display, which for
                          // odd bytes differs from the name on disk. That is why the files have to
                          // exist before the dialog opens.
                          GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME,
                                                              G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
                          ASSERT_NE(info, nullptr) << name;
                          gchar* uri = g_file_get_uri(file);
                          GtkFileFilterInfo seen{};
                          seen.contains = static_cast<GtkFileFilterFlags>(
                              GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_URI | GTK_FILE_FILTER_DISPLAY_NAME);
                          seen.filename = path.c_str();
                          seen.uri = uri;
                          seen.display_name = g_file_info_get_display_name(info);
                          if (gtk_file_filter_filter(brl, &seen)) listed.push_back(name);
                          // Released only after the filter has been asked: seen merely points to
                          // uri, to the display name inside info and to path, and owns none of
                          // them.
                          g_free(uri);
                          g_object_unref(info);
                          g_object_unref(file);
                      }
                  }));
    // The ending decides, in either letter case and whatever bytes come before it. A .brl in the
    // middle, as in a.brl.txt, is not enough.
    EXPECT_EQ(listed, (std::vector<std::string>{"plain.brl", "\xA6" "book.brl", "\xA6.BRL"}));
}

// The same name found in a dropped folder.
TEST_F(MainFrameTest, NameThatIsNotUtf8FoundInADroppedFolderReachesTheFile)
{
    fs::create_directory(dir_ / "old");
    const fs::path file = dir_ / "old" / "\xA6\xDB" "book.brl";
    testing::write_bytes(file, "a  \n");
    wxArrayString folder;
    folder.push_back(path_entry(dir_ / "old"));
    auto* target = dynamic_cast<wxFileDropTarget*>(list().GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->OnDropFiles(0, 0, folder));
    ASSERT_FALSE(list().GetValue().empty());
    // The list holds just one entry without a newline, so its whole text can be turned back into a
    // path. It must equal the original byte for byte, although what is shown cannot be the raw
    // bytes.
    EXPECT_EQ(to_path(list().GetValue()), file);

    wxTEST_DIALOG(click(kStart),
                  ExpectMessage("已處理完成：\n\n" + list().GetValue().utf8_string() +
                                    "\n\n變更：去除行尾空白 1 行、換行改為 CR LF 1 行",
                                "完成", wxICON_INFORMATION),
                  ExpectMessage("全部檔案處理完成！\n共 1 個：已整理 1、不需變更 0、檔案不存在 0、失敗 0、未處理 0", "完成",
                                wxICON_INFORMATION));
    // Shows that the cleaning reached the file with the odd name itself, and not another one
    // created under the name that is shown.
    EXPECT_EQ(testing::read_bytes(file), "a\r\n");
}
#endif

}  // namespace
}  // namespace velmora
