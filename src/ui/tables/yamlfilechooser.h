#pragma once

#include <QStringList>

class QWidget;

// The open panel for creating resources: ".yaml" files and folders (kubectl reads a folder
// recursively), several at once. The chosen paths, or none when cancelled.
QStringList chooseYamlFiles(QWidget* parent);
