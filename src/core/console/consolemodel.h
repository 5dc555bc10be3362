#pragma once

#include "core/console/consoleentry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

// The non-visual half of a window's console: what it has recorded, the command history over
// it, and the running actions. The console widget owns one and renders each entry when
// `entryReady` arrives. Main thread only.
class ConsoleModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isScriptRunning READ isScriptRunning NOTIFY isScriptRunningChanged)
    Q_PROPERTY(QString scriptRunningText READ scriptRunningText NOTIFY scriptRunningTextChanged)
public:
    explicit ConsoleModel(QObject* parent = nullptr);

    const QList<ConsoleEntry>& entries() const { return entries_; }

    // Records the entry now and schedules its rendering in a later main-queue block; a console
    // that is gone by then renders nothing.
    virtual void addEntry(const QString& command, const QString& response,
                          const std::optional<ConsoleError>& error);

    // History over every entry's command: 0 is the line being typed, n the n-th newest entry.
    int commandHistoryCursor = 0;
    QString lastCommand;
    // Up: the text the field should show now, or none when it stays as it is.
    std::optional<QString> historyUp(const QString& fieldText);
    std::optional<QString> historyDown();

    // Titles of the custom actions running now, in the order they started.
    QStringList scriptsRunning;
    bool isScriptRunning() const { return isScriptRunning_; }
    QString scriptRunningText() const { return scriptRunningText_; }
    // Brings the two observable values in line with `scriptsRunning`, in a main-queue block.
    void refreshScriptsRunning();

    // A typed line split into words: runs without blanks or quotes, or quoted runs without
    // their quotes.
    static QStringList splitCommandWords(const QString& line);

Q_SIGNALS:
    void entryReady(const ConsoleEntry& entry, const std::optional<ConsoleError>& error);
    void isScriptRunningChanged(bool running);
    void scriptRunningTextChanged(const QString& text);

private:
    std::optional<QString> showHistory();

    QList<ConsoleEntry> entries_;
    bool isScriptRunning_ = false;
    QString scriptRunningText_;
};

using ConsoleRef = QPointer<ConsoleModel>;

// Where entries go when no console is named: the main window's, asked on the main thread at
// posting time. The window layer installs the resolver; without one, such entries are dropped.
void setMainConsoleResolver(std::function<ConsoleModel*()> resolver);
ConsoleModel* mainWindowConsole();

// Callable from any thread; the entry reaches its console in a main-queue block.
void postConsoleEntry(const QString& command, const QString& response,
                      const std::optional<ConsoleError>& error, const ConsoleRef& console);
void postConsoleError(const QString& command, const std::optional<ConsoleError>& error,
                      const ConsoleRef& console);

// Main thread only. A console given as none means the main window's; with none there either
// the entry is dropped without a trace.
void showConsoleEntry(const ConsoleRef& console, const QString& command, const QString& response,
                      const std::optional<ConsoleError>& error);
void showConsoleError(const ConsoleRef& console, const QString& command,
                      const std::optional<ConsoleError>& error);

Q_DECLARE_METATYPE(ConsoleEntry)
Q_DECLARE_METATYPE(std::optional<ConsoleError>)
