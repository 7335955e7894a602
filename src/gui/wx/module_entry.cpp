// The entry of the window host module: starts the toolkit on the display
// and makes the host. The executable finds this function by its name.
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "gui/fonts.h"
#include "gui/wx/wx_host.h"

namespace raku {

namespace {

class App : public wxApp {
 public:
  bool OnInit() override { return true; }
  // Our loop is the host's: the toolkit's main loop runs in its waits.
};

// A failed check inside the toolkit is a fault of ours to read about on
// standard error, not a dialog in front of the user.
void ReportAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  std::fprintf(stderr, "rakupo: toolkit check failed: %s (%s) at %s:%d\n", cond.utf8_str().data(),
               msg.utf8_str().data(), file.utf8_str().data(), line);
}

}  // namespace

}  // namespace raku

extern "C" __attribute__((visibility("default"))) raku::Host* rakupo_open_window_host(const char* programName,
                                                                                      std::string* why) {
  using namespace raku;
  // The font aliases must be in place before the toolkit makes its font map,
  // so that the controls know the fonts scripts name too.
  InstallFontAliases();
  // Numbers are written and read the same in both hosts: the toolkit gets
  // the desktop's character type (for its input methods), nothing else.
  gtk_disable_setlocale();
  std::setlocale(LC_CTYPE, "");
  static char name[256];
  std::snprintf(name, sizeof name, "%s", programName ? programName : "rakupo");
  static char* argv[] = {name, nullptr};
  static int argc = 1;
  wxApp::SetInstance(new App);
  wxSetAssertHandler(ReportAssert);
  if (!wxEntryStart(argc, argv)) {
    *why = "the display cannot be opened";
    return nullptr;
  }
  if (!wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    *why = "the toolkit did not start";
    return nullptr;
  }
  wxLog::SetActiveTarget(new wxLogStderr);
  wxLog::SetLogLevel(wxLOG_Error);
  wxInitAllImageHandlers();
  return new WxHost;
}
