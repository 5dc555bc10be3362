#pragma once

#include <QUrl>

// Opens the address in the desktop's application for it (browser, file manager). On Linux the
// desktop's opener is started with the environment the application was started with, so that
// nothing a Python action put into the process environment reaches it; elsewhere, or when there
// is no opener on PATH, Qt's own opener is used.
bool openUrl(const QUrl& url);
