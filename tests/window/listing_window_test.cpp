// The file list's ways in, through the window: the folder button and where
// the choosers open, the walk's dialog, and names that are not UTF-8.
#include "listing/file_list.h"
#include "listing/folder_walk_dialog.h"
#include "main_frame.h"
#include "platform/platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gtest_modal_hook.h"
#include "window_controls.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A message box with exactly this text.
class ExpectText : public wxExpectModalBase<wxMessageDialog, ExpectText> {
public:
    explicit ExpectText(std::string text) : text_(std::move(text)) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), text_);
        return wxID_OK;
    }

private:
    std::string text_;
};

#ifdef __WXGTK__
// The folder a GTK chooser opens in, once it has loaded.
std::string opening_folder(wxDialog& dialog)
{
    std::string text;
    for (int round = 0; round < 100 && text.empty(); ++round) {
        gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog.GetHandle()));
        if (folder != nullptr) text = folder;
        g_free(folder);
        if (text.empty()) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
    }
    return text;
}

// Chooses the path in a GTK chooser as a click would; GTK takes it once the folder has loaded.
void choose(wxDialog& dialog, const fs::path& path)
{
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
    gtk_file_chooser_set_filename(chooser, path.c_str());
    for (int round = 0; round < 300; ++round) {
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        const bool chosen = names != nullptr && names->next == nullptr && path == static_cast<const char*>(names->data);
        g_slist_free_full(names, g_free);
        if (chosen) return;
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    ADD_FAILURE() << "the chooser did not take " << path;
}

// The folder dialog: checks where it opens and chooses the given folder.
class ExpectFolderDialog : public wxExpectModalBase<wxDirDialog, ExpectFolderDialog> {
public:
    ExpectFolderDialog(fs::path opensIn, fs::path choice) : opensIn_(std::move(opensIn)), choice_(std::move(choice)) {}

protected:
    int OnInvoked(wxDirDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), "選擇資料夾");
        EXPECT_TRUE(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(dialog->GetHandle())))
            << "several folders at once";
        EXPECT_EQ(opening_folder(*dialog), opensIn_.string());
        choose(*dialog, choice_);
        return wxID_OK;
    }

private:
    fs::path opensIn_;
    fs::path choice_;
};

// The file dialog: checks where it opens, then cancels.
class ExpectFileDialogIn : public wxExpectModalBase<wxFileDialog, ExpectFileDialogIn> {
public:
    explicit ExpectFileDialogIn(fs::path opensIn) : opensIn_(std::move(opensIn)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(opening_folder(*dialog), opensIn_.string());
        return wxID_CANCEL;
    }

private:
    fs::path opensIn_;
};
#endif

class ListingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new MainFrame();
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }

    wxTextCtrl& list() const { return testing::file_list_of(*frame_); }

    void click(const char* label) const { testing::click_button(*frame_, label); }

    void drop(const fs::path& path) const
    {
        auto* target = dynamic_cast<wxFileDropTarget*>(list().GetDropTarget());
        ASSERT_NE(target, nullptr);
        wxArrayString dropped;
        dropped.push_back(path_entry(path));
        EXPECT_TRUE(target->OnDropFiles(0, 0, dropped));
    }

    MainFrame* frame_ = nullptr;
    testing::TempDir dir_;
};

#ifdef __WXGTK__
// The folder button adds a folder as a drop does; both choosers open where
// the list's first file lies, then where the last choice was made.
TEST_F(ListingWindowTest, FolderButtonAddsTheChosenFolderAndChoosersOpenWhereTheUserWas)
{
    fs::create_directories(dir_ / "typed");
    fs::create_directories(dir_ / "shelf" / "book" / "vol2");
    testing::write_bytes(dir_ / "shelf" / "book" / "vol2" / "b.brl", "a\n");
    testing::write_bytes(dir_ / "shelf" / "book" / "a.brl", "a\n");
    const std::string typed = (dir_ / "typed" / "gone.brl").string();
    list().SetValue(wxString::FromUTF8(typed));

    wxTEST_DIALOG(click("選擇資料夾"), ExpectFolderDialog(dir_ / "typed", dir_ / "shelf" / "book"));
    EXPECT_EQ(list().GetValue().utf8_string(), typed + "\n" + (dir_ / "shelf" / "book" / "vol2" / "b.brl").string() +
                                                   "\n" + (dir_ / "shelf" / "book" / "a.brl").string());
    wxTEST_DIALOG(click("選擇檔案"), ExpectFileDialogIn(dir_ / "shelf"));
}
#endif

// A walk that takes long shows how far it got and stops on 停止 or Esc, or
// when the window is asked to close.
TEST_F(ListingWindowTest, WalkDialogCountsAndStopsOnTheButtonEscOrClosingTheWindow)
{
    enum class Stop { button, escape, closing };
    // The window's own close handler would destroy it here, outside a handler of its own.
    frame_->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) { event.Veto(); });
    for (const Stop how : {Stop::button, Stop::escape, Stop::closing}) {
        PathsWalk walk(wxArrayString(), [](const wxArrayString&, WalkControl& control) {
            DroppedPaths found;
            while (!control.stop) {
                control.found.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            found.stopped = true;
            return found;
        });
        std::string shownLine;
        // Once the dialog has shown a count, stop it as the user would.
        wxTimer presser;
        presser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (dialog == nullptr || !dialog->IsModal()) continue;
                for (wxWindow* child : dialog->GetChildren()) {
                    if (auto* line = dynamic_cast<wxStaticText*>(child)) shownLine = line->GetLabel().utf8_string();
                }
                if (shownLine.find("已找到") == std::string::npos || shownLine == "已找到 0 個 BRL 檔案…") return;
                presser.Stop();
                if (how == Stop::escape) {
                    wxKeyEvent escape(wxEVT_CHAR_HOOK);
                    escape.m_keyCode = WXK_ESCAPE;
                    escape.SetEventObject(dialog);
                    dialog->ProcessWindowEvent(escape);
                } else if (how == Stop::closing) {
                    frame_->Close();
                } else {
                    auto* stop = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel(wxString::FromUTF8("停止"), dialog));
                    ASSERT_NE(stop, nullptr);
                    wxCommandEvent press(wxEVT_BUTTON, stop->GetId());
                    press.SetEventObject(stop);
                    stop->HandleWindowEvent(press);
                }
            }
        });
        presser.Start(50);
        EXPECT_FALSE(wait_for_walk(frame_, walk)) << static_cast<int>(how);
        EXPECT_TRUE(walk.result().stopped);
        EXPECT_TRUE(shownLine.starts_with("已找到 ")) << shownLine;
        EXPECT_TRUE(shownLine.ends_with(" 個 BRL 檔案…")) << shownLine;
    }
}

#ifndef _WIN32
// The locale as the C library takes it from the environment.
std::string desktop_locale()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// The language the desktop's names were written in before UTF-8.
std::string desktop_language()
{
    const std::string locale = desktop_locale();
    return locale.substr(0, locale.find_first_of(".@"));
}

struct NameCase {
    std::string bytes;
    std::string inTaiwan;     // a zh_TW desktop reads Big5
    std::string elsewhere;    // C: no old encoding, odd bytes written out
};

// Each name as the list shows it, and back to the same bytes.
TEST_F(ListingWindowTest, NameThatIsNotUtf8ReadsAsTheDesktopsOldEncodingAndMapsBack)
{
    const std::string language = desktop_language();
    const bool taiwan = language == "zh_TW";
    if (!taiwan && language != "C" && language != "POSIX") GTEST_SKIP() << "no names to expect in " << language;
    const std::vector<NameCase> names{
        {"plain.brl", "plain.brl", "plain.brl"},
        {"\xA6\xDB.brl", "自.brl", "\\xA6\\xDB.brl"},                  // Big5 自
        {"\xA6\xDB" "/\xAE\xD1.brl", "自/書.brl", "\\xA6\\xDB/\\xAE\\xD1.brl"},  // a Big5 folder and file
        {"\xFF.brl", "\\xFF.brl", "\\xFF.brl"},                        // no Big5 reading
    };
    for (const NameCase& name : names) {
        const fs::path path = dir_ / name.bytes;
        const wxString shown = path_entry(path);
        EXPECT_EQ(shown.utf8_string(), (dir_ / (taiwan ? name.inTaiwan : name.elsewhere)).string());
        EXPECT_EQ(to_path(shown), path) << shown.utf8_string();
    }
    // Where that reading also names a file in UTF-8, the odd bytes are written out.
    testing::write_bytes(dir_ / "\xE5\x90\x8C.brl", "a\n");  // 同 in UTF-8; A6 50 in Big5
    const fs::path big5 = dir_ / "\xA6P.brl";
    if (taiwan && desktop_locale().ends_with(".UTF-8")) {
        EXPECT_EQ(path_entry(big5).utf8_string(), (dir_ / "\\xA6P.brl").string());
        EXPECT_EQ(to_path(path_entry(big5)), big5);
    }
}

// A Big5-named folder dropped on the window: the list, the messages and the
// run all read it, and the file is cleaned.
TEST_F(ListingWindowTest, FolderNamedInBig5NotUtf8ThroughTheWindow)
{
    const std::string language = desktop_language();
    if (language != "zh_TW") GTEST_SKIP() << "the desktop's language is " << language << ", not zh_TW";
    fs::create_directory(dir_ / "\xA6\xDB");
    const fs::path file = dir_ / "\xA6\xDB" / "a.brl";
    testing::write_bytes(file, "a  \n");
    drop(dir_ / "\xA6\xDB");
    const std::string shown = (dir_ / "自" / "a.brl").string();
    EXPECT_EQ(list().GetValue().utf8_string(), shown);

    wxTEST_DIALOG(click("送出開始處理"), ExpectText("已處理完成：\n\n" + shown + "\n\n變更：去除行尾空白 1 行、換行改為 CR LF 1 行"),
                  ExpectText("全部檔案處理完成！\n共 1 個：已整理 1、不需變更 0、檔案不存在 0、失敗 0、未處理 0"));
    EXPECT_EQ(testing::read_bytes(file), "a\r\n");
}
#endif

}  // namespace
}  // namespace velmora
