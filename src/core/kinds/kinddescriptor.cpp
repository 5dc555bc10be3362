/*
 * Builds a kind's kubectl listing command and finds its template and columns; listing() ends the
 * process when the kind has no template, so listingArguments() and fieldCount() work only from a
 * real one.
 */
#include "core/kinds/kinddescriptor.h"

#include <cstdio>

const ListingTemplate& KindDescriptor::listing() const {
    const ListingTemplate* found = listingTemplate(kind);
    if (!found) {
        // A descriptor for a kind without a template is a programming error, caught by the tests.
        std::fprintf(stderr, "No listing template for the kind %s\n", qPrintable(kind));
        std::abort();
    }
    return *found;
}

QStringList KindDescriptor::listingArguments(const QString& context, const QString& namespaceArgument) const {
    QStringList arguments{QStringLiteral("kubectl"), QStringLiteral("get"), listing().word,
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
