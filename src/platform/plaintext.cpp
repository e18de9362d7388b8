#include "platform/plaintext.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace platform {

void SetPlainText(QLabel* label, const QString& text) {
    // The format first: a label that held markup must not read the new text as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    SetPlainText(label, text);
    return label;
}

void MakeLabelsPlain(QWidget* root) {
    if (auto* label = qobject_cast<QLabel*>(root)) label->setTextFormat(Qt::PlainText);
    for (QLabel* label : root->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

void SetPlainWindowTitle(QWidget* window, const QString& title) {
    // "[*]" marks where the toolkit puts its modified mark; "[*][*]" shows one "[*]".
    QString shown = title;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window->setWindowTitle(shown);
}

}  // namespace platform
