#pragma once

#include <QDialog>

class QLabel;

// The About window's content: the application's name and its version label.
class AboutController : public QDialog {
    Q_OBJECT
public:
    explicit AboutController(QWidget* parent = nullptr);
    QLabel* versionLabel() const { return versionLabel_; }

    static QString versionText(const QString& shortVersion, const QString& build);

private:
    QLabel* versionLabel_;
};
