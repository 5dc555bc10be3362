/*
 * Turns a pod's container counts, phase and reasons into the image name and text of its status.
 */
#include "core/kinds/pod.h"

namespace {
const QString kSucceeded = QStringLiteral("Succeeded");
}

QString Pod::isReadyImage() const {
    if (readyCount > 0 && notReadyCount == 0)
        return availableImage();
    if (status != kSucceeded)
        return unavailableImage();
    return completedImage();
}

QString Pod::isReadyText() const {
    // With 2 ready and 1 not ready this gives "2/3 Running".
    if (status == QLatin1String("Running"))
        return QStringLiteral("%1/%2 Running").arg(readyCount).arg(readyCount + notReadyCount);
    if (status != kSucceeded && !reason.isEmpty())
        return status + QStringLiteral(": ") + reason;
    return status;
}
