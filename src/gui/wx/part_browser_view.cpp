// The browser part on WebKit. The model decides what is shown: every
// address the page wants to open is put to the part's click handler first
// (ブラウザURL移動許可), and only the address the model then holds loads.
#include "gui/part_events.h"
#include "gui/parts.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

#if RAKUPO_WX_WEBVIEW
#include <unistd.h>
#include <wx/webview.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace raku {

#if RAKUPO_WX_WEBVIEW

namespace {

std::string Shown(const TObjNode& part) {
  return part.historyAt >= 0 && part.historyAt < static_cast<int>(part.history.size()) ? part.history[part.historyAt]
                                                                                       : std::string();
}

bool viewLived = false;

// Once a web view has lived in the process, WebKit's own teardown at exit
// aborts (and freeing the view after the toolkit's loop has stopped
// deadlocks): the process ends with its status as soon as everything of
// ours is written out, before the libraries' exit handlers run.
void EndBeforeWebKitTeardown(int status, void*) {
  std::fflush(nullptr);
  _exit(status);
}

wxWindow* MakeBrowser(wxWindow* parent, TObjNode& part) {
  if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return nullptr;
  // The toolkit's own size for a browser nobody sized.
  if (part.width <= 0 || part.height <= 0) {
    part.width = 300;
    part.height = 200;
  }
  wxWebView* view = wxWebView::New(parent, wxID_ANY);
  // After the view is made: WebKit registers its own handlers as it starts.
  if (!viewLived) viewLived = on_exit(EndBeforeWebKitTeardown, nullptr) == 0;
  int n = part.number;
  view->Bind(wxEVT_WEBVIEW_NAVIGATING, [n](wxWebViewEvent& e) {
    TObjNode* p = PartNumbered(n);
    std::string address = FromWx(e.GetURL());
    // Frames inside the page load as the page wants.
    if (!p || !e.GetTarget().empty() || address == Shown(*p)) return;
    e.Veto();
    UserNavigate(PartHost()->Interpreter(), *p, address);
    PartHost()->NoteActivity();
  });
  return view;
}

void ShowBrowser(wxWindow* w, TObjNode& part) {
  auto* view = static_cast<wxWebView*>(w);
  std::string address = Shown(part);
  if (!address.empty() && FromWx(view->GetCurrentURL()) != address) view->LoadURL(ToWx(address));
}

}  // namespace

bool WebViewLived() { return viewLived; }

void RegisterBrowserControl() {
  WxHost::RegisterControlMaker(kPartBrowser, MakeBrowser);
  RegisterPartView(kPartBrowser, {ShowBrowser, nullptr});
}

#else

// Built without WebKit: the browser part keeps its model and shows nothing.
void RegisterBrowserControl() {}
bool WebViewLived() { return false; }

#endif

}  // namespace raku
