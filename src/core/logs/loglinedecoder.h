#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Turns the bytes of one log stream, in the pieces its pipe delivers, into whole lines of text.
// Each line is decoded on its own, whatever is not UTF-8 in it becoming U+FFFD, so that a bad
// byte never costs its neighbours; a character split between two pieces is joined again, since
// a line is only decoded once its end has come.
class LogLineDecoder final {
public:
    // The lines that these bytes complete, each ending in "\n" (a CR before it dropped); the
    // unfinished last one waits for the rest.
    QString decode(QByteArrayView bytes);
    // At the stream's end: the unfinished last line ended with "\n", or nothing when there is none.
    QString finish();

    // How many bytes of an unfinished line are held.
    qsizetype heldBytes() const { return line_.size(); }

private:
    void appendLine(QString& out, QByteArrayView line);

    QStringDecoder decoder_{QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    // The unfinished line's bytes.
    QByteArray line_;
};
