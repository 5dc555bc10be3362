#pragma once

class KubeWindowState;
class QWidget;
class SharedContentViewController;
struct KindEntry;

// The one place that turns a kind into its table page.
namespace TableFactory {
// The kind's own controller where its rows offer actions of their own, the shared table
// otherwise. The table runs kubectl for the window whose state it is given.
SharedContentViewController* makeContentController(const KindEntry& kind, const KubeWindowState* windowState,
                                                   QWidget* parent);
} // namespace TableFactory
