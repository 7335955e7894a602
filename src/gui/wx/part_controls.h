// The controls of the GUI parts in the window host: made from the model,
// shown as it changes, read back before a read of what the user can change,
// and reporting the user's actions as the parts' events.
#pragma once
#include <map>
#include <string>

class wxWindow;
class wxKeyEvent;
class wxMouseEvent;

namespace raku {

class WxHost;
struct TObjNode;

// Registers the control makers of the kinds that have controls (once).
void RegisterPartControls(WxHost& host);

// How the control of one kind shows its part and reads back what the user
// changed in it. Geometry, visibility, focus and order are shown for every
// kind by the common code.
struct PartView {
  void (*show)(wxWindow* control, TObjNode& part) = nullptr;
  void (*pull)(wxWindow* control, TObjNode& part) = nullptr;
};
void RegisterPartView(int kind, PartView view);

// The window a control of this part is made on, and lives on: the client
// area of the main window, of a form or of a container part.
wxWindow* ContainerWindow(const TObjNode& part);
// The part of a number while the program still has it.
TObjNode* PartNumbered(int number);
// The host the controls report to.
WxHost* PartHost();

// The user's actions on a control, as the part's events. Mouse and key
// events of every control go through one binding, so a control reports
// them like any other of its kind.
void BindPartInput(wxWindow* control, int number);
// A click as a control without its own click notification has one: the
// left button released over it; and its double click.
void BindPartClicks(wxWindow* control, int number);
// The main window's canvas reports its input as part 0 (母艦).
void AttachPartControls(WxHost& host, wxWindow* frame);
void QueueClick(int number, bool twice = false);
void QueueChange(int number);
void QueueSelect(int number, int index);
// A form or the main window took a new client size.
void QueueResize(int number, int width, int height);

// The Windows virtual-key number a script sees for a key of the toolkit
// (0 for a key that has none).
int VirtualKey(int wxKeyCode);
// The shift state of a mouse or key event as names (Shift Alt Ctrl Left
// Right Middle Double), for the event variables.
std::string ShiftNames(const wxMouseEvent& e, bool twice = false);
std::string ShiftNames(const wxKeyEvent& e);

// Shift-JIS byte offsets and the toolkit's character positions (a CR LF
// pair is one character in a control).
long CharsOfBytes(const std::string& text, std::size_t bytes);
std::size_t BytesOfChars(const std::string& text, long chars);

// Frees the controls of every part while the toolkit still runs (some,
// such as the browser's, cannot be torn down with it).
void ReleasePartControls(std::map<int, wxWindow*>& controls);

// Each group of kinds registers its makers and views.
void RegisterSimpleControls();
void RegisterContainerControls();
void RegisterListControls();
void RegisterPictureControls();
void RegisterEditorControls();
void RegisterBrowserControl();
// Whether a web view was made in this process: then the process ends
// before WebKit's teardown, and the toolkit is left as it stands.
bool WebViewLived();

// Menus are no windows: the menu bar of the main window and the pop-up
// menus hold them.
void RealiseMenuPart(wxWindow* frame, TObjNode& part);
void ShowMenuPart(TObjNode& part);
void ReleaseMenuPart(TObjNode& part);
// Pictures shown by image parts and on the canvas of forms.
wxWindow* MakePicturePanel(wxWindow* parent, int number);
void ShowPicturePanel(wxWindow* panel, TObjNode& part);

// Clips the control's window to a rectangle whose corners are quarters of
// a corner×corner ellipse (0: the whole rectangle again); false where the
// toolkit cannot shape it.
bool ShapePart(wxWindow* control, int corner);

// Opens the pop-up menu of this name over a control (right click).
void OpenPopupMenu(wxWindow* over, const std::string& popupName);

}  // namespace raku
