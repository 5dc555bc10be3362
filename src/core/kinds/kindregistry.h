#pragma once

#include "core/kinds/kinddescriptor.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

// One resource kind as the window knows it: where the sidebar shows it, the page the tab host
// gives it, the custom-action scopes that reach its table, what its rows offer, how kubectl lists
// it and how its rows (of its own row type) are parsed, merged and shown. The sidebar's tree, the
// tab host's pages and maps, the table factory and every listing are read from here, so a kind is
// added or changed in this one place: one entry, and a row type when it has fields of its own.
struct KindEntry {
    // What a kind's rows offer beyond the shared table's actions; they decide the kind's table
    // class and its menu items.
    enum Capability {
        Containers = 0x1, // rows have containers to choose
        Loggable = 0x2,   // rows can stream their logs
        Scalable = 0x4,   // rows can be scaled
        Runnable = 0x8,   // rows can start a job now
    };
    Q_DECLARE_FLAGS(Capabilities, Capability)

    QString kind;           // the kind word: the key of its entry, its sidebar row and its page
    QString sidebarGroup;   // the header the sidebar shows it under
    QString sidebarTitle;   // its row in the sidebar; lower-cased, its key in the tab host's maps
    int sidebarPosition;    // its place among the sidebar's kinds, from 0
    QString pageTitle;      // how its page names it
    QStringList scopeWords; // the custom-action scopes that lead to its table, compared exactly
    Capabilities capabilities = {};
    // Of a loggable kind without containers: what its rows' names follow in a logs target
    // ("svc/" ...), kubectl resolving the object to its pods.
    QString logsTargetPrefix = {};
    ListingTemplate listing = {};
    KindDescriptor descriptor = {}; // how its rows are listed and shown, made with its row type

    QString sidebarName() const { return sidebarTitle.toLower(); }
    bool has(Capability capability) const { return capabilities.testFlag(capability); }
};
Q_DECLARE_OPERATORS_FOR_FLAGS(KindEntry::Capabilities)

namespace KindRegistry {
// Every kind, in the tab host's order. Made once and never changed.
const QList<KindEntry>& kinds();
// The entry of a kind word ("pod", "replicaset", ...), or null.
const KindEntry* byKind(const QString& kind);
// The descriptor of a kind word the registry holds; another word is a programming error and ends
// the program. Never moves, so listings on the worker may keep pointers to it.
const KindDescriptor& descriptor(const QString& kind);
// Every kind in the sidebar's order; a header's kinds follow one another.
QList<const KindEntry*> sidebarOrder();
} // namespace KindRegistry
