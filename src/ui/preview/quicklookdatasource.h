#pragma once

#include <QString>
#include <optional>

// One preview: the file the preview window shows and the title it shows above it.
struct QuickLookItem {
    QString filePath;
    QString title;
};

// What the preview window asks of whoever fills it (a resource table): how many items there are
// now and the item at an index, asked again whenever the window needs them, so the answers
// follow the table's selection of that moment. Main thread only.
class QuickLookDataSource {
public:
    virtual ~QuickLookDataSource() = default;
    virtual int numberOfPreviewItems() = 0;
    // None when there is nothing to show for that index (a fetch that failed).
    virtual std::optional<QuickLookItem> previewItemAtIndex(int index) = 0;
};
