#include "core/kubectl/listingtemplates.h"

// The line break after the current context is printed even when there is none, which leaves the
// first line empty. Each name is followed by a TAB, the last one included. KubeCtl::parseContexts
// reads this layout, so the two must change together.
QString contextsTemplateArgument() {
    return QStringLiteral("-ojsonpath={.current-context}\n{range .contexts[*]}{.name}\t{end}");
}

// JSONPath prints the matches on one line with a space between them, as in "default kube-system".
// Namespace names cannot contain spaces, so KubeCtl::getNamespaces can split on them.
QString namespacesTemplateArgument() {
    return QStringLiteral("-o=jsonpath={.items[*].metadata.name}");
}
