#pragma once
// The temporary keys of rows the panel inserts: -1, -2, -3, ... across all tables, for the
// whole run of the program.

// Hands out the next temporary key and counts down.
[[nodiscard]] int TakeNextTempKey();
// The key the next insert will get.
[[nodiscard]] int NextTempKey();
// Back to -1, as at program start.
void ResetNextTempKey();
