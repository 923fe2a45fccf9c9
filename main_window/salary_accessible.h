#pragma once

namespace brevanta {

// Gives the program's line edits, the salary box, an accessible text
// interface whose attribute runs hold the offset asked about, so a screen
// reader that splits a line by those runs reads every character of it. The
// rest is what the toolkit's own line edit interface reports. Call once the
// application exists.
void InstallSalaryAccessible();

}  // namespace brevanta
