#pragma once

#include <QString>
#include <QWidget>

namespace belgeon {

// The two arrows of an up-down control (UpDown1 ... UpDown6): "Down" makes the
// value smaller (down, or left), "Up" larger.
class UpDownButtons : public QWidget {
    Q_OBJECT
public:
    UpDownButtons(const QString& name, Qt::Orientation orientation, const QString& what, QWidget* parent);
signals:
    void stepped(bool up);
};

}  // namespace belgeon
