#pragma once
// Changing the line code: the framing each code puts on the port, and the order of the
// steps when the operator switches between Baudot and ASCII (pump held, port closed,
// framing set, port reopened, fall back to ASCII where Baudot cannot be had).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/commport.h"

namespace zorvek {

// The character framing of a code. No parity means: leave the port's parity as it is.
struct LineFraming {
    int ByteSize = 8;
    LineStopBits StopBits = LineStopBits::One;
    std::optional<LineParity> Parity;

    friend bool operator==(const LineFraming&, const LineFraming&) = default;
};

// 5 data bits and 1.5 stop bits; Baudot leaves the parity alone.
LineFraming BaudotFraming();
// "7" gives 7 data bits and anything else 8; "2" gives 2 stop bits and anything else 1;
// a parity word outside NONE, ODD, EVEN, MARK, SPACE leaves the parity alone.
LineFraming AsciiFraming(std::string_view dataBits, std::string_view parity, std::string_view stopBits);

// What a code change reads from the settings, at the moment it needs it.
struct LineCodeSettings {
    std::string Rate;  // converted as a whole number; a bad text raises the conversion error
    std::string ASCIIDataBits;
    std::string ASCIIParity;
    std::string ASCIIStopBits;
};

// What a code change needs of the main window. Empty hooks are skipped.
struct LineCodeHooks {
    std::function<void()> SuspendPump;  // when a pump runs
    std::function<void()> ResumePump;
    std::function<void(int ms)> Wait;  // the main thread's wait, which handles events
    std::function<LineCodeSettings()> ReadSettings;
    std::function<void()> OpenChosenPort;                      // SelectPort(ComPort)
    std::function<void(const std::string& caption)> ShowCaption;  // the code button's caption
    std::function<void(bool baudot)> ShowCode;                 // check marks and button state
    std::function<void()> SettlePort;
    std::function<void()> FellBackToAscii;  // the setting becomes "ASCII"
};

// Applies line codes one at a time. The pump's pause handles events, so another choice
// of code can arrive in the middle of a change: it is applied when the change is done,
// and the port ends in the last code chosen.
class LineCodeSelector {
public:
    // "BAUDOT" or "ASCII"; another word only settles the port. Device errors are not
    // shown (opening errors were shown by SelectPort): Baudot then falls back to ASCII,
    // and ASCII skips its remaining steps.
    void Apply(const std::string& code, TCommPort& port, const LineCodeHooks& hooks);
    bool Applying() const { return applying_; }

private:
    bool ApplyBaudot(TCommPort& port, const LineCodeHooks& hooks);
    void ApplyAscii(TCommPort& port, const LineCodeHooks& hooks);

    bool applying_ = false;
    std::optional<std::string> pending_;
};

// Holds the pump for a change of the line code and waits 10 ms; it runs again when the
// pause ends, whatever happened meanwhile.
class PumpPause {
public:
    static constexpr int kPauseMs = 10;
    explicit PumpPause(const LineCodeHooks& hooks);
    ~PumpPause();
    PumpPause(const PumpPause&) = delete;
    PumpPause& operator=(const PumpPause&) = delete;

private:
    const LineCodeHooks& hooks_;
};

} // namespace zorvek
