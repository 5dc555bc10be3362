#pragma once

#include <QIcon>
#include <QString>

// The application's images by name; a null icon when there is no such image.
QIcon namedImage(const QString& name);
