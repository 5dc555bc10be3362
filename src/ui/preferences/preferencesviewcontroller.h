#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QShowEvent;

// The base of the preferences panes. A pane loads once (`viewDidLoad`, before it is first
// shown) and tells its window its title each time it appears.
class PreferencesViewController : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesViewController(const QString& title, QWidget* parent = nullptr);

    QString title() const { return title_; }
    // The size the window's content takes while this pane is shown: the pane's own size at load.
    QSize preferredContentSize() const { return preferredContentSize_; }

    bool isViewLoaded() const { return viewLoaded_; }
    void loadViewIfNeeded();

protected:
    virtual void viewDidLoad();
    virtual void viewDidAppear();
    void showEvent(QShowEvent* event) override;

    // Writes one debug line to standard output.
    static void debugLine(const QString& text);

private:
    QString title_;
    QSize preferredContentSize_;
    bool viewLoaded_ = false;
};
