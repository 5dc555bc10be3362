/*
 * Builds a fixed-size dialog of three centred labels and leaves the version label empty, for the
 * caller to fill through the accessor with text the static helper can format.
 */
#include "ui/window/aboutcontroller.h"

#include <QLabel>
#include <QVBoxLayout>

AboutController::AboutController(QWidget* parent)
    : QDialog(parent)
    , versionLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(QStringLiteral("About Marrowvane"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Marrowvane"), this);
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    versionLabel_->setObjectName(QStringLiteral("versionLabel"));
    versionLabel_->setAlignment(Qt::AlignCenter);
    auto* blurb =
        new QLabel(QStringLiteral("Look at and operate Kubernetes clusters through kubectl."), this);
    blurb->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    layout->addWidget(versionLabel_);
    layout->addWidget(blurb);
    // Each dimension is the larger of the layout's hint and 360 by 160: a hint of 400 by 120 gives
    // 400 by 160.
    setFixedSize(sizeHint().expandedTo(QSize(360, 160)));
}

// "1.2" and "34" give "Version 1.2 (Build 34)".
QString AboutController::versionText(const QString& shortVersion, const QString& build) {
    return QStringLiteral("Version ") + shortVersion + QStringLiteral(" (Build ") + build +
           QStringLiteral(")");
}
