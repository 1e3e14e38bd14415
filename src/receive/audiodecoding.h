#pragma once
// "--decode-audio FILE": a recording decoded as the terminal would show it, on standard
// output, without a window. The modem gives the codes; the receive path's own rules (the
// Baudot shifts, USOS and PrintShift from the settings file, line ends) make the text.

#include <cstdio>
#include <string>
#include <vector>

#include "modem/modemframing.h"
#include "settings/terminalsettings.h"
#include "system/commandline.h"

namespace zorvek {

struct AudioDecodeRequest {
    std::string File;
    ModemTones Tones;
    double Baud = 0;  // 0: 45.45 Bd in Baudot, 110 Bd in ASCII
    bool Ascii = false;
    // Every RTTY signal in the recording, each with the tones and rate found for it.
    bool All = false;
};

struct AudioDecodeCommand {
    AudioDecodeRequest Request;
    std::string Problem;  // why the arguments are refused; empty when they are not
};

// args: "--decode-audio" and everything after it.
AudioDecodeCommand ParseDecodeAudio(const std::vector<std::string>& args);

// What --help says about it.
std::string DecodeAudioHelp();

// The framing decoded: Baudot 5 data bits with 1.5 stop bits, or the ASCII framing of
// the settings (data bits, parity, stop bits).
ModemFraming DecodeFraming(const AudioDecodeRequest& request, const TerminalSettings& settings);

// Decodes the file and writes the text to `out`; a file it cannot read is one line on
// `err`. Returns the exit code: 0, or 1 for an unreadable file or a failed write.
int RunDecodeAudio(const AudioDecodeRequest& request, const TerminalSettings& settings, std::FILE* out,
                   std::FILE* err, const std::string& program);

// "--decode-audio" for the program's command line: its arguments checked, its help, and the
// run, with the settings file of the running program (found by the rules start-up follows,
// creating no folder).
AnsweringCommand DecodeAudioCommand();

} // namespace zorvek
