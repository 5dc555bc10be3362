#pragma once

#include <QStringList>

// Object names come from the cluster, and a server can serve any text as a name: kubectl would
// read one that begins with "-" ("--all", "--server=...") as an option. So a command line that
// names objects ends its options with "--" and puts the names after it; every option goes in
// `arguments`, since kubectl takes everything after "--" as a name.
QStringList withObjectNames(QStringList arguments, const QStringList& names);
