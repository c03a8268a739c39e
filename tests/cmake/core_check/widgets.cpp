#include <QString>
#  include <QLineEdit>
