#pragma once
// Installations to start from: the demo home, and generated large installations for benchmarks.
// Both write into an empty database in one transaction; they throw EStoreError.

#include <QtGlobal>

class SqlStore;

// A family home of about forty members with the "Morvik" touch configuration. `dataPort` goes into the
// addresses of the pages the home server serves itself.
void SeedDemo(SqlStore& store, quint16 dataPort);

// `members` members with screens, buttons, action lines, fixed buttons and module pages.
void SeedGenerated(SqlStore& store, int members, quint16 dataPort);
