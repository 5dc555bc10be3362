#pragma once

#include <QString>
#include <QStringList>

// The system's registry of which applications open which kinds of URL. Only macOS has one that
// the application asks; elsewhere every lookup answers with no application.
class LaunchServices final {
public:
    // The identifiers of the applications that handle URLs of `scheme` (such as "iterm2").
    static QStringList allHandlersForURLScheme(const QString& scheme);

private:
    LaunchServices() = delete;
};
