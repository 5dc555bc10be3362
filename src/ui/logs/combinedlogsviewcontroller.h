#pragma once

#include "core/logs/combinedlogstreams.h"

#include <QColor>
#include <QList>
#include <QTextCharFormat>
#include <QWidget>
#include <array>
#include <optional>

class ColorIndexView;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

// The combined logs window: one text view that follows the logs of several containers, each
// pair in its own colour, with a floating legend. The streams start when the window is first
// shown and end when it closes; the window then goes.
class CombinedLogsViewController final : public QWidget {
    Q_OBJECT
public:
    explicit CombinedLogsViewController(QWidget* parent = nullptr);
    ~CombinedLogsViewController() override;

    // Set by the opener before the window is shown.
    QList<LogPair> containers;
    QString kubeConfigPath; // empty: no kubeconfig of the window's own
    QString context;
    QString namespaceName;

    // Pair i shows in entry i mod 5.
    static const std::array<std::optional<QColor>, 5>& foregroundColors();
    // The attributes of appended text; the foreground is set before each append.
    QTextCharFormat logAttributes;

    const std::vector<std::shared_ptr<Shell>>& shells() const { return streams_->shells(); }
    QPlainTextEdit* logTextView() const { return logTextView_; }
    ColorIndexView* colorIndexView() const { return colorIndexView_; }
    QTableWidget* colorIndexTableView() const;
    // The line that says the oldest lines are being dropped; hidden until they are.
    QLabel* trimmedNoteLabel() const { return trimmedNoteLabel_; }

    // Title, streams and legend; done once, when the window first comes on screen.
    void prepareLogWindow();
    // Clears the text and starts one stream per pair.
    void startLogs();
    // Terminates every stream still running ("Process terminated" on standard output for each).
    void stopLogs();
    // On the main thread: one chunk of pair `index`, appended unchanged in the pair's colour;
    // the view follows the end only when it was at the end before.
    void appendLog(const QString& chunk, int index);
    // The same for chunks of several pairs, in order, as one edit.
    void appendLogs(const QList<LogChunk>& chunks);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reloadLegend();
    void placeLegend();
    void dropOldestLines(bool followingTheEnd);

    CombinedLogStreams* streams_;
    QPlainTextEdit* logTextView_;
    QLabel* trimmedNoteLabel_;
    ColorIndexView* colorIndexView_;
    bool prepared_ = false;
};

// Opens a new logs window on the pairs, with the opening window's kubeconfig path (empty for
// none), context and namespace; nothing is opened for an empty list. Every call makes a new
// window, which deletes itself when closed.
CombinedLogsViewController* openCombinedLogsWindow(const QString& kubeConfigPath, const QString& context,
                                                   const QString& namespaceName,
                                                   const QList<LogPair>& containers);
