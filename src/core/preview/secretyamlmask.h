#pragma once

#include <QString>

// Hides the values of a Secret in the YAML that kubectl prints for it (`kubectl get ... -o yaml`),
// keeping every key and the layout, so a preview file of a secret holds no secret. The values
// under the top-level `data` and `stringData` maps become a mask with their size in bytes
// (decoded bytes for `data`, UTF-8 bytes for `stringData`), and so does the last-applied
// annotation, which holds the whole object as kubectl apply sent it.
namespace SecretYamlMask {

// True when the text is one object whose top-level `kind` is Secret.
bool isSecret(const QString& yaml);

// The text with the values hidden; a text that is not a Secret comes back unchanged.
QString masked(const QString& yaml);

// The mask of a value of this many bytes, as it stands after the key: "<hidden: 24 bytes>" in
// double quotes, so the line stays valid YAML.
QString maskText(qsizetype bytes);

} // namespace SecretYamlMask
