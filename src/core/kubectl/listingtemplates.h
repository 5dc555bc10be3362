#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How each kind is listed: the resource word after "get", the output arguments that follow the
// context and namespace arguments, and how many TAB-separated fields one object's line holds.
// TAB and line feed are real characters in the templates, never backslash escapes.
struct ListingTemplate {
    QString kind;
    QString word;
    QStringList outputArguments;
    int fieldCount = 0;
};

const QList<ListingTemplate>& listingTemplates();
const ListingTemplate* listingTemplate(const QString& kind);

// The kubectl front's context and namespace listings.
QString contextsTemplateArgument();
QString namespacesTemplateArgument();
