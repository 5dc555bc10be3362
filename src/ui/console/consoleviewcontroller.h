#pragma once

#include "core/console/consolemodel.h"

#include <QWidget>

class KubeCtl;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

// A window's console pane: the rendered entries, the command field with its history, the
// running-actions label and the clear control.
class ConsoleViewController : public QWidget {
    Q_OBJECT
public:
    // Typed commands run through the window's kubectl front (none: they are not run); it outlives
    // the console.
    explicit ConsoleViewController(const KubeCtl* kubeCtl, QWidget* parent = nullptr);
    ~ConsoleViewController() override;

    ConsoleModel* console() const { return model_; }
    QTextBrowser* consoleTextView() const { return consoleTextView_; }
    QLineEdit* commandEntryTextField() const { return commandEntryTextField_; }
    QLabel* scriptRunningLabel() const { return scriptRunningLabel_; }

    void clearLogs();
    // Runs the field's line when the user ends it: Return or Enter, Tab or Backtab, or the focus
    // moving to another widget of the same window.
    void controlTextDidEndEditing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render(const ConsoleEntry& entry, const std::optional<ConsoleError>& error);
    void showInField(const std::optional<QString>& text);
    bool focusMovedOnInWindow(Qt::FocusReason reason) const;

    const KubeCtl* kubeCtl_;
    ConsoleModel* model_;
    QTextBrowser* consoleTextView_;
    QLineEdit* commandEntryTextField_;
    QLabel* scriptRunningLabel_;
    QToolButton* clearButton_;
};
