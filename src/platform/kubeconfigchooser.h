#pragma once

#include <QString>
#include <optional>
#include <utility>

class QFileDialog;
class QLineEdit;
class QWidget;

// The open panel for a kubeconfig file: files without an extension, ".yml" and ".yaml", hidden
// files shown, one file. With the title field, a "Titlebar Name" field sits under the list.
QFileDialog* makeKubeConfigDialog(bool withTitleField, QLineEdit** titleField, QWidget* parent = nullptr);

// Runs the panel modally: the chosen path and the title typed (empty without the field), or
// none when it was cancelled.
std::optional<std::pair<QString, QString>> chooseKubeConfigFile(bool withTitleField,
                                                                QWidget* parent = nullptr);
