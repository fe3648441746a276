#pragma once
// Stand-in for the shell's shared documents folder: the user's documents folder, or the
// folder given with --home.

#include <QString>

// Empty when the platform knows no documents folder.
[[nodiscard]] QString CommonDocumentsFolder();
// Used by --home and by tests; an empty text restores the platform's folder.
void SetDocumentsFolderOverride(const QString& folder);
