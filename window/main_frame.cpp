#include "main_frame.h"

#include "batch_run.h"
#include "file_chooser.h"
#include "file_drop_target.h"
#include "file_list.h"
#include "platform.h"
#include "velmora/engine.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <exception>
#include <iostream>
#include <new>
#include <string_view>

namespace velmora {

namespace {

// The batch run's view of the window and the engine.
class WindowBatchPorts : public BatchPorts {
public:
    WindowBatchPorts(wxWindow* owner, const bool& closeRequested) : owner_(owner), closeRequested_(closeRequested) {}

    void show(const Message& message) override
    {
        const long icon = message.icon == MessageIcon::error ? wxICON_ERROR : wxICON_INFORMATION;
        wxMessageBox(message.text, message.caption, wxOK | icon, owner_);
    }

    std::optional<KeptCopy> clean(const ListedFile& file) override
    {
        const wxBusyCursor busy;
        return myDelBrlPgsl(file.path);
    }

    [[nodiscard]] bool stop_requested() const override { return closeRequested_; }

private:
    wxWindow* owner_;
    const bool& closeRequested_;
};

}  // namespace

MainFrame::MainFrame() : wxFrame(nullptr, wxID_ANY, "Velmora")
{
    // Sizes are for a screen at 96 DPI, scaled to this one's; wxWidgets
    // rescales them when the window moves to a screen of another scale.
    SetSize(FromDIP(wxSize(700, 450)));
    auto* panel = new wxPanel(this);
    auto* vbox = new wxBoxSizer(wxVERTICAL);

    auto* label = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8("輸入或貼上檔案路徑（一行一個）："));
    txtFiles = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(-1, 200)),
                              wxTE_MULTILINE);
    auto* btnSelect = new wxButton(panel, wxID_ANY, wxString::FromUTF8("選擇檔案"));
    auto* btnRun = new wxButton(panel, wxID_ANY, wxString::FromUTF8("送出開始處理"));

    vbox->Add(label, 0, wxALL, 5);
    vbox->Add(txtFiles, 1, wxEXPAND | wxALL, 5);
    vbox->Add(btnSelect, 0, wxALL, 5);
    vbox->Add(btnRun, 0, wxALL, 5);
    panel->SetSizer(vbox);

    name_after_label(*txtFiles, *label);
    accept_file_drops(*panel, *txtFiles);

    btnSelect->Bind(wxEVT_BUTTON, &MainFrame::onSelectFiles, this);
    btnRun->Bind(wxEVT_BUTTON, &MainFrame::onProcess, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::onClose, this);
    pass_close_requests_through_modal_boxes(*this);
}

template <class Work>
void MainFrame::closingAfter(Work work)
{
    handlerRunning = true;
    work();
    handlerRunning = false;
    if (closeRequested) Destroy();
}

void MainFrame::onSelectFiles(wxCommandEvent&)
{
    closingAfter([this] {
        if (const auto chosen = choose_brl_files(this)) {
            txtFiles->SetValue(merge_into_file_list(txtFiles->GetValue(), *chosen));
        }
    });
}

void MainFrame::onProcess(wxCommandEvent&)
{
    WindowBatchPorts ports(this, closeRequested);
    ListedFile inHand;
    // The one place a failure stops: the batch ends, the window stays usable.
    const auto report = [&](const std::exception& failure) {
        const Message message = failure_message(inHand.shown, failure);
        std::cerr << message.text.utf8_string() << std::endl;
        ports.show(message);
    };
    closingAfter([&] {
        try {
            run_batch(txtFiles->GetValue(), ports, inHand);
        } catch (const std::bad_alloc&) {
            // A whole file and its cleaned form are held in memory: the user is
            // told which file was too large, not the library's name for it.
            report(too_large_for_memory(inHand.path));
        } catch (const std::exception& failure) {
            report(failure);
        }
    });
}

void MainFrame::onClose(wxCloseEvent& event)
{
    // A close while a handler runs arrives while a message box or dialog
    // waits; the handler is still on the stack, so the window goes only once
    // it has returned. Even a close that cannot be refused waits for that:
    // a batch's file in hand is done by then, and no further file is touched.
    if (handlerRunning) {
        closeRequested = true;
        if (event.CanVeto()) event.Veto();
        return;
    }
    Destroy();
}

}  // namespace velmora
