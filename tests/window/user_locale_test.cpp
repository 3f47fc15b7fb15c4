#include "encodings/default_encoding.h"
#include "listing/file_chooser.h"
#include "temp_dir.h"
#include "platform/user_locale.h"
#include "velmora/engine.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#include <locale.h>
#endif

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace velmora {
namespace {

// What the engine goes by that a locale could change: the encoding it reads
// a file in when detection has no guess, and the system's words in its reasons.
std::pair<std::string, std::string> what_the_engine_sees(const std::filesystem::path& missing)
{
    std::string reason;
    try {
        static_cast<void>(myDelBrlPgsl(missing));
    } catch (const CleanupError& failure) {
        reason = failure.what();
    }
    return {platform_default_encoding(), reason};
}

TEST(UserLocale, TakingItLeavesWhatTheEngineSeesAlone)
{
    const testing::TempDir dir;
    const std::string taken = std::setlocale(LC_ALL, nullptr);
    // As the program starts: in the C locale, until it takes the user's.
    std::setlocale(LC_ALL, "C");
    const auto before = what_the_engine_sees(dir / "gone" / "book.brl");
    ASSERT_FALSE(before.second.empty()) << "a file in a missing folder was not refused";

    use_user_locale();
    EXPECT_EQ(what_the_engine_sees(dir / "gone" / "book.brl"), before);
    std::setlocale(LC_ALL, taken.c_str());
}

#ifdef __WXGTK__

// The desktop's language as the C library takes it from the environment.
std::string desktop_language()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        const std::string name = value;
        const std::string language = name.substr(0, name.find_first_of(".@"));
        return language == "POSIX" ? "C" : language;
    }
    return "C";
}

// The text a button shows, mnemonic marked: its label's, which a stock
// button takes from GTK's stock items rather than from its "label".
std::string shown_label(GtkWidget* widget)
{
    if (GTK_IS_LABEL(widget)) return gtk_label_get_label(GTK_LABEL(widget));
    if (!GTK_IS_CONTAINER(widget)) return {};
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    std::string label;
    for (GList* item = children; item != nullptr && label.empty(); item = item->next) {
        label = shown_label(GTK_WIDGET(item->data));
    }
    g_list_free(children);
    return label;
}

// Answers the next dialog GTK puts on screen with the given response, keeping
// the labels of its buttons first.
class DialogAnswer {
public:
    explicit DialogAnswer(GtkResponseType answer) : answer_(answer) { g_timeout_add(20, &DialogAnswer::poll, this); }
    ~DialogAnswer() { g_source_remove_by_user_data(this); }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    std::map<GtkResponseType, std::string> labels;

private:
    static gboolean poll(gpointer data)
    {
        auto* self = static_cast<DialogAnswer*>(data);
        GList* windows = gtk_window_list_toplevels();
        GtkDialog* shown = nullptr;
        for (GList* item = windows; item != nullptr && shown == nullptr; item = item->next) {
            if (GTK_IS_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data))) {
                shown = GTK_DIALOG(item->data);
            }
        }
        g_list_free(windows);
        if (shown == nullptr) return G_SOURCE_CONTINUE;
        for (const GtkResponseType response : {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, GTK_RESPONSE_ACCEPT}) {
            GtkWidget* button = gtk_dialog_get_widget_for_response(shown, response);
            if (GTK_IS_BUTTON(button)) self->labels[response] = shown_label(button);
        }
        gtk_dialog_response(shown, self->answer_);
        return G_SOURCE_REMOVE;
    }

    GtkResponseType answer_;
};

// The toolkit's own words as the user meets them: the message box and the
// file dialog are shown for real and answered once on screen.
TEST(UserLocale, ToolkitWordsFollowTheDesktopLanguage)
{
    struct Words {
        std::string ok, cancel, open;
    };
    const std::map<std::string, Words> expected{{"zh_TW", {"確定(_O)", "取消(_C)", "開啟(_O)"}},
                                                {"C", {"_OK", "_Cancel", "_Open"}}};
    const std::string language = desktop_language();
    const auto words = expected.find(language);
    if (words == expected.end()) GTEST_SKIP() << "no words to expect in " << language;
    if (const locale_t named = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr))) {
        freelocale(named);
    } else {
        GTEST_SKIP() << "the locale the environment names is not installed (scripts/install-deps.sh makes it)";
    }

    {
        DialogAnswer answer(GTK_RESPONSE_OK);
        wxMessageBox(wxString::FromUTF8("檔案不存在："), wxString::FromUTF8("錯誤"), wxOK | wxICON_ERROR);
        EXPECT_EQ(answer.labels[GTK_RESPONSE_OK], words->second.ok);
    }
    {
        DialogAnswer answer(GTK_RESPONSE_CANCEL);
        EXPECT_FALSE(choose_brl_files(nullptr, wxString()).has_value());
        EXPECT_EQ(answer.labels[GTK_RESPONSE_CANCEL], words->second.cancel);
        EXPECT_EQ(answer.labels[GTK_RESPONSE_ACCEPT], words->second.open);
    }
}

#else

TEST(UserLocale, ToolkitWordsFollowTheDesktopLanguage)
{
    GTEST_SKIP() << "the message box and the file dialog are Windows' own, worded by Windows in its display language";
}

#endif  // __WXGTK__

}  // namespace
}  // namespace velmora
