#pragma once

class QFileDialog;

// The open panels' detailed list gives every column the width of its content: at their fixed
// widths "Type" and the dates were cut short, and a name column that only took the room left
// cut long names.
void fitChooserColumns(QFileDialog* dialog);
