/*
 * Expands dropped paths on a worker thread while a modal dialog shows the count and offers to
 * stop. The worker stores its result or exception under mutex_ and signals ended_; the dialog's
 * timer polls for that and closes the dialog once it has happened. A stop request goes the other
 * way, through request_stop(), and does not close the dialog by itself. result() is to be read
 * after finished_within() has returned true, since nothing is stored before then.
 */
#include "listing/folder_walk_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <utility>

namespace velmora {

PathsWalk::PathsWalk(wxArrayString paths)
    : PathsWalk(std::move(paths), [](const wxArrayString& dropped, WalkControl& control) {
          return expand_dropped(dropped, control);
      })
{
}

// The thread starts while the members are still being initialised, so those it uses have to be
// declared before thread_.
PathsWalk::PathsWalk(wxArrayString paths, Expand expand)
    : thread_([this, paths = std::move(paths), expand = std::move(expand)] {
          DroppedPaths result;
          std::exception_ptr failure;
          try {
              result = expand(paths, control_);
          } catch (...) {
              // An exception leaving a thread's function would end the program, so it is kept for
              // result() to rethrow on the caller's thread.
              failure = std::current_exception();
          }
          // Locked only after the expansion: held during it, the mutex would block
          // finished_within() and with it the window.
          const std::lock_guard lock(mutex_);
          result_ = std::move(result);
          failure_ = failure;
          finished_ = true;
          ended_.notify_all();
      })
{
}

PathsWalk::~PathsWalk()
{
    // The worker uses this object's members, so it has to be joined before they go; asking it to
    // stop first keeps that wait short.
    request_stop();
    thread_.join();
}

bool PathsWalk::finished_within(std::chrono::milliseconds time)
{
    std::unique_lock lock(mutex_);
    // The predicate also catches an end signalled before the wait began. With a time of zero this
    // only tests finished_.
    return ended_.wait_for(lock, time, [this] { return finished_; });
}

const DroppedPaths& PathsWalk::result() const
{
    const std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    return result_;
}

namespace {

wxString found_line(std::size_t found)
{
    return wxString::Format(wxString::FromUTF8("已找到 %zu 個 BRL 檔案…"), found);
}

// Asks the walk how far it has got, a few times a second: the walk itself
// posts nothing, so a fast one costs the window nothing.
class FolderWalkDialog : public wxDialog {
public:
    FolderWalkDialog(wxWindow* parent, PathsWalk& walk)
        : wxDialog(parent, wxID_ANY, wxString::FromUTF8("讀取資料夾")), walk_(walk)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        line_ = new wxStaticText(this, wxID_ANY, found_line(walk.found()), wxDefaultPosition,
                                 FromDIP(wxSize(320, -1)), wxST_NO_AUTORESIZE);
        // wxID_CANCEL: Esc presses it.
        stop_ = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("停止"));
        sizer->Add(line_, 0, wxEXPAND | wxALL, FromDIP(10));
        sizer->Add(stop_, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
        SetSizerAndFit(sizer);
        CentreOnParent();

        stop_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stop(); });
        // A close request only asks the walk to stop. It is vetoed where it can be, and poll()
        // ends the dialog later.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            stop();
            if (event.CanVeto()) event.Veto();
        });
        timer_.SetOwner(this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
        timer_.Start(100);
        // Closing the window asks the walk to stop too; the window's own
        // handler still decides when it goes.
        if (parent != nullptr) parent->Bind(wxEVT_CLOSE_WINDOW, &FolderWalkDialog::parentClosing, this);
    }

    ~FolderWalkDialog() override
    {
        // The handler sits on the parent, which outlives the dialog; left bound, it would be
        // called on a destroyed object.
        if (GetParent() != nullptr) GetParent()->Unbind(wxEVT_CLOSE_WINDOW, &FolderWalkDialog::parentClosing, this);
    }

    FolderWalkDialog(const FolderWalkDialog&) = delete;
    FolderWalkDialog& operator=(const FolderWalkDialog&) = delete;

private:
    // The walk ends soon after it is asked to: the dialog goes once it has.
    void poll()
    {
        if (walk_.finished_within(std::chrono::milliseconds(0))) {
            timer_.Stop();
            // A stop asked for just before the walk completed still counts as a cancel, even if
            // the result is whole.
            EndModal(stopping_ ? wxID_CANCEL : wxID_OK);
            return;
        }
        // Once stopping, a new count would overwrite the message that stop() has set.
        if (!stopping_) line_->SetLabel(found_line(walk_.found()));
    }

    void parentClosing(wxCloseEvent& event)
    {
        stop();
        event.Skip();
    }

    void stop()
    {
        // The button, the dialog's close and the parent's close all lead here, so a second request
        // has to do nothing.
        if (stopping_) return;
        stopping_ = true;
        walk_.request_stop();
        line_->SetLabel(wxString::FromUTF8("正在停止…"));
        stop_->Disable();
    }

    PathsWalk& walk_;
    wxStaticText* line_;
    wxButton* stop_;
    wxTimer timer_;
    bool stopping_ = false;
};

}  // namespace

bool wait_for_walk(wxWindow* parent, PathsWalk& walk)
{
    const wxBusyCursor busy;
    FolderWalkDialog dialog(parent, walk);
    // After wxID_OK the walk has ended, so result() is there to read, or rethrows here what the
    // expansion threw. After a cancel it is not called, and such an exception goes unreported.
    return dialog.ShowModal() == wxID_OK && !walk.result().stopped;
}

}  // namespace velmora
