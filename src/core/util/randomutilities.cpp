#include "core/util/randomutilities.h"

#include <QRandomGenerator>

QString randomName(qsizetype length) {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    const auto size = static_cast<quint32>(alphabet.size());
    // Rejection sampling: values in the ragged top end of the range would favour some letters.
    const quint32 limit = std::numeric_limits<quint32>::max() - std::numeric_limits<quint32>::max() % size;
    QString name;
    name.reserve(length);
    QRandomGenerator* generator = QRandomGenerator::system();
    while (name.size() < length) {
        const quint32 value = generator->generate();
        if (value < limit)
            name.append(alphabet.at(value % size));
    }
    return name;
}
