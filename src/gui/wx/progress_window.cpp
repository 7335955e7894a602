#include "gui/wx/progress_window.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <algorithm>

#include "core/messages.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// The form's design: client 318x47, the bar at (8,8) 257x17, the message at
// (8,32), the button at (272,8) 41x17. A theme whose controls need more room
// pushes the button and the message along instead of cutting them.
constexpr int kMargin = 8;
constexpr int kBarWidth = 257, kBarHeight = 17;
constexpr int kButtonLeft = 272, kButtonWidth = 41, kButtonHeight = 17;
constexpr int kClientWidth = 318, kClientHeight = 47;
constexpr int kMessageTop = 32;

}  // namespace

ProgressWindow::ProgressWindow(wxWindow* parent, const std::string& message, std::function<void()> stop)
    : wxDialog(parent, wxID_ANY, ToWx(RawText(Msg::ProgressWindowCaption)), wxDefaultPosition, wxDefaultSize,
               wxCAPTION),
      stop_(std::move(stop)) {
  bar_ = new wxGauge(this, wxID_ANY, 100, wxPoint(kMargin, kMargin), wxSize(kBarWidth, kBarHeight));
  stopButton_ = new wxButton(this, wxID_ANY, Ui("中止"));
  wxSize best = stopButton_->GetBestSize();
  wxSize button(std::max(kButtonWidth, best.x), std::max(kButtonHeight, best.y));
  int barBottom = kMargin + std::max(kBarHeight, button.y);
  stopButton_->SetSize(kButtonLeft, kMargin, button.x, button.y);
  message_ = new wxStaticText(this, wxID_ANY, message.empty() ? wxString("---") : ToWx(message),
                              wxPoint(kMargin, std::max(kMessageTop, barBottom + kMessageTop - kMargin - kBarHeight)));
  wxSize text = message_->GetBestSize();
  int width = std::max({kClientWidth, kButtonLeft + button.x + kMargin, kMargin + text.x + kMargin});
  int height = std::max(kClientHeight, message_->GetPosition().y + text.y + kMargin);
  SetClientSize(width, height);
  stopButton_->Enable(static_cast<bool>(stop_));
  stopButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Once is enough: the transfer ends at its next look.
    stopButton_->Disable();
    if (stop_) stop_();
  });
  CentreOnScreen();
}

void ProgressWindow::SetMessage(const std::string& message) {
  message_->SetLabel(message.empty() ? wxString("---") : ToWx(message));
}

void ProgressWindow::SetProgress(std::int64_t done, std::int64_t total) {
  int position = total > 0 ? static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100)) : 0;
  if (bar_->GetValue() != position) bar_->SetValue(position);
}

}  // namespace raku
