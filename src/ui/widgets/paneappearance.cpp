/*
 * Carries the stored colours, fonts and sizes to the receive and transmit panes.
 * ApplyDisplaySettings pushes them all at once, while Set handles a single changed box. Both use
 * the same setters for what shows immediately, so the settings and the panes change together.
 */
#include "ui/widgets/paneappearance.h"

#include "settings/convert.h"
#include "settings/settingskeys.h"
#include "settings/terminalsettings.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/widgets/panestyle.h"

namespace zorvek {

TPaneAppearance::TPaneAppearance(Platform& platform, QWidget* window, TerminalSettings& settings,
                                 QWidget* receivePane, QWidget* transmitPane)
    : platform_(platform), window_(window), settings_(settings), receivePane_(receivePane),
      transmitPane_(transmitPane)
{
}

void TPaneAppearance::ApplyDisplaySettings()
{
    SetReceiveColor(settings_.Receive);
    SetTransmitColor(settings_.Transmit);
    SetPaneColor(receivePane_, QPalette::Text, settings_.ReceiveText);
    SetPaneColor(transmitPane_, QPalette::Text, settings_.TransmitText);
    SetReceiveFont(settings_.ReceiveFont);
    SetTransmitFont(settings_.TransmitFont);
    // Pointers to members let one body serve both panes. If the stored size does not convert, the
    // error is shown and the default is found by matching the field in the settings table. That
    // second call is outside the try, so an error from it would leave this method.
    const auto applySize = [this](void (TPaneAppearance::*set)(const std::string&),
                                  std::string TerminalSettings::*field) {
        try {
            (this->*set)(settings_.*field);
        } catch (const EConvertError& e) {
            ShowErrorBox(platform_, window_, FromLatin1(e.what()));
            for (const SettingKey& k : SettingKeys())
                if (k.Text == field) (this->*set)(k.Default);
        }
    };
    applySize(&TPaneAppearance::SetReceiveFontSize, &TerminalSettings::ReceiveFontSize);
    applySize(&TPaneAppearance::SetTransmitFontSize, &TerminalSettings::TransmitFontSize);
}

// The size cases can throw EConvertError, which is not caught here; the caller has to deal with
// it.
void TPaneAppearance::Set(FontBox box, const std::string& text)
{
    switch (box) {
    case FontBox::ReceiveFont: SetReceiveFont(text); break;
    // The text colours reach the panes at the next start; the highlight and echo colours
    // are read where they are used.
    case FontBox::ReceiveText: settings_.ReceiveText = text; break;
    case FontBox::ReceiveSize: SetReceiveFontSize(text); break;
    case FontBox::EchoColor: settings_.EchoColor = text; break;
    case FontBox::ReceiveColor: SetReceiveColor(text); break;
    case FontBox::TransmitFont: SetTransmitFont(text); break;
    case FontBox::TransmitText: settings_.TransmitText = text; break;
    case FontBox::TransmitSize: SetTransmitFontSize(text); break;
    case FontBox::HighLight: settings_.TransmitHighLight = text; break;
    case FontBox::TransmitColor: SetTransmitColor(text); break;
    }
}

void TPaneAppearance::SetReceiveFont(const std::string& name)
{
    settings_.ReceiveFont = name;
    SetPaneFontFamily(receivePane_, name);
}

void TPaneAppearance::SetTransmitFont(const std::string& name)
{
    settings_.TransmitFont = name;
    SetPaneFontFamily(transmitPane_, name);
}

// Stores nothing itself, unlike the font and colour setters: the settings field goes to
// SetPaneFontSize along with the new text.
void TPaneAppearance::SetReceiveFontSize(const std::string& size)
{
    SetPaneFontSize(receivePane_, settings_.ReceiveFontSize, size);
}

void TPaneAppearance::SetTransmitFontSize(const std::string& size)
{
    SetPaneFontSize(transmitPane_, settings_.TransmitFontSize, size);
}

void TPaneAppearance::SetReceiveColor(const std::string& color)
{
    settings_.Receive = color;
    // Base is the palette's background behind the text; the letters have the Text role, which this
    // leaves alone.
    SetPaneColor(receivePane_, QPalette::Base, color);
}

void TPaneAppearance::SetTransmitColor(const std::string& color)
{
    settings_.Transmit = color;
    SetPaneColor(transmitPane_, QPalette::Base, color);
}

} // namespace zorvek
