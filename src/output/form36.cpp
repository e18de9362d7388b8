// Form36 ("ﾎｰﾑﾍﾟｰｼﾞ作成"): the page type of the HTML export, and the common
// file dialog of the output commands.
#include "output/connect.h"
#include "output/state.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace output {

namespace {

bool ShowForm36(const QString& pagePath) {
    QDialog form;
    form.setObjectName(QStringLiteral("Form36"));
    form.setWindowTitle(QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ作成"));
    form.setFixedSize(420, 200);
    auto* label = new QLabel(QStringLiteral("ﾌｧｲﾙ名"), &form);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(16, 8, 380, 18);
    auto* text = new QLineEdit(pagePath, &form);
    text->setObjectName(QStringLiteral("Text1"));
    text->setEnabled(false);
    text->setGeometry(16, 28, 388, 24);
    auto* frame = new QGroupBox(QStringLiteral("生成ホームページのタイプ"), &form);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setGeometry(16, 60, 250, 90);
    auto* list = new QRadioButton(QStringLiteral("カードを一覧で表示する"), frame);
    list->setObjectName(QStringLiteral("Option4"));
    list->setGeometry(12, 24, 230, 24);
    list->setChecked(true);
    auto* each = new QRadioButton(QStringLiteral("カード毎に表示する"), frame);
    each->setObjectName(QStringLiteral("Option5"));
    each->setGeometry(12, 54, 230, 24);
    auto* ok = new QPushButton(QStringLiteral("ＯＫ"), &form);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(290, 72, 110, 32);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), &form);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(290, 116, 110, 32);
    QObject::connect(ok, &QPushButton::clicked, &form, [&] {
        state.HtmlListPageFlag = list->isChecked() ? 1 : 0;
        form.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &form, [&] { form.reject(); });
    return form.exec() == QDialog::Accepted;
}

// "desc|*.A;*.B;|desc2|*.*" as Qt name filters.
QString QtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
        out << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

// The Windows path of a file on one of the drive folders; empty elsewhere.
QString WindowsPathOf(const QString& local) {
    const QString root = QDir(platform::DriveRoot()).absolutePath() + u'/';
    const QString abs = QDir(local).absolutePath();
    if (!abs.startsWith(root, Qt::CaseInsensitive)) return QString();
    QString rest = abs.mid(root.size());
    if (rest.size() < 2 || !rest[0].isLetter() || rest[1] != u'/') return QString();
    QString path = rest.left(1).toUpper() + u':' + rest.mid(1);
    path.replace(u'/', u'\\');
    return path;
}

QString ShowFileDialog(const QString& title, const QString& initialFolder, const QString& filter, bool save) {
    QFileDialog dialog(nullptr, title, platform::LocalPath(initialFolder), QtFilter(filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (save) dialog.setDefaultSuffix(QStringLiteral("html"));
    // The archive writer asks for its file in the open form, but the file is new.
    if (!save) dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString path = WindowsPathOf(dialog.selectedFiles().first());
    if (path.isEmpty()) platform::MsgBox(QStringLiteral("このフォルダは使えません。ドライブのフォルダを選んでください。"));
    return path;
}

}  // namespace

void InstallDefaultDialogs() {
    if (!hooks.ShowPageTypeDialog) hooks.ShowPageTypeDialog = ShowForm36;
    if (!hooks.ChooseFile) hooks.ChooseFile = ShowFileDialog;
}

}  // namespace output
