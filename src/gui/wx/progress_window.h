// The progress window of network transfers: a bar, a message line and the
// stop button (中止), shown without holding the program while the transfer
// runs; centred on the screen.
#pragma once
#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <string>

class wxGauge;
class wxStaticText;
class wxButton;

namespace raku {

class ProgressWindow : public wxDialog {
 public:
  // `stop` empty: the stop button is disabled. It is called from the
  // toolkit's loop, which runs only inside the host's event handling.
  ProgressWindow(wxWindow* parent, const std::string& message, std::function<void()> stop);
  void SetProgress(std::int64_t done, std::int64_t total);
  void SetMessage(const std::string& message);

 private:
  wxGauge* bar_;
  wxStaticText* message_;
  wxButton* stopButton_;
  std::function<void()> stop_;
};

}  // namespace raku
