#pragma once

#include <QString>

// The kubectl front's context and namespace listings. Each kind's own listing is its entry in the
// kinds registry.
QString contextsTemplateArgument();
QString namespacesTemplateArgument();
