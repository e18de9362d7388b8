#pragma once
// What printing, the HTML export and the archives keep, and the calls they
// make into the shell, which installs them at start-up.
#include <QString>
#include <cstdint>
#include <functional>

namespace output {

struct OutputState {
    int16_t HtmlListPageFlag = 1;  // page type of the HTML export: 1 one list page, 0 a page per card
    QString ArchiveSavePath;       // archive last written by the archive writer
};

extern OutputState state;

// Why a chosen file cannot be used; empty when it can.
using FileRefusal = std::function<QString(const QString& windowsPath)>;

struct OutputHooks {
    // Redraws the card panel (grid and scrapbook strip) after an output.
    std::function<void()> RedrawCardPanel;
    // Opens an archive's file from the work folder on the card panel; false
    // when the archive could not be unpacked, the user told why.
    std::function<bool(const QString& archivePath)> OpenArchive;
    // Shows Form36 with the page path; returns false when cancelled, else
    // sets HtmlListPageFlag. Tests script it.
    std::function<bool(const QString& pagePath)> ShowPageTypeDialog;
    // The common dialog: the chosen full (Windows) path, empty when cancelled.
    // `refusal`, when set, says why a path cannot be used (empty when it
    // can): the dialog tells it and stays open.
    std::function<QString(const QString& title, const QString& initialFolder, const QString& filter, bool save,
                          const FileRefusal& refusal)>
        ChooseFile;
    // The folder the archive dialogs start in (the CRS folder of the settings).
    std::function<QString()> ArchiveFolder;
};

extern OutputHooks hooks;

void ResetOutputState();

// A file that a classmate's machine has open cannot be replaced on the
// share: after `failed`, the pupil is told which one, to close it and try again.
QString HeldOpenMessage(const QString& failed, const QString& windowsPath);

}  // namespace output
