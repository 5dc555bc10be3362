#include "platform/launchservices.h"

#ifdef Q_OS_MACOS
#include <CoreServices/CoreServices.h>
#endif

QStringList LaunchServices::allHandlersForURLScheme(const QString& scheme) {
    QStringList handlers;
#ifdef Q_OS_MACOS
    const CFStringRef schemeText = scheme.toCFString();
    // Still the one call that lists every handler of a scheme rather than only the default one.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
    const CFArrayRef found = LSCopyAllHandlersForURLScheme(schemeText);
#pragma clang diagnostic pop
    CFRelease(schemeText);
    if (found) {
        const CFIndex count = CFArrayGetCount(found);
        for (CFIndex i = 0; i < count; ++i)
            handlers.append(
                QString::fromCFString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(found, i))));
        CFRelease(found);
    }
#else
    Q_UNUSED(scheme);
#endif
    return handlers;
}
