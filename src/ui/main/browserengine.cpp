#include "ui/main/browserengine.h"

// Qt WebEngine runs its sub-processes from its own helper executable, so this process is always
// the main one; the engine initialisation itself joins here with the browser tabs.
void BrowserEngine::CreateGlobalCEFApp() {}

bool BrowserEngine::StartMainProcess() {
    return true;
}

void BrowserEngine::DestroyGlobalCEFApp() {}
