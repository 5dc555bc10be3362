#pragma once

#include "core/consoleentry.h"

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
    explicit ConsoleViewController(QWidget* parent = nullptr);
    ~ConsoleViewController() override;

    ConsoleModel* console() const { return model_; }
    QTextBrowser* consoleTextView() const { return consoleTextView_; }
    QLineEdit* commandEntryTextField() const { return commandEntryTextField_; }
    QLabel* scriptRunningLabel() const { return scriptRunningLabel_; }

    // The window's kubectl front, whose shells run typed commands.
    void setKubeCtl(const KubeCtl* kubeCtl) { kubeCtl_ = kubeCtl; }

    void clearLogs();
    // Runs the field's line when editing ends (Return, or the focus leaving the field).
    void controlTextDidEndEditing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render(const ConsoleEntry& entry, const std::optional<ConsoleError>& error);
    void showInField(const std::optional<QString>& text);

    ConsoleModel* model_;
    QTextBrowser* consoleTextView_;
    QLineEdit* commandEntryTextField_;
    QLabel* scriptRunningLabel_;
    QToolButton* clearButton_;
    const KubeCtl* kubeCtl_ = nullptr;
};
