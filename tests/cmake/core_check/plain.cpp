#include <QImage>
#include <QString>
