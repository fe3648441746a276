#include "ui/main/TMainForm.h"

#include "app/TFirebirdSettings.h"
#include "app/TMorvikAppIniSettings.h"
#include "app/TdmTheLocations.h"
#include "app/version.h"
#include "data/catalogue/TdmCStuff.h"

namespace {
TMainForm* g_instance = nullptr;
}

TMainForm::TMainForm(QObject* parent)
    : QObject(parent) {
    g_instance = this;
    FormCreate();
}

TMainForm::~TMainForm() {
    if (g_instance == this)
        g_instance = nullptr;
}

TMainForm* TMainForm::instance() {
    return g_instance;
}

// Runs before the server connection module exists, so it must not use it.
void TMainForm::FormCreate() {
    auto* locations = TdmTheLocations::instance();
    locations->AppName = QStringLiteral("Morvik");
    locations->SetBasicLocations();
    TdmCStuff::SetLogListFileName();
    TFirebirdSettings::LoadFirebirdSettings();
    m_versionText = GetBuildInfoAsString();
    TMorvikAppIniSettings::LoadMorvikAppSettings();
}
