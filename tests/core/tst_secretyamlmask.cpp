/*
 * Runs whole YAML texts through SecretYamlMask and compares the whole result, so the checks cover
 * the bytes that must stay as well as the values that must go. Qt Test pairs each slot with the
 * one of the same name ending in _data and calls it once per row. Two tables expect masks that
 * carry a byte count, one expects the fixed text of unreadableText(), and one expects its input
 * back. The rows share no state, so a row can be added or run alone.
 */
#include "core/preview/secretyamlmask.h"

#include <QTest>

// The forms below are the ones kubectl's YAML printer uses (seen in its output for such values);
// each expected size is the byte count of the value the form stands for.
class TestSecretYamlMask : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sizes follow the section: a value under data counts its decoded base64 bytes, one under
    // stringData counts the UTF-8 bytes of the text YAML reads from it, after folding, chomping
    // and escapes.
    void masked_data() {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("expected");

        const QString head = QStringLiteral("apiVersion: v1\n");
        const QString tail =
            QStringLiteral("kind: Secret\nmetadata:\n  name: s\n  namespace: default\ntype: Opaque");

        // Four base64 characters without padding stand for three bytes: the password has eight, so
        // 6 bytes, and the username four, so 3.
        QTest::newRow("data: decoded sizes, keys kept")
            << head + "data:\n  password: czNjcjN0\n  username: YXBw\n" + tail
            << head + "data:\n  password: \"<hidden: 6 bytes>\"\n  username: \"<hidden: 3 bytes>\"\n" + tail;
        QTest::newRow("data: quoted keys and values, empty and one byte")
            << head + "data:\n  \"1\": MTIz\n  e: \"\"\n  \"n\": bnVsbA==\n  one: eA==\n" + tail
            << head +
                   "data:\n  \"1\": \"<hidden: 3 bytes>\"\n  e: \"<hidden: 0 bytes>\"\n  \"n\": \"<hidden: 4 "
                   "bytes>\"\n"
                   "  one: \"<hidden: 1 byte>\"\n" +
                   tail;
        // The star is outside the base64 alphabet, so nothing can be decoded and the ten
        // characters are counted as they stand.
        QTest::newRow("data: text that is not base64 counts as text")
            << head + "data:\n  odd: not*base64\n" + tail
            << head + "data:\n  odd: \"<hidden: 10 bytes>\"\n" + tail;
        // clip is 8 + 1 + 8 + 1 = 18, with one final break; keep is a letter and three breaks, 4;
        // strip drops its break, 3. In lead the 2 fixes the indentation at two deeper than the
        // key, so the fifth blank belongs to the text: 14 + 1 + 1 = 16.
        QTest::newRow("stringData: literal blocks with their chomping")
            << head + tail +
                   "\nstringData:\n  clip: |\n    line one\n    line two\n  keep: |+\n    a\n\n\n  strip: "
                   "|-\n"
                   "    abc\n  lead: |2-\n     leading space\n    x\ntype: Opaque"
            << head + tail +
                   "\nstringData:\n  clip: \"<hidden: 18 bytes>\"\n  keep: \"<hidden: 4 bytes>\"\n"
                   "  strip: \"<hidden: 3 bytes>\"\n  lead: \"<hidden: 16 bytes>\"\ntype: Opaque";
        // Folding turns a single break into a blank and an empty line into one break: 3 + 1 + 3 +
        // 1 + 5 + 1 = 14. Lines indented deeper keep their breaks and blanks, so g is a, break,
        // two blanks and b, break, c, which is 7.
        QTest::newRow("stringData: folded blocks")
            << head + tail +
                   "\nstringData:\n  f: >\n    one\n    two\n\n    three\n  g: >-\n    a\n      b\n    c\n"
            << head + tail + "\nstringData:\n  f: \"<hidden: 14 bytes>\"\n  g: \"<hidden: 7 bytes>\"\n";
        // long is five words and four blanks, 24. In q each doubled quote is one character and the
        // final blank counts: 15. In dq the break folds to a blank and each escaped line feed is
        // one byte: 11. In br the backslash before the break joins both halves: 4.
        QTest::newRow("stringData: plain and quoted values folded over lines")
            << head + tail +
                   "\nstringData:\n  long: word word word\n    word word\n  q: 'it''s it''s\n    it''s '\n"
                   "  dq: \"x x\n    x \\n\\nend\"\n  br: \"ab\\\n    cd\"\n"
            << head + tail +
                   "\nstringData:\n  long: \"<hidden: 24 bytes>\"\n  q: \"<hidden: 15 bytes>\"\n"
                   "  dq: \"<hidden: 11 bytes>\"\n  br: \"<hidden: 4 bytes>\"\n";
        QTest::newRow("stringData: escapes and non-ASCII text")
            << head + tail + "\nstringData:\n  tabbed: \"a\\tb\"\n  uni: café ☃\n  u: \"\\u00e9\\x41\\\"\"\n"
            << head + tail +
                   "\nstringData:\n  tabbed: \"<hidden: 3 bytes>\"\n  uni: \"<hidden: 9 bytes>\"\n"
                   "  u: \"<hidden: 4 bytes>\"\n";
        QTest::newRow("a key too long for one line")
            << head + tail + "\nstringData:\n  ? " + QString(140, QLatin1Char('k')) + "\n  : value\n  z: q\n"
            << head + tail + "\nstringData:\n  ? " + QString(140, QLatin1Char('k')) +
                   "\n  : \"<hidden: 5 bytes>\"\n  z: \"<hidden: 1 byte>\"\n";
        // The annotation repeats the data values, so it would show what the masks hide. It counts
        // as plain text: 21 characters of JSON and the one break that the literal block keeps.
        QTest::newRow("last-applied annotation hidden, other annotations kept")
            << head + "data:\n  a: Yg==\nkind: Secret\nmetadata:\n  annotations:\n    team: payments\n"
                      "    kubectl.kubernetes.io/last-applied-configuration: |\n"
                      "      {\"data\":{\"a\":\"Yg==\"}}\n  name: s\ntype: Opaque"
            << head +
                   "data:\n  a: \"<hidden: 1 byte>\"\nkind: Secret\nmetadata:\n  annotations:\n    team: "
                   "payments\n"
                   "    kubectl.kubernetes.io/last-applied-configuration: \"<hidden: 22 bytes>\"\n  name: s\n"
                   "type: Opaque";
        QTest::newRow("empty maps stay as they are")
            << head + "data: {}\n" + tail << head + "data: {}\n" + tail;
    }
    void masked() {
        QFETCH(QString, yaml);
        QFETCH(QString, expected);
        QCOMPARE(SecretYamlMask::masked(yaml), expected);
    }

    // Forms a YAML text may hold beyond the ones kubectl prints: each value is hidden in place,
    // every other byte stays as it was (comments, quotes of keys, line ends, anchors), and no
    // value stays readable, not even through an alias.
    void hostileForms_data() {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("expected");

        QTest::newRow("comments after values")
            << "data:\n  a: c2Vj # the key\n  b: 'eHl6' # quoted\n  c: \"YWJj\"   # double\nkind: Secret\n"
            << "data:\n  a: \"<hidden: 3 bytes>\" # the key\n  b: \"<hidden: 3 bytes>\" # quoted\n"
               "  c: \"<hidden: 3 bytes>\"   # double\nkind: Secret\n";
        QTest::newRow("a comment after the key, the value on the lines below")
            << "kind: Secret\nstringData:\n  n: # note\n    word\n    more\n"
            << "kind: Secret\nstringData:\n  n: # note\n    \"<hidden: 9 bytes>\"\n";
        // Escaped quotes and a hash inside the quotes do not end the value: k reads as a"b #c\d, 8
        // bytes. A NUL counts like any other byte, so z is 3 and not 0.
        QTest::newRow("double quotes holding a quote, a hash, a backslash and a NUL")
            << "kind: Secret\nstringData:\n  k: \"a\\\"b #c\\\\d\" # c\n  z: \"\\x00ab\"\n"
            << "kind: Secret\nstringData:\n  k: \"<hidden: 8 bytes>\" # c\n  z: \"<hidden: 3 bytes>\"\n";
        QTest::newRow("single quotes over lines with an empty line")
            << "kind: Secret\nstringData:\n  s: 'one\n\n    two'''\n  t: x\n"
            << "kind: Secret\nstringData:\n  s: \"<hidden: 8 bytes>\"\n  t: \"<hidden: 1 byte>\"\n";
        // A comment in the block's header goes with the block, unlike one after a plain value. The
        // empty line at the end is part of k because of the plus sign, so it leaves the text too:
        // 3 + 2 = 5.
        QTest::newRow("block scalars: header comment, keep chomping at the end")
            << "kind: Secret\nstringData:\n  p: |-  # pem\n    abc\n    def\n  k: >+\n    abc\n\n"
            << "kind: Secret\nstringData:\n  p: \"<hidden: 7 bytes>\"\n  k: \"<hidden: 5 bytes>\"\n";
        QTest::newRow("block scalar without a final line break")
            << "kind: Secret\nstringData:\n  p: |\n    abc"
            << "kind: Secret\nstringData:\n  p: \"<hidden: 3 bytes>\"";
        // An empty value has no text to replace, so a blank and a mask are put in after the colon.
        // The tag goes with its value, else the mask would be read as binary data.
        QTest::newRow("an empty value and a tagged one")
            << "data:\n  e:\n  t: !!binary YWJj\nkind: Secret\n"
            << "data:\n  e: \"<hidden: 0 bytes>\"\n  t: \"<hidden: 3 bytes>\"\nkind: Secret\n";
        // The anchor stays, because the label's alias still needs it and then yields the mask. The
        // alias inside the data becomes a mask of its own with the size of the value it named.
        QTest::newRow("an alias to a hidden value, from the data and from a label")
            << "data:\n  b: &pw cGFzcw==\n  c: *pw\nkind: Secret\nmetadata:\n  labels:\n    copy: *pw\n"
            << "data:\n  b: &pw \"<hidden: 4 bytes>\"\n  c: \"<hidden: 4 bytes>\"\nkind: Secret\nmetadata:\n"
               "  labels:\n    copy: *pw\n";
        // Replacing d alone would leave the value readable at the label, so the anchored text is
        // masked too; tier, its neighbour, is not.
        QTest::newRow("an alias in the data hides the value where it stands")
            << "apiVersion: v1\nkind: Secret\nmetadata:\n  labels:\n    team: &lab bGFiZWw=\n    tier: web\n"
               "data:\n  d: *lab\n"
            << "apiVersion: v1\nkind: Secret\nmetadata:\n  labels:\n    team: &lab \"<hidden: 5 bytes>\"\n"
               "    tier: web\ndata:\n  d: \"<hidden: 5 bytes>\"\n";
        // The map is reached through stringData, so its values count as text, 4 bytes each and not
        // 3, and stringData keeps its alias, which now leads to masks.
        QTest::newRow("the whole map by alias")
            << "kind: Secret\nmetadata:\n  m: &m {k: YWJj, j: \"ZGVm\"}\nstringData: *m\n"
            << "kind: Secret\nmetadata:\n  m: &m {k: \"<hidden: 4 bytes>\", j: \"<hidden: 4 bytes>\"}\n"
               "stringData: *m\n";
        QTest::newRow("flow map")
            << "data: {a: YWJj, \"b\": 'eHl6'}\nkind: Secret\n"
            << "data: {a: \"<hidden: 3 bytes>\", \"b\": \"<hidden: 3 bytes>\"}\nkind: Secret\n";
        QTest::newRow("a secret written as JSON")
            << "{\"apiVersion\":\"v1\",\"data\":{\"a\":\"YWJj\",\"b\":\"eHl6\"},\"kind\":\"Secret\"}"
            << "{\"apiVersion\":\"v1\",\"data\":{\"a\":\"<hidden: 3 bytes>\",\"b\":\"<hidden: 3 bytes>\"},"
               "\"kind\":\"Secret\"}";
        // The sizes are those of the source text: x: 1 is 4, and the list is 3 + 1 + 5 = 9 with
        // the inner break and two blanks. The list stands at its key's own indentation, where a
        // quoted text could not, so the mask goes four blanks in.
        QTest::newRow("a map or list where a value belongs is hidden whole, by its text's size")
            << "data:\n  nested:\n    x: 1\n  list:\n  - a\n  - b\n  after: YQ==\nkind: Secret\n"
            << "data:\n  nested:\n    \"<hidden: 4 bytes>\"\n  list:\n    \"<hidden: 9 bytes>\"\n"
               "  after: \"<hidden: 1 byte>\"\nkind: Secret\n";
        QTest::newRow("CR LF line ends")
            << "apiVersion: v1\r\ndata:\r\n  a: c2Vj\r\nkind: Secret\r\nstringData:\r\n  b: |\r\n    line "
               "one\r\n"
               "    line two\r\n  c: \"x\r\n    y\"\r\ntype: Opaque\r\n"
            << "apiVersion: v1\r\ndata:\r\n  a: \"<hidden: 3 bytes>\"\r\nkind: Secret\r\nstringData:\r\n"
               "  b: \"<hidden: 18 bytes>\"\r\n  c: \"<hidden: 3 bytes>\"\r\ntype: Opaque\r\n";
        QTest::newRow("data keys in other places are left alone")
            << "apiVersion: v1\nkind: Secret\nmetadata:\n  annotations:\n    data: visible\n"
               "    kubectl.kubernetes.io/last-applied-configuration: '{\"data\":{\"a\":\"YWJj\"}}'\n"
               "  labels:\n    data: keep\nspec:\n  data:\n    x: y\n"
            << "apiVersion: v1\nkind: Secret\nmetadata:\n  annotations:\n    data: visible\n"
               "    kubectl.kubernetes.io/last-applied-configuration: \"<hidden: 21 bytes>\"\n"
               "  labels:\n    data: keep\nspec:\n  data:\n    x: y\n";
        QTest::newRow("quoted keys and a quoted kind")
            << "\"kind\": \"Secret\"\n\"data\":\n  \"k\": YWJj\n"
            << "\"kind\": \"Secret\"\n\"data\":\n  \"k\": \"<hidden: 3 bytes>\"\n";
        QTest::newRow("several documents: only the secret's values")
            << "---\napiVersion: v1\ndata:\n  a: b\nkind: ConfigMap\n---\ndata:\n  a: YWJj\nkind: Secret\n"
            << "---\napiVersion: v1\ndata:\n  a: b\nkind: ConfigMap\n---\ndata:\n  a: \"<hidden: 3 bytes>\"\n"
               "kind: Secret\n";
        // The parser counts places in characters; a byte order mark and characters of two, three
        // and four bytes before a value must not shift them.
        QTest::newRow("byte order mark and non-ASCII text before the values")
            << QChar(0xFEFF) + QString::fromUtf8("apiVersion: v1\nkind: Secret\nmetadata:\n  labels:\n"
                                                 "    note: café ☃ 😀\nstringData:\n  k: é😀x\n  j: plain\n")
            << QChar(0xFEFF) + QString::fromUtf8("apiVersion: v1\nkind: Secret\nmetadata:\n  labels:\n"
                                                 "    note: café ☃ 😀\nstringData:\n"
                                                 "  k: \"<hidden: 7 bytes>\"\n  j: \"<hidden: 5 bytes>\"\n");
    }
    void hostileForms() {
        QFETCH(QString, yaml);
        QFETCH(QString, expected);
        QVERIFY(SecretYamlMask::isSecret(yaml));
        QCOMPARE(SecretYamlMask::masked(yaml), expected);
    }

    // A secret whose text cannot be read as YAML, or whose masks would not hold, shows none of
    // its bytes, and still counts as a secret, so its file stays the owner's only.
    void unreadableSecretsShowNothing_data() {
        QTest::addColumn<QString>("yaml");
        // The open quote swallows the kind line, so no parse yields a kind, yet the text must
        // still count as a secret.
        QTest::newRow("quote never closed") << QStringLiteral("data:\n  a: \"c2Vj\nkind: Secret\n");
        QTest::newRow("indentation that fits no map")
            << QStringLiteral("kind: Secret\ndata:\n  a: c2Vj\n b: eHl6\n");
        QTest::newRow("tab indentation") << QStringLiteral("kind: Secret\ndata:\n\ta: c2Vj\n");
        QTest::newRow("alias to no anchor") << QStringLiteral("kind: Secret\ndata:\n  a: *nope\n");
        // The kind here is quoted and sits in a list item. In valid YAML a nested kind does not
        // count, as the reference row further down shows; in a broken text it must.
        QTest::newRow("kind quoted and indented in a broken text")
            << QStringLiteral("items:\n- data: {a: 'c2Vj\n  'kind': \"Secret\"\n");
        // The mask would stand in the key's place: the parse of the result differs, so it is refused.
        QTest::newRow("key without a value in a flow map")
            << QStringLiteral("kind: Secret\ndata: {a, b: YQ==}\n");
        // Hiding the map whole would drop the anchor that the label's alias names.
        QTest::newRow("alias to a value inside a map that is hidden whole") << QStringLiteral(
            "kind: Secret\ndata:\n  n:\n    x: &in c2Vj\nmetadata:\n  labels:\n    l: *in\n");
    }
    void unreadableSecretsShowNothing() {
        QFETCH(QString, yaml);
        QVERIFY(SecretYamlMask::isSecret(yaml));
        QCOMPARE(SecretYamlMask::masked(yaml), SecretYamlMask::unreadableText());
    }

    // Only a Secret is touched: the data of a config map and a "kind: Secret" deeper in another
    // object (a reference to one) are left alone.
    void otherObjectsUnchanged_data() {
        QTest::addColumn<QString>("yaml");
        QTest::newRow("config map") << QStringLiteral(
            "apiVersion: v1\ndata:\n  LOG_LEVEL: info\nkind: ConfigMap\nmetadata:\n  name: app-config");
        QTest::newRow("reference to a secret")
            << QStringLiteral("apiVersion: v1\ndata:\n  ref: x\nkind: ConfigMap\nmetadata:\n  "
                              "ownerReferences:\n  - kind: Secret\n"
                              "    name: s");
        QTest::newRow("the word in a value") << QStringLiteral(
            "apiVersion: v1\ndata:\n  note: |\n    kind: Secret\nkind: ConfigMap\nmetadata:\n  name: c");
        // Broken the same way as the first unreadable row, but with no Secret named: it comes back
        // as it was instead of being replaced.
        QTest::newRow("config map that is not valid YAML")
            << QStringLiteral("apiVersion: v1\ndata:\n  a: \"open\nkind: ConfigMap\n");
    }
    void otherObjectsUnchanged() {
        QFETCH(QString, yaml);
        QVERIFY(!SecretYamlMask::isSecret(yaml));
        QCOMPARE(SecretYamlMask::masked(yaml), yaml);
    }
};

// The tests handle strings alone, so they run without an application object. The .moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestSecretYamlMask)
#include "tst_secretyamlmask.moc"
