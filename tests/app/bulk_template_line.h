#pragma once

// The bulk-invoicing template (Form30) filled as the user fills it: the
// customers from `first` to `last`, and one line of product P1 ("Kalem",
// 1 at 100, VAT 18) added with "Satır Kaydet". `typeInto(screen, box, text)`
// types into a box the way the keyboard does. A control missing throws.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <stdexcept>
#include <string>

namespace belgeon::test {

template <class W>
W* templateControl(QWidget* screen, const char* name) {
    W* w = screen ? screen->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!w) throw std::runtime_error(std::string("the template has no ") + name);
    return w;
}

template <class TypeInto>
void fillTemplateWithALine(QWidget* screen, const QString& first, const QString& last, TypeInto typeInto) {
    typeInto(screen, "Text2", first);
    typeInto(screen, "Text18", last);
    templateControl<QComboBox>(screen, "Combo4")->setEditText(QStringLiteral("Kalem"));
    templateControl<QLineEdit>(screen, "Text20")->setText(QStringLiteral("P1"));
    templateControl<QLineEdit>(screen, "Text9")->setText(QStringLiteral("1"));
    templateControl<QLineEdit>(screen, "Text21")->setText(QStringLiteral("18"));
    typeInto(screen, "Text10", QStringLiteral("100"));
    templateControl<QPushButton>(screen, "Command2")->click();
}

}  // namespace belgeon::test
