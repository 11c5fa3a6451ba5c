#pragma once
// Where the window keeps its settings (the recent projects, the language):
// ~/.config/MDOF/<the application's name>.conf on Linux, the registry under
// MDOF on Windows.

namespace app {

// Names the organisation the settings are kept under. Settings kept by an
// earlier version, which named none (Qt's "Unknown Organization"), are taken
// over once, when the new place holds none. Call after the application's name is set.
void useProgramSettings();

} // namespace app
