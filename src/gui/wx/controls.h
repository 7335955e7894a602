// Small pieces the dialogs share.
#pragma once
#include <wx/button.h>

#include <algorithm>

#include "gui/wx/wx_text.h"

namespace raku {

// A button at least `width` wide for sizers, and as wide as its caption
// needs (a theme's padding may want more than the form's design).
inline wxButton* WideButton(wxWindow* parent, wxWindowID id, const char* caption, int width) {
  auto* b = new wxButton(parent, id, Ui(caption));
  b->SetMinSize(wxSize(std::max(width, b->GetBestSize().x), -1));
  return b;
}

}  // namespace raku
