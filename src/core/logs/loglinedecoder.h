#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

// Turns the bytes of one log stream, in the pieces its pipe delivers, into whole lines of text.
// Each line is decoded on its own, whatever is not UTF-8 in it becoming U+FFFD, so that a bad
// byte never costs its neighbours; a character split between two pieces is joined again, since
// a line is only decoded once its end has come.
//
// A line longer than kMaxLineLength characters is cut there and marked with how much more it
// had: a text view lays out a line as a whole, and one of some megabytes holds up the window for
// minutes. Of a line that long only the shown part is kept, however long it goes on.
class LogLineDecoder final {
public:
    static constexpr qsizetype kMaxLineLength = 5000;
    // Enough bytes for kMaxLineLength characters, of at most four bytes each.
    static constexpr qsizetype kHeldBytes = 4 * kMaxLineLength;

    // The lines that these bytes complete, each ending in "\n" (a CR before it dropped); the
    // unfinished last one waits for the rest.
    QString decode(QByteArrayView bytes);
    // At the stream's end: the unfinished last line ended with "\n", or nothing when there is none.
    QString finish();

    // How many bytes of an unfinished line are held: never more than kHeldBytes.
    qsizetype heldBytes() const { return line_.size() + cutLine_.size() * qsizetype(sizeof(QChar)); }

    // What follows the shown part of a cut line.
    static QString cutMark(qsizetype more);

private:
    void appendLine(QString& out, QByteArrayView line);
    // The unfinished line has grown past what is held: from here on only its first characters.
    void beginCutting();
    // Bytes of a line being cut; `ends` when its line break follows them.
    void addToCut(QByteArrayView bytes, bool ends);
    void endCut(QString& out);

    QStringDecoder decoder_{QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    // The unfinished line's bytes; while it is being cut, only an unfinished character (or a CR)
    // at the end of the last piece.
    QByteArray line_;
    bool cutting_ = false;
    // While cutting: the shown part, its characters, and how many more there were.
    QString cutLine_;
    qsizetype cutLineCharacters_ = 0;
    qsizetype more_ = 0;
};
