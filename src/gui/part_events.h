// The events of the GUI parts: binding handlers to a part's slots, what a
// user's action does to a part and which events it queues, and entering a
// queued event at a statement boundary.
#pragma once
#include <string>
#include <vector>

#include "core/registry.h"
#include "gui/parts.h"

namespace raku {

extern const Family kPartEventFamily;

// What an event carries from the moment it happened.
struct PartEvent {
  int x = 0, y = 0;   // mouse position, relative to the control
  int key = 0;        // virtual key code
  std::string shift;  // Shift, Alt, Ctrl, Left, Right, Middle, Double: one a line
  std::string value;  // イベントの値
};

// The slot number of an event property's name (already normalised), or -1.
int EventSlotOfProperty(int property);
// Binds a handler: `raw` is the value as written (a label's name, a
// literal holding program text, or program text).
void BindEvent(TRakuBase& r, TObjNode& part, int slot, const std::string& raw);
// イベント: slot 0 and the main slot of the kind.
void BindGenericEvent(TRakuBase& r, TObjNode& part, const std::string& raw);
// Reading イベント runs slot 0 at once.
void RunPartEventNow(TRakuBase& r, TObjNode& part, int slot);

// Whether the kind delivers the event of this slot.
bool KindDelivers(int kind, int slot);
// Queues the event of a slot for the part; it enters at the next statement
// boundary, or at once when the program waits. Nothing happens then when
// the part has gone meanwhile.
void QueuePartEvent(TRakuBase& r, int number, int slot, PartEvent event = {});

// A user's actions, as the window host's controls and the console host's
// event file report them. Each changes the model as the action would and
// queues the events the kind delivers for it.
void UserClick(TRakuBase& r, TObjNode& part, bool twice);
void UserKey(TRakuBase& r, TObjNode& part, int code, const std::string& shift);
// One edge of a key: a real keyboard reports the press and the release apart.
void UserKeyEdge(TRakuBase& r, TObjNode& part, int code, const std::string& shift, bool up);
void UserMouse(TRakuBase& r, TObjNode& part, int slot, int x, int y, const std::string& shift);
void UserText(TRakuBase& r, TObjNode& part, const std::string& text);
void UserSelect(TRakuBase& r, TObjNode& part, int index);
void UserDrop(TRakuBase& r, TObjNode& part, const std::vector<std::string>& files);
void UserResize(TRakuBase& r, TObjNode& part, int width, int height);
void UserClose(TRakuBase& r, TObjNode& part);
// A browser part is about to open an address (a link followed, a page that
// moves on): its click handler hears of it first and may cancel.
void UserNavigate(TRakuBase& r, TObjNode& browser, const std::string& address);

// The shift state lines in their fixed order, from names in any order
// ("Shift+Ctrl", "Left"); unknown names are dropped.
std::string ShiftStateText(const std::string& names);

}  // namespace raku
