// wx/testing.h with its dialog expectations reporting through GoogleTest,
// and an unexpected dialog answered instead of shown, so a failing test
// cannot wait for a click. Include it in place of <wx/testing.h>.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>

#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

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
