#pragma once

#include <QPointer>
#include <QWidget>

namespace belgeon {

// The border object a window keeps on itself. Its users only set the client;
// window-style bits and system-menu items have no counterpart under Qt, so the
// object holds the client and the two mouse switches (both off), and does
// nothing the user can see.
class FormBorder {
public:
    void setClient(QWidget* client) { client_ = client; }
    QWidget* client() const { return client_; }
    bool autoDrag() const { return autoDrag_; }
    bool autoSysMenu() const { return autoSysMenu_; }

private:
    QPointer<QWidget> client_;
    bool autoDrag_ = false;
    bool autoSysMenu_ = false;
};

}  // namespace belgeon
