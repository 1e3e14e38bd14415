#pragma once
// The look of the two panes from the display settings: background and text colours, fonts
// and sizes. It is the font dialog's target, so what the dialog hands over lands in the
// settings and on the panes in one step, and start-up applies the loaded settings here.

#include <string>

#include "options/fontchoices.h"

class QWidget;

namespace zorvek {

class Platform;
struct TerminalSettings;

class TPaneAppearance final : public FontSettingsTarget {
public:
    // window: the parent of the error box; the panes and the settings outlive this object.
    TPaneAppearance(Platform& platform, QWidget* window, TerminalSettings& settings, QWidget* receivePane,
                    QWidget* transmitPane);

    // Start-up: every display setting onto the panes. A size that is no number is
    // reported and takes its default; the rest of start-up goes on, so a save afterwards
    // writes a size the next start can read.
    void ApplyDisplaySettings();

    // FontSettingsTarget: stores the box's setting and shows it. The size setters raise
    // EConvertError for a text that is not a whole number, after storing it.
    void Set(FontBox box, const std::string& text) override;

private:
    void SetReceiveFont(const std::string& name);
    void SetTransmitFont(const std::string& name);
    void SetReceiveFontSize(const std::string& size);
    void SetTransmitFontSize(const std::string& size);
    void SetReceiveColor(const std::string& color);
    void SetTransmitColor(const std::string& color);

    Platform& platform_;
    QWidget* window_;
    TerminalSettings& settings_;
    QWidget* receivePane_;
    QWidget* transmitPane_;
};

} // namespace zorvek
