// Runs the tests inside a live wxWidgets application, so windows can be made.
// Listing the tests needs no display, so it starts no toolkit.
#include "platform/user_locale.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <thread>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

// Xvfb resets itself whenever its last client leaves, and a connection tried
// during the reset fails: give the toolkit a few tries before wxWidgets takes
// over (GTK then keeps its connection, so no reset can follow).
void wait_for_display(int& argc, char** argv)
{
#ifdef __WXGTK__
    for (int attempt = 0; attempt < 50 && !gtk_init_check(&argc, &argv); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // GTK took the environment's locale; wxWidgets keeps GTK from it, so the
    // program starts in the C locale until it takes the user's.
    std::setlocale(LC_ALL, "C");
#else
    static_cast<void>(argc);
    static_cast<void>(argv);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    // An assertion inside wxWidgets would open a dialog; make it a test failure.
    wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << cond.utf8_string() << ": " << msg.utf8_string();
    });
    wait_for_display(argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fputs("Cannot start the GUI toolkit; is there a display (DISPLAY)?\n", stderr);
        return 1;
    }
    velmora::use_user_locale();  // as the program does on start
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
