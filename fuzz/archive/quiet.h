// The archive core's hooks silenced, so fuzz runs draw and print nothing.
#pragma once

#include "report.h"

inline void silenceArchiveUi() {
    ArchiveUi& ui = archiveUi();
    ui.printLine = [](const std::string&) {};
    ui.messageBox = [](const std::string&, const std::string&) {};
    ui.openProgress = [](const std::string&) {};
    ui.closeProgress = [] {};
    ui.fatal = [](const std::string&, const std::string&) {};
}
