/*
 * Routes a command's outcome to a console model. Posting queues a main-queue block that picks the
 * target and calls addEntry, which records the entry and queues a second block to emit the signal
 * for rendering. The show functions skip the first block, so their entry is recorded before they
 * return.
 */
#include "core/consoleentry.h"

#include "core/dispatchqueue.h"

namespace {
// The static is created on first use, so installing a resolver does not depend on the order of
// static initialisation.
std::function<ConsoleModel*()>& resolverSlot() {
    static std::function<ConsoleModel*()> resolver;
    return resolver;
}
} // namespace

ConsoleModel::ConsoleModel(QObject* parent)
    : QObject(parent) {
    // Registered so that queued connections can carry the signal's arguments.
    qRegisterMetaType<ConsoleEntry>();
    qRegisterMetaType<std::optional<ConsoleError>>();
}

void ConsoleModel::addEntry(const QString& command, const QString& response,
                            const std::optional<ConsoleError>& error) {
    ConsoleEntry entry{QDateTime::currentDateTimeUtc(), command, response};
    entries_.append(entry);
    // The model may be destroyed before the block runs, and a raw pointer would then dangle.
    QPointer<ConsoleModel> weak(this);
    dispatchMainAsync([weak, entry, error] {
        if (weak)
            Q_EMIT weak->entryReady(entry, error);
    });
}

void setMainConsoleResolver(std::function<ConsoleModel*()> resolver) { resolverSlot() = std::move(resolver); }

ConsoleModel* mainWindowConsole() {
    const auto& resolver = resolverSlot();
    return resolver ? resolver() : nullptr;
}

void showConsoleEntry(ConsoleRef console, const QString& command, const QString& response,
                      const std::optional<ConsoleError>& error) {
    // A destroyed console reads as null here too, so the posting functions rule that case out
    // first.
    ConsoleModel* target = console ? console.data() : mainWindowConsole();
    if (target)
        target->addEntry(command, response, error);
}

void showConsoleError(ConsoleRef console, const QString& command, const std::optional<ConsoleError>& error) {
    showConsoleEntry(console, command, QString(), error);
}

void postConsoleEntry(const QString& command, const QString& response,
                      const std::optional<ConsoleError>& error, ConsoleRef console) {
    // A console that was named but is gone by now must not fall back to the main window's.
    const bool named = !console.isNull();
    dispatchMainAsync([console, named, command, response, error] {
        if (named && !console)
            return;
        showConsoleEntry(console, command, response, error);
    });
}

void postConsoleError(const QString& command, const std::optional<ConsoleError>& error, ConsoleRef console) {
    // Taken before queuing: inside the block, null could mean either destroyed or never named.
    const bool named = !console.isNull();
    dispatchMainAsync([console, named, command, error] {
        if (named && !console)
            return;
        showConsoleError(console, command, error);
    });
}
