// Form36 ("ﾎｰﾑﾍﾟｰｼﾞ作成"): the page type of the HTML export, and the common
// file dialog of the output commands.
#include "output/connect.h"
#include "output/state.h"
#include "platform/filedialog.h"

#include <QDialog>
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

QString ShowFileDialog(const QString& title, const QString& initialFolder, const QString& filter, bool save,
                       const FileRefusal& refusal) {
    platform::FileDialogSpec spec;
    spec.title = title;
    spec.initialFolder = initialFolder;
    // "desc|*.A;*.B;|desc2|*.*": caption and patterns in turn.
    spec.filters = filter.split(u'|');
    spec.save = save;
    if (save) spec.defaultSuffix = QStringLiteral("html");
    // The archive writer asks for its file in the open form, but the file is new.
    spec.newFile = !save;
    spec.refusal = refusal;
    return platform::FileDialog(spec);
}

}  // namespace

void InstallDefaultDialogs() {
    if (!hooks.ShowPageTypeDialog) hooks.ShowPageTypeDialog = ShowForm36;
    if (!hooks.ChooseFile) hooks.ChooseFile = ShowFileDialog;
}

}  // namespace output
