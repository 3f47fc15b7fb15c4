#include "platform.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <csignal>
#include <string>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace velmora {

std::filesystem::path to_path(const wxString& entry)
{
#ifdef _WIN32
    // Windows paths are UTF-16: build from the wide string as it is.
    return std::filesystem::path(entry.ToStdWstring());
#else
    // Elsewhere file names are taken as UTF-8 bytes, whatever the locale says.
    const wxScopedCharBuffer utf8 = entry.utf8_str();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.length()));
#endif
}

void ignore_file_size_signal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void name_after_label(wxTextCtrl& box, wxStaticText& label)
{
#ifdef __WXGTK__
    // The label's relation and the box's name are what screen readers read.
    GtkWidget* text_view = box.GetConnectWidget();
    if (!GTK_IS_LABEL(label.GetHandle()) || !GTK_IS_TEXT_VIEW(text_view)) return;
    gtk_label_set_mnemonic_widget(GTK_LABEL(label.GetHandle()), text_view);
    atk_object_set_name(gtk_widget_get_accessible(text_view), label.GetLabel().utf8_str());
#else
    // Windows screen readers name a box after the static text created just before it.
    static_cast<void>(box);
    static_cast<void>(label);
#endif
}

}  // namespace velmora
