#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QListWidget;
class QPushButton;
class QLabel;

namespace belgeon {

// What a designer does with the chosen form name (writes it into its paper-form
// box, loading the designer first when needed). One receiver per requester word;
// an empty function removes it.
using PaperFormReceiver = std::function<void(const QString& formName)>;
void setPaperFormReceiver(const QString& requester, PaperFormReceiver receiver);

// The paper-form chooser "Form Seçin" (Form9): lists the paper sizes of the
// current printer and hands the chosen name to the receiver of the designer that
// opened it (`paperFormRequester` of the application context: "fatura" or "irsaliye").
class PaperFormChooser : public QDialog {
    Q_OBJECT
public:
    explicit PaperFormChooser(QWidget* parent = nullptr);

    // "Formu Seç": hands the selected form over and closes; without a selection
    // it says so and stays open.
    void chooseForm();
    // Fills the list with the current printer's paper sizes, sorted by line text.
    void fillList();

private:
    QListWidget* formList_;
    QPushButton* chooseButton_;
    QLabel* hint_;
};

// Sets `paperFormRequester` and shows the one chooser modeless (a chooser that is
// open is brought forward, with its list filled anew).
PaperFormChooser* showPaperFormChooser(const QString& requester, QWidget* owner = nullptr);

}  // namespace belgeon
