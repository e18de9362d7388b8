#pragma once
// The program's own file dialog: it walks the drives of the drive root only
// and shows every folder as a drive path ("C:\DATA\"), never as a path of
// this machine. FileDialog shows it; tests drive it without showing it.
#include <QDialog>

#include "platform/filedialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace platform {

class DriveFileDialog final : public QDialog {
public:
    explicit DriveFileDialog(const FileDialogSpec& spec, QWidget* parent = nullptr);

    // The folder shown, a drive path ending with "\".
    QString Folder() const { return folder_; }
    // Shows a folder; one that is missing shows its nearest existing parent,
    // a missing drive the first drive there is.
    void ShowFolder(const QString& windowsFolder);
    // The names listed: folders first (ending with "\"), then the files of
    // the chosen type.
    QStringList ListedNames() const;
    void SetFileName(const QString& name);
    // What "開く" / "保存" does with the name typed: enters a folder, or
    // takes the file (asking before one is replaced). True when taken.
    bool Take();
    // The file taken, a drive path; "" until one is.
    QString Chosen() const { return chosen_; }

private:
    void Refresh();
    void Activated(QListWidgetItem* item);
    QStringList Patterns() const;

    FileDialogSpec spec_;
    QString folder_;
    QString chosen_;
    QLineEdit* place_ = nullptr;
    QListWidget* drives_ = nullptr;
    QListWidget* files_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* types_ = nullptr;
    QPushButton* up_ = nullptr;
};

}  // namespace platform
