// The controls of the GUI parts in the window host: made from the model,
// shown as it changes, read back before a read of what the user can change,
// and reporting the user's actions as the parts' events.
#pragma once

namespace raku {

// Registers the control makers of the kinds that have controls (once).
void RegisterPartControls();

}  // namespace raku
