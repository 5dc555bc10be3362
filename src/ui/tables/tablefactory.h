#pragma once

class QWidget;
class SharedContentViewController;
struct KindEntry;

// The one place that turns a kind into its table page.
namespace TableFactory {
// The kind's own controller where its rows offer actions of their own, the shared table
// otherwise.
SharedContentViewController* makeContentController(const KindEntry& kind, QWidget* parent);
} // namespace TableFactory
