#pragma once

#include "core/kinds/kinddescriptor.h"

#include <QList>

// The descriptors of the kinds that have a table, made once and never changed, so listings on
// the worker may keep pointers to them. The kinds registry names them for its entries. Every
// kind is one descriptor on the same listing, merge and model.
namespace Kinds {
const KindDescriptor& pod();
const KindDescriptor& endpoint();
const KindDescriptor& serviceAccount();
const KindDescriptor& clusterRole();
const KindDescriptor& configMap();
const KindDescriptor& replicaSet();
const KindDescriptor& secret();
const KindDescriptor& event();
const KindDescriptor& persistentVolume();
const KindDescriptor& daemonSet();
const KindDescriptor& service();
const KindDescriptor& deployment();
const KindDescriptor& cronJob();
const KindDescriptor& job();

// Every descriptor above, in the tab host's order.
const QList<const KindDescriptor*>& all();
// The descriptor of a kind word ("pod", "endpoint", ...), or null for a word of no kind.
const KindDescriptor* byKind(const QString& kind);
} // namespace Kinds
