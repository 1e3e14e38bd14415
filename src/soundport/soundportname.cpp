/*
 * Splits a sound-card port's name into input, output and serial device, judging only its spelling:
 * no device is opened or looked up. ParseAudioPortName checks the prefix, cuts off the option,
 * then splits the rest at the comma. PortLinesKeyNothing runs the same parse and looks only at the
 * serial device.
 */
#include "soundport/soundportname.h"

#include <algorithm>
#include <cctype>

namespace zorvek {

namespace {

bool HasSpace(const std::string& s)
{
    // The parameter is unsigned because isspace and iscntrl are undefined for negative values,
    // which bytes from 128 up can be as plain char.
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); });
}

} // namespace

bool IsAudioPortName(const std::string& device) { return device == "audio" || device.starts_with("audio:"); }

bool PortLinesKeyNothing(const std::string& device)
{
    if (!IsAudioPortName(device)) return false;
    AudioPortName name;
    std::string problem;
    // A malformed sound-card name counts as keying nothing too.
    return !ParseAudioPortName(device, name, problem) || name.FskDevice.empty();
}

bool ParseAudioPortName(const std::string& device, AudioPortName& name, std::string& problem)
{
    name = {};
    problem.clear();
    // Clears the parts already read, so a refused name leaves nothing half filled.
    auto fail = [&](std::string why) {
        problem = "'" + device + "': " + std::move(why);
        name = {};
        return false;
    };
    if (!IsAudioPortName(device)) return fail("a sound-card port is named audio, audio:INPUT or audio:INPUT,OUTPUT");
    if (device == "audio") return true;
    std::string rest = device.substr(6);

    // The option goes first, so a comma after "?fsk=" belongs to the serial path and does not
    // start an output name.
    const auto query = rest.find('?');
    if (query != std::string::npos) {
        const std::string option = rest.substr(query + 1);
        rest.erase(query);
        if (!option.starts_with("fsk="))
            return fail("the only option is ?fsk=DEVICE (the serial device that sends the codes)");
        name.FskDevice = option.substr(4);
        if (name.FskDevice.empty() || name.FskDevice.front() != '/' || HasSpace(name.FskDevice))
            return fail("?fsk= needs the serial device's path, as /dev/ttyUSB0");
    }

    const auto comma = rest.find(',');
    name.Input = rest.substr(0, comma);
    if (comma != std::string::npos) {
        name.Output = rest.substr(comma + 1);
        if (name.Output.find(',') != std::string::npos)
            return fail("name at most two devices, the input and the output, with one comma between");
        if (name.Output.empty()) return fail("the output's name is missing after the comma");
        if (!name.FskDevice.empty())
            return fail("a port sending on ?fsk= plays no audio: name no output device");
    }
    if (HasSpace(name.Input) || HasSpace(name.Output)) return fail("device names have no spaces");
    return true;
}

} // namespace zorvek
