#pragma once

#include "core/kinds/kinddescriptor.h"

#include <QList>

// The descriptors of the kinds that have a table, made once and never changed, so listings on
// the worker may keep pointers to them. The kinds registry names them for its entries.
//
// Still to come, each with its own derived columns: events (listed last line first), persistent
// volumes, daemon sets, services, deployments, cron jobs and jobs. Each becomes one more
// descriptor here on the same listing, merge and model, named by its registry entry.
namespace Kinds {
const KindDescriptor& pod();
const KindDescriptor& endpoint();
const KindDescriptor& serviceAccount();
const KindDescriptor& clusterRole();
const KindDescriptor& configMap();
const KindDescriptor& replicaSet();
const KindDescriptor& secret();

// Every descriptor above, in the tab host's order.
const QList<const KindDescriptor*>& all();
// The descriptor of a kind word ("pod", "endpoint", ...), or null while it is not listed.
const KindDescriptor* byKind(const QString& kind);
} // namespace Kinds
