#include "gui/wx/input_mode.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace raku {

namespace {

constexpr int kModeOpen = 1, kModeHalfKatakana = 4;

}  // namespace

void ApplyInputMode(wxWindow* control, int mode) {
  bool open = mode >= kModeOpen && mode <= kModeHalfKatakana;
  GtkInputPurpose purpose = open ? GTK_INPUT_PURPOSE_FREE_FORM : GTK_INPUT_PURPOSE_ALPHA;
  auto* widget = static_cast<GtkWidget*>(control->GetHandle());
  // A multi-line control is a text view inside a scrolled window; a combo
  // box holds its entry.
  if (widget && (GTK_IS_SCROLLED_WINDOW(widget) || GTK_IS_COMBO_BOX(widget)))
    widget = gtk_bin_get_child(GTK_BIN(widget));
  if (widget && (GTK_IS_ENTRY(widget) || GTK_IS_TEXT_VIEW(widget))) {
    g_object_set(widget, "input-purpose", purpose, nullptr);
    return;
  }
  if (GtkIMContext* context = control->m_imContext) g_object_set(context, "input-purpose", purpose, nullptr);
}

void EnableInputMethod(wxWindow* window, bool enabled) {
  // The toolkit's own windows (the canvas) read keys through an input
  // context of the toolkit's making; "none" is GTK's context that passes
  // every key through.
  GtkIMContext* context = window->m_imContext;
  if (context && GTK_IS_IM_MULTICONTEXT(context))
    gtk_im_multicontext_set_context_id(GTK_IM_MULTICONTEXT(context), enabled ? nullptr : "gtk-im-context-none");
}

}  // namespace raku
