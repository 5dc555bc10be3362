#pragma once

class QFileDialog;

// The open panels' detailed list gives every column the width of its content, the name column
// what is left: at their fixed widths "Type" and the dates were cut short.
void fitChooserColumns(QFileDialog* dialog);
