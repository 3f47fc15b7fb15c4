#include "fault_hook.h"
#include "main_frame.h"
#include "platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Dialog expectations report through GoogleTest, and an unexpected dialog is
// answered instead of shown, so a failing test cannot wait for a click.
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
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

#include <functional>
#include <vector>
#include <iostream>
#include <sstream>
#include <string>

// wxWidgets' Windows file dialog reports a choice only from the native
// dialog, which wx/testing.h answers without showing it.
#ifdef __WXMSW__
constexpr bool kDialogChoiceCanBeSet = false;
#else
constexpr bool kDialogChoiceCanBeSet = true;
#endif

class GTestModalHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dialog) override
    {
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};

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
        expectation.prefix_ = true;
        return expectation;
    }
    // Does something more while the box shows, as the user could.
    ExpectMessage whileShown(std::function<void()> action) &&
    {
        whileShown_ = std::move(action);
        return std::move(*this);
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        const std::string text = dialog->GetMessage().utf8_string();
        if (prefix_) {
            EXPECT_EQ(text.substr(0, text_.size()), text_);
            EXPECT_GT(text.size(), text_.size()) << "no reason after the path";
        } else {
            EXPECT_EQ(text, text_);
        }
        EXPECT_EQ(dialog->GetCaption().utf8_string(), caption_) << text;
        const long style = dialog->GetMessageDialogStyle();
        EXPECT_EQ(style & wxICON_MASK, icon_) << text;
        EXPECT_EQ(style & (wxOK | wxCANCEL | wxYES_NO), wxOK) << text;
        if (whileShown_) whileShown_();
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "message box \"" + wxString::FromUTF8(text_) + "\""; }

private:
    std::string text_;
    std::string caption_;
    long icon_;
    bool prefix_ = false;
    std::function<void()> whileShown_;
};

// Which of these names each of the file dialog's filters lets through.
std::vector<std::string> filtered_names(wxFileDialog& dialog)
{
    std::vector<std::string> shown;
#ifdef __WXGTK__
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog.GetHandle()));
    for (GSList* item = filters; item != nullptr; item = item->next) {
        GtkFileFilter* filter = GTK_FILE_FILTER(item->data);
        std::string names = gtk_file_filter_get_name(filter) + std::string(":");
        for (const char* name : {"a.brl", "BOOK.BRL", "x.Brl", "a.txt", "no-extension"}) {
            GtkFileFilterInfo info{};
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
        EXPECT_EQ(dialog->GetWindowStyle() & kinds, wxFD_OPEN | wxFD_MULTIPLE);
        if (choice_.empty()) return wxID_CANCEL;
        select(*dialog, choice_);
        // GTK selects the file once its folder has loaded.
        wxArrayString paths;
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

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new MainFrame();
        frame_->Show();
    }
    void TearDown() override
    {
        if (frame_ == nullptr) return;  // closed by the test
        frame_->Destroy();
        wxTheApp->ProcessIdle();  // deletes the destroyed frame
    }

    wxTextCtrl& list() const
    {
        for (wxWindow* child : frame_->GetChildren().front()->GetChildren()) {
            if (auto* box = dynamic_cast<wxTextCtrl*>(child)) return *box;
        }
        throw std::logic_error("the window has no text box");
    }

    // Clicks the button as the user would, through its bound handler.
    void click(const char* label) const
    {
        wxWindow* button = wxWindow::FindWindowByLabel(wxString::FromUTF8(label), frame_);
        ASSERT_NE(button, nullptr) << label;
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->HandleWindowEvent(event);
    }

    void setList(const fs::path& dir, std::initializer_list<std::string> lines) const
    {
        wxString text;
        for (const std::string& line : lines) text += wxString::FromUTF8(line.empty() ? "" : line) + "\n";
        text.Replace("$DIR", wxString::FromUTF8(dir.string()));
        list().SetValue(text);
    }

    MainFrame* frame_ = nullptr;
    testing::TempDir dir_;
};

constexpr const char* kStart = "送出開始處理";
constexpr const char* kChoose = "選擇檔案";
const std::string kSeparator = " -----------------------------------#";

TEST_F(MainFrameTest, LayoutHasTheFourItems)
{
    EXPECT_EQ(frame_->GetTitle(), "Velmora");
    EXPECT_EQ(frame_->GetSize(), frame_->FromDIP(wxSize(700, 450)));
    wxSizer* vbox = frame_->GetChildren().front()->GetSizer();
    ASSERT_NE(vbox, nullptr);
    ASSERT_EQ(vbox->GetItemCount(), 4U);

    struct Item {
        std::string label;
        int proportion;
        int flags;
    };
    const Item items[] = {{"輸入或貼上檔案路徑（一行一個）：", 0, wxALL},
                          {"", 1, wxEXPAND | wxALL},
                          {kChoose, 0, wxALL},
                          {kStart, 0, wxALL}};
    for (std::size_t i = 0; i < 4; ++i) {
        const wxSizerItem* item = vbox->GetItem(i);
        ASSERT_TRUE(item->IsWindow());
        EXPECT_EQ(item->GetWindow()->GetLabel().utf8_string(), items[i].label) << i;
        EXPECT_EQ(item->GetProportion(), items[i].proportion) << i;
        EXPECT_EQ(item->GetFlag(), items[i].flags) << i;
        EXPECT_EQ(item->GetBorder(), 5) << i;
    }
    EXPECT_NE(dynamic_cast<wxStaticText*>(vbox->GetItem(std::size_t{0})->GetWindow()), nullptr);
    EXPECT_EQ(vbox->GetItem(1)->GetWindow(), &list());
    EXPECT_NE(dynamic_cast<wxButton*>(vbox->GetItem(2)->GetWindow()), nullptr);
    EXPECT_NE(dynamic_cast<wxButton*>(vbox->GetItem(3)->GetWindow()), nullptr);

    EXPECT_TRUE(list().IsMultiLine());
    EXPECT_TRUE(list().IsEditable());
    EXPECT_TRUE(list().IsEmpty());
    EXPECT_FALSE(list().HasFlag(wxHSCROLL));
    EXPECT_EQ(list().GetMinSize().y, frame_->FromDIP(200));
}

TEST_F(MainFrameTest, EmptyListSaysNoInput)
{
    list().SetValue(" \n\t\n");
    wxTEST_DIALOG(click(kStart), ExpectMessage("沒有輸入檔案！", "錯誤", wxICON_ERROR));
}

TEST_F(MainFrameTest, BatchCleansReportsAndEnds)
{
    const fs::path file = dir_.path() / u8"書 one.brl";
    testing::write_bytes(file, "abc  \n\n\np4#1\n");
    fs::create_directory(dir_ / "folder.brl");
    const std::string path = file.string();
    const std::string folder = (dir_ / "folder.brl").string();
    const std::string gone = (dir_ / "gone.brl").string();
    setList(dir_.path(), {"  " + path + " ", "", gone, folder, path});
    const wxString before = list().GetValue();

    wxTEST_DIALOG(click(kStart),
                  ExpectMessage("已處理完成：\n\n" + path, "完成", wxICON_INFORMATION),
                  ExpectMessage("檔案不存在：\n" + gone, "錯誤", wxICON_ERROR),
                  ExpectMessage("檔案不存在：\n" + folder, "錯誤", wxICON_ERROR),
                  ExpectMessage("已處理完成：\n\n" + path, "完成", wxICON_INFORMATION),
                  ExpectMessage("全部檔案處理完成！", "完成", wxICON_INFORMATION));

    EXPECT_EQ(testing::read_bytes(file), "abc\r\n" + kSeparator + "1\r\n");
    EXPECT_EQ(list().GetValue(), before);
}

#ifdef HAS_FILE_SIZE_LIMIT
// A limit on file size makes the rewrite fail part-way, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ignore_file_size_signal();
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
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
    std::streambuf* const cerr = std::cerr.rdbuf(captured.rdbuf());
    {
        const FileSizeLimit limit(2048);
        wxTEST_DIALOG(click(kStart),
                      ExpectMessage("已處理完成：\n\n" + first.string(), "完成", wxICON_INFORMATION),
                      ExpectMessage::startingWith("處理失敗：\n\n" + failing.string() + "\n\n", "錯誤", wxICON_ERROR));
    }
    std::cerr.rdbuf(cerr);

    EXPECT_NE(captured.str().find(failing.string()), std::string::npos) << captured.str();
    EXPECT_EQ(captured.str().find(failing.string()), captured.str().rfind(failing.string()))
        << "the path is named once: " << captured.str();
    EXPECT_EQ(testing::read_bytes(first), "a\r\n");
    EXPECT_EQ(testing::read_bytes(failing), pages);
    EXPECT_EQ(testing::read_bytes(after), "a\n");

    // The window stays usable: the same list runs again once the limit is gone.
    wxTEST_DIALOG(click(kStart),
                  ExpectMessage("已處理完成：\n\n" + first.string(), "完成", wxICON_INFORMATION),
                  ExpectMessage("已處理完成：\n\n" + failing.string(), "完成", wxICON_INFORMATION),
                  ExpectMessage("已處理完成：\n\n" + after.string(), "完成", wxICON_INFORMATION),
                  ExpectMessage("全部檔案處理完成！", "完成", wxICON_INFORMATION));
}
#endif  // POSIX file-size limit

TEST_F(MainFrameTest, CancelledChoiceLeavesTheListAlone)
{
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
    list().SetValue(" typed \n\n typed ");
    wxTEST_DIALOG(click(kChoose), ExpectBrlFileDialog(wxString::FromUTF8(chosen.string())));
    EXPECT_EQ(list().GetValue().utf8_string(), " typed \n" + chosen.string());
}

TEST_F(MainFrameTest, DroppedFilesAreMergedLikeChosenOnes)
{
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
    ASSERT_GE(places.size(), 5U);
    for (wxWindow* place : places) {
        list().SetValue("typed");
        auto* target = dynamic_cast<wxFileDropTarget*>(place->GetDropTarget());
        ASSERT_NE(target, nullptr) << place->GetClassInfo()->GetClassName();
        EXPECT_TRUE(target->OnDropFiles(0, 0, folder));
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
    wxTEST_DIALOG(
        {
            EXPECT_TRUE(target->OnDropFiles(0, 0, folder));
            returned = true;
            wxTheApp->ProcessPendingEvents();
        },
        ExpectMessage("資料夾「" + (dir_ / "empty").string() + "」裡沒有 BRL 檔案。", "提示", wxICON_INFORMATION)
            .whileShown([&returned] { EXPECT_TRUE(returned); }));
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
        const testing::ScopedFaultHook hook([&](FileCall call) {
            written = written || call == FileCall::set_length;
            if (!written || call != FileCall::remove) return Fault{};
            written = false;
            return held;
        });
        const std::string copy = (dir_ / "first.original.brl").string();
        wxTEST_DIALOG(click(kStart),
                      ExpectMessage::startingWith("已處理完成：\n\n" + first.string() + "\n\n檔案「" + first.string() +
                                                      "」已整理並存檔，但寫入前先另存的原本內容「" + copy + "」無法刪除：",
                                                  "完成", wxICON_INFORMATION),
                      ExpectMessage::startingWith("已處理完成：\n\n" + after.string() + "\n\n", "完成",
                                                  wxICON_INFORMATION),
                      ExpectMessage("全部檔案處理完成！", "完成", wxICON_INFORMATION));
    }
    EXPECT_EQ(testing::read_bytes(first), "a\r\n");
    EXPECT_EQ(testing::read_bytes(after), "b\r\n");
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

    wxTEST_DIALOG(click(kStart), ExpectMessage("已處理完成：\n\n" + first.string(), "完成", wxICON_INFORMATION)
                                     .whileShown([frame] { EXPECT_FALSE(frame->Close()); }));

    EXPECT_EQ(testing::read_bytes(first), "a\r\n");
    EXPECT_EQ(testing::read_bytes(after), "b  \n");
    wxTheApp->ProcessIdle();  // deletes the destroyed frame
    EXPECT_EQ(wxTopLevelWindows.Find(frame), nullptr) << "the window stayed";
    frame_ = nullptr;
}

TEST_F(MainFrameTest, ClosingWithoutABatchClosesAtOnce)
{
    MainFrame* const frame = frame_;
    EXPECT_TRUE(frame->Close());
    wxTheApp->ProcessIdle();
    EXPECT_EQ(wxTopLevelWindows.Find(frame), nullptr);
    frame_ = nullptr;
}

#ifndef _WIN32
// A name from an old archive, with a Big5 byte that is no UTF-8, dropped
// from the file manager (which hands over a file:// address), pasted as
// that address or chosen in the dialog, reaches the file unchanged.
TEST_F(MainFrameTest, NameThatIsNotUtf8ReachesTheFile)
{
    const fs::path file = dir_.path() / "\xA6" "book.brl";
    testing::write_bytes(file, "a  \n");
    const std::string address = "file://" + dir_.path().string() + "/%A6book.brl";
    wxFileDataObject dropped;
    ASSERT_TRUE(dropped.SetData(address.size() + 1, (address + "\r\n").c_str()));
    auto* target = dynamic_cast<wxFileDropTarget*>(list().GetDropTarget());
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(dropped.GetFilenames().size(), 1U);
    const wxString shown = dropped.GetFilenames()[0];
    EXPECT_TRUE(target->OnDropFiles(0, 0, dropped.GetFilenames()));

    const auto expect_cleaned = [&](const std::string& bytes) {
        testing::write_bytes(file, bytes + "  \n");
        wxTEST_DIALOG(click(kStart),
                      ExpectMessage("已處理完成：\n\n" + shown.utf8_string(), "完成", wxICON_INFORMATION),
                      ExpectMessage("全部檔案處理完成！", "完成", wxICON_INFORMATION));
        EXPECT_EQ(testing::read_bytes(file), bytes + "\r\n");
    };
    expect_cleaned("dropped");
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
                      g_slist_free(filters);
                      EXPECT_STREQ(gtk_file_filter_get_name(brl), "BRL files (*.brl)");
                      for (const std::string& name : names) {
                          // What the dialog's list gives a filter for a file on disk.
                          const std::string path = (dir_ / name).string();
                          GFile* file = g_file_new_for_path(path.c_str());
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
                          g_free(uri);
                          g_object_unref(info);
                          g_object_unref(file);
                      }
                  }));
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
    EXPECT_EQ(to_path(list().GetValue()), file);

    wxTEST_DIALOG(click(kStart),
                  ExpectMessage("已處理完成：\n\n" + list().GetValue().utf8_string(), "完成", wxICON_INFORMATION),
                  ExpectMessage("全部檔案處理完成！", "完成", wxICON_INFORMATION));
    EXPECT_EQ(testing::read_bytes(file), "a\r\n");
}
#endif

}  // namespace
}  // namespace velmora
