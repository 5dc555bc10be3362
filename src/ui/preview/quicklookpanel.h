#pragma once

#include "ui/preview/quicklookdatasource.h"

#include <QPointer>
#include <QWidget>
#include <type_traits>

class QLabel;
class QPlainTextEdit;
class QToolButton;

// The one shared YAML preview window: shows the item of its data source at the current index
// as fixed-pitch, read-only text, with previous and next buttons (and the Left and Right keys).
class QuickLookPanel final : public QWidget {
    Q_OBJECT
public:
    explicit QuickLookPanel(QWidget* parent = nullptr);
    ~QuickLookPanel() override;

    // The window every table uses, made on first use.
    static QuickLookPanel* sharedPreviewPanel();
    // The shared window when it has been made, else null (nothing is made).
    static QuickLookPanel* existingPreviewPanel();

    // `owner` is the object behind `source` (the table); once it is gone the window shows
    // nothing. Setting a data source starts again at its first item.
    void setDataSource(QObject* owner, QuickLookDataSource* source);
    template <typename T>
    requires std::is_base_of_v<QObject, T> && std::is_base_of_v<QuickLookDataSource, T>
    void setDataSource(T* source) {
        setDataSource(static_cast<QObject*>(source), static_cast<QuickLookDataSource*>(source));
    }
    QObject* dataSourceOwner() const { return owner_; }

    // Asks the data source again for the count and the current item (after its selection
    // changed); the index stays, within the new count.
    void reloadData();
    // Shown and brought to the front as the active window.
    void makeKeyAndOrderFront();

    int numberOfPreviewItems() const { return count_; }
    int currentPreviewItemIndex() const { return index_; }
    void setCurrentPreviewItemIndex(int index);
    void showNext();
    void showPrevious();

    // What is on show: the item's file path (empty for none) and text.
    QString currentFilePath() const { return filePath_; }
    QString currentText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QuickLookDataSource* liveSource() const;
    void showCurrentItem();
    bool handleKey(QKeyEvent* event);

    QPointer<QObject> owner_;
    QuickLookDataSource* source_ = nullptr;
    int count_ = 0;
    int index_ = 0;
    QString filePath_;
    QToolButton* previousButton_;
    QToolButton* nextButton_;
    QLabel* counterLabel_;
    QLabel* titleLabel_;
    QPlainTextEdit* textView_;
};
