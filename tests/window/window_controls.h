// The main window's controls as the window tests reach them.
#pragma once

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <stdexcept>

namespace velmora::testing {

/// The file list: the one text box on the window's panel.
inline wxTextCtrl& file_list_of(const wxWindow& frame)
{
    for (wxWindow* child : frame.GetChildren().front()->GetChildren()) {
        if (auto* box = dynamic_cast<wxTextCtrl*>(child)) return *box;
    }
    throw std::logic_error("the window has no text box");
}

/// Clicks the button as the user would, through its bound handler.
inline void click_button(wxWindow& frame, const char* label)
{
    wxWindow* button = wxWindow::FindWindowByLabel(wxString::FromUTF8(label), &frame);
    ASSERT_NE(button, nullptr) << label;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

}  // namespace velmora::testing
