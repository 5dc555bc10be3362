#pragma once

#include <QString>

// Hides the values of a Secret in the YAML that kubectl prints for it (`kubectl get ... -o yaml`),
// keeping every key and every other byte as kubectl printed it, so a preview file of a secret
// holds no secret. The values under the top-level `data` and `stringData` maps become a mask with
// their size in bytes (decoded bytes for `data`, UTF-8 bytes for `stringData`), and so does the
// last-applied annotation, which holds the whole object as kubectl apply sent it.
namespace SecretYamlMask {

// True when a document of the text is a mapping whose top-level `kind` is Secret. A text that is
// not valid YAML counts as a secret when any line of it reads as `kind: Secret`.
bool isSecret(const QString& yaml);

// The text with the values hidden; a text that is not a Secret comes back unchanged, and a secret
// whose YAML cannot be read comes back as unreadableText().
QString masked(const QString& yaml);

// The mask of a value of this many bytes, as it stands after the key: "<hidden: 24 bytes>" in
// double quotes, so the line stays valid YAML.
QString maskText(qsizetype bytes);

// What stands in place of a secret whose YAML cannot be read.
QString unreadableText();

} // namespace SecretYamlMask
