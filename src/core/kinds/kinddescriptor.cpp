#include "core/kinds/kinddescriptor.h"

QStringList KindDescriptor::listingArguments(const QString& context, const QString& namespaceArgument) const {
    QStringList arguments{QStringLiteral("kubectl"), QStringLiteral("get"), listing.word,
                          QStringLiteral("--context=") + context, namespaceArgument};
    arguments += outputArguments;
    return arguments;
}

// Exact, case-sensitive match; -1 when none fits, the value FirstSort also uses for no column.
int KindDescriptor::columnNamed(const QString& identifier) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).identifier == identifier)
            return i;
    return -1;
}
