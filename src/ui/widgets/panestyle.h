#pragma once
// The look of a pane from the display settings: background and text colour by colour
// name, font family, font size.

#include <QPalette>

#include <string>

class QWidget;

namespace zorvek {

// A pane's background (Base) or default text colour (Text) from a colour name.
void SetPaneColor(QWidget* pane, QPalette::ColorRole role, const std::string& name);
void SetPaneFontFamily(QWidget* pane, const std::string& name);
// The size is stored in `field` before it is converted, so a bad size stays in the
// settings as typed while the conversion error is raised.
void SetPaneFontSize(QWidget* pane, std::string& field, const std::string& size);

} // namespace zorvek
