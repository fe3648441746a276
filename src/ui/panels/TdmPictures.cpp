#include "ui/panels/TdmPictures.h"

namespace {
TdmPictures* g_instance = nullptr;
}

TdmPictures::TdmPictures() {
    g_instance = this;
}

TdmPictures::~TdmPictures() {
    if (g_instance == this)
        g_instance = nullptr;
}

TdmPictures* TdmPictures::instance() {
    return g_instance;
}
