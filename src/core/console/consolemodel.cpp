/*
 * Keeps a console's command history and running-action status, and delivers entries to a chosen
 * console or, when none was named, to the main window's. New entries are stored at once, while the
 * signals that tell the views about them are posted to the main queue. History browsing uses a
 * cursor counted back from the newest entry, with 0 standing for the text the user was typing.
 * Posted blocks hold weak references, so a console deleted in the meantime is skipped.
 */
#include "core/console/consolemodel.h"

#include "core/console/consolerendering.h"
#include "core/process/dispatchqueue.h"

#include <QRegularExpression>

namespace {
std::function<ConsoleModel*()>& resolverSlot() {
    // Created on first use, so a resolver can be set or asked for regardless of the order in which
    // static objects are initialized.
    static std::function<ConsoleModel*()> resolver;
    return resolver;
}
} // namespace

ConsoleModel::ConsoleModel(QObject* parent)
    : QObject(parent) {
    // Registered so that the entryReady arguments can also be carried by queued signal
    // connections.
    qRegisterMetaType<ConsoleEntry>();
    qRegisterMetaType<std::optional<ConsoleError>>();
}

void ConsoleModel::addEntry(const QString& command, const QString& response,
                            const std::optional<ConsoleError>& error) {
    // Only what the console shows of the response is kept: a listing's echo can be megabytes,
    // and every entry is kept for the history. The cut text renders as the whole one would.
    ConsoleEntry entry{QDateTime::currentDateTimeUtc(), command, shownResponse(response)};
    // Stored before the signal is posted, so history already finds the command when entryReady
    // arrives.
    entries_.append(entry);
    QPointer<ConsoleModel> weak(this);
    dispatchMainAsync([weak, entry, error] {
        if (weak)
            Q_EMIT weak->entryReady(entry, error);
    });
}

std::optional<QString> ConsoleModel::historyUp(const QString& fieldText) {
    // The typed text is saved only when leaving position 0; further steps up would otherwise
    // overwrite it with a recalled command.
    if (commandHistoryCursor == 0)
        lastCommand = fieldText;
    ++commandHistoryCursor;
    return showHistory();
}

std::optional<QString> ConsoleModel::historyDown() {
    --commandHistoryCursor;
    return showHistory();
}

// Turns the moved cursor into the text to show, clamping it to 0..count; none means the field
// stays as it is. With commands a, b, c, going up gives c (index 3 - 1), b, then a; a fourth step
// makes the cursor 4, which is set back to 3 and gives none. With no entries, the first step up
// returns to 0.
std::optional<QString> ConsoleModel::showHistory() {
    const int count = static_cast<int>(entries_.size());
    if (commandHistoryCursor < 0) {
        commandHistoryCursor = 0;
        return std::nullopt;
    }
    if (commandHistoryCursor == 0)
        return lastCommand;
    if (commandHistoryCursor > count) {
        commandHistoryCursor = count;
        return std::nullopt;
    }
    return entries_.at(count - commandHistoryCursor).command;
}

void ConsoleModel::refreshScriptsRunning() {
    QPointer<ConsoleModel> weak(this);
    // The list is read when this block runs, not when it was requested, so several quick changes
    // settle on the final state and signals are sent only for real differences.
    dispatchMainAsync([weak] {
        if (!weak)
            return;
        const bool running = !weak->scriptsRunning.isEmpty();
        if (running != weak->isScriptRunning_) {
            weak->isScriptRunning_ = running;
            Q_EMIT weak->isScriptRunningChanged(running);
        }
        // The latest title is shown: a, b gives "Running: b", and removing a changes nothing.
        // last() needs a non-empty list, which the running test ensures.
        const QString text = running ? QStringLiteral("Running: ") + weak->scriptsRunning.last() : QString();
        if (text != weak->scriptRunningText_) {
            weak->scriptRunningText_ = text;
            Q_EMIT weak->scriptRunningTextChanged(text);
        }
    });
}

QStringList ConsoleModel::splitCommandWords(const QString& line) {
    // \s as Unicode white space: lines pasted from web pages carry no-break spaces.
    static const QRegularExpression wordPattern(QStringLiteral(R"re(([^\s"]+|"[^"]+"))re"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    // Quotes group words and are then stripped: get "my pod" gives get and my pod. A quote without
    // a partner matches neither alternative and is skipped, so say "hi gives say and hi.
    auto matches = wordPattern.globalMatch(line);
    while (matches.hasNext()) {
        QString word = matches.next().captured(1);
        while (word.startsWith(QLatin1Char('"')))
            word.remove(0, 1);
        while (word.endsWith(QLatin1Char('"')))
            word.chop(1);
        words.append(word);
    }
    return words;
}

void setMainConsoleResolver(std::function<ConsoleModel*()> resolver) {
    resolverSlot() = std::move(resolver);
}

ConsoleModel* mainWindowConsole() {
    const auto& resolver = resolverSlot();
    return resolver ? resolver() : nullptr;
}

void showConsoleEntry(const ConsoleRef& console, const QString& command, const QString& response,
                      const std::optional<ConsoleError>& error) {
    // An empty reference means the main window's console as it is at this moment; when there is
    // none either, the entry is dropped.
    ConsoleModel* target = console ? console.data() : mainWindowConsole();
    if (target)
        target->addEntry(command, response, error);
}

void showConsoleError(const ConsoleRef& console, const QString& command,
                      const std::optional<ConsoleError>& error) {
    showConsoleEntry(console, command, QString(), error);
}

void postConsoleEntry(const QString& command, const QString& response,
                      const std::optional<ConsoleError>& error, const ConsoleRef& console) {
    // A console that was named but is gone by now must not fall back to the main window's.
    const bool named = !console.isNull();
    dispatchMainAsync([console, named, command, response, error] {
        if (named && !console)
            return;
        showConsoleEntry(console, command, response, error);
    });
}

void postConsoleError(const QString& command, const std::optional<ConsoleError>& error,
                      const ConsoleRef& console) {
    // Recorded before the hop, since afterwards a reference that was never set and one whose
    // console was deleted both read as null.
    const bool named = !console.isNull();
    dispatchMainAsync([console, named, command, error] {
        if (named && !console)
            return;
        showConsoleError(console, command, error);
    });
}
