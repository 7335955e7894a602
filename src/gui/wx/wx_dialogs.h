// The dialogs of the window host. The forms of our own (message, input,
// list and button selection, memo, items) lay themselves out from the text
// font of the display variables; the others are the toolkit's. Each returns
// nothing when cancelled. Texts are Shift-JIS.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/host.h"
#include "gui/wx/wx_host.h"

class wxWindow;

namespace raku {

// 言う.
void SayForm(wxWindow* parent, const DialogLook& look, const std::string& text);
// 尋ねる.
std::optional<std::string> InputForm(wxWindow* parent, const DialogLook& look, const std::string& message,
                                     const std::string& initial);
// どれか尋ねる and リストから選択.
std::optional<std::string> ListForm(wxWindow* parent, const DialogLook& look, const ListRequest& request);
// ボタンで選択 and the security question: the index of the button pressed.
std::optional<std::size_t> ButtonForm(wxWindow* parent, const DialogLook& look, const std::string& message,
                                      const std::vector<std::string>& captions);
// メモ記入 and the memo that shows a value: the text as edited.
std::optional<std::string> MemoForm(wxWindow* parent, const DialogLook& look, const wxString& caption,
                                    const std::string& text);
// 項目記入: edits the values in place.
bool ItemsForm(wxWindow* parent, const DialogLook& look, std::vector<ItemRow>& rows);

// The toolkit's dialogs.
// A message box with an OK button; yes/no; yes/no/cancel.
void MessageBox(wxWindow* parent, const wxString& caption, const std::string& text);
bool YesNoBox(wxWindow* parent, const wxString& caption, const std::string& question);
YesNoCancel YesNoCancelBox(wxWindow* parent, const wxString& caption, const std::string& question);
std::optional<std::uint32_t> ColourDialog(wxWindow* parent);
std::optional<FontChoice> FontDialog(wxWindow* parent);
std::optional<std::vector<std::string>> OpenFileDialog(wxWindow* parent, const FileRequest& request);
std::optional<std::string> SaveFileDialog(wxWindow* parent, const FileRequest& request);
std::optional<std::string> FolderDialog(wxWindow* parent, const wxString& title, const FolderRequest& request);

// The error window: the log and the buttons the offer allows.
ErrorChoice ErrorWindow(wxWindow* parent, const DialogLook& look, const std::string& log, ErrorOffer offer);
// The debug window.
DebugChoice DebugWindow(wxWindow* parent, const DialogLook& look, const DebugView& view);

}  // namespace raku
