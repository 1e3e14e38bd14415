#include "ui/audio/sounddevices.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace zorvek {

namespace {

std::vector<SoundDeviceName> Names(const QList<QAudioDevice>& devices) {
    std::vector<SoundDeviceName> names;
    names.reserve(static_cast<std::size_t>(devices.size()));
    // Device ids are the server's byte names; keep them byte for byte.
    for (const QAudioDevice& d : devices)
        names.push_back({d.id().toStdString(), d.description().toStdString()});
    return names;
}

} // namespace

SoundDeviceLists SoundDevices() {
    return {Names(QMediaDevices::audioInputs()), Names(QMediaDevices::audioOutputs())};
}

} // namespace zorvek
