// Form12 "カード編集メッセージ": a question with the card's thumbnail.
#include "shell/cardorder.h"

#include "platform/imaging.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace shell {

// Blocks in a modal loop until the user answers and returns true for OK alone. The child widgets
// belong to the stack-made form and go with it on return.
bool ShowForm12Window(const QString& question, const QString& thumbnailPath) {
    QDialog form;
    form.setObjectName(QStringLiteral("Form12"));
    form.setWindowTitle(QStringLiteral("カード編集メッセージ"));
    // With CustomizeWindowHint only the hints named here apply, so the caption has no close
    // button; Escape still rejects the dialog and counts as cancel.
    form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form.setFixedSize(308, 136);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(16);
    form.setFont(font);
    auto* label = new QLabel(question, &form);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(4, 12, 297, 25);
    auto* picture = new QLabel(&form);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setStyleSheet(QStringLiteral("background: white"));
    const QImage thumb = platform::LoadPicture(thumbnailPath);
    // A picture that fails to load leaves a blank white 84 by 54 box. A loaded one is shown
    // unscaled; up to 164 pixels wide it stays clear of the buttons at x 176.
    picture->setGeometry(12, 54, thumb.isNull() ? 84 : thumb.width(), thumb.isNull() ? 54 : thumb.height());
    if (!thumb.isNull()) picture->setPixmap(QPixmap::fromImage(thumb));
    auto* ok = new QPushButton(QStringLiteral("Ｏ Ｋ"), &form);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(176, 52, 129, 37);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), &form);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(176, 92, 129, 37);
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
    return form.exec() == QDialog::Accepted;
}

}  // namespace shell
