#pragma once
// Hands the port device a driver that passes every call to one the test keeps, so the
// test can still look at it after the main window (and the device) are gone.

#include <memory>

#include "support/scripteddriver.h"

namespace zorvek::testkit {

// Base is the driver interface the port device expects (SerialDriver, or one that adds to it).
template <typename Base>
class ForwardingDriverTo : public Base {
public:
    explicit ForwardingDriverTo(SerialDriver& inner) : inner_(inner) {}

    int Open(const std::string& name) override { return inner_.Open(name); }
    void Close() override { inner_.Close(); }
    int GetSettings(LineSettings& s) override { return inner_.GetSettings(s); }
    int SetSettings(const LineSettings& s) override { return inner_.SetSettings(s); }
    int SetBuffers(std::size_t in, std::size_t out) override { return inner_.SetBuffers(in, out); }
    int SetTimeouts(const CommTimeouts& t) override { return inner_.SetTimeouts(t); }
    int SetEventMask(unsigned mask) override { return inner_.SetEventMask(mask); }
    int GetModemStatus(unsigned& status) override { return inner_.GetModemStatus(status); }
    int Purge() override { return inner_.Purge(); }
    WaitResult WaitForInput(int timeoutMs) override { return inner_.WaitForInput(timeoutMs); }
    int InputCount(std::size_t& count) override { return inner_.InputCount(count); }
    int Read(char* buffer, std::size_t size, std::size_t& got) override { return inner_.Read(buffer, size, got); }
    void CancelInputWait() override { inner_.CancelInputWait(); }
    int Write(const char* data, std::size_t size) override { return inner_.Write(data, size); }
    void CancelWrite() override { inner_.CancelWrite(); }

private:
    SerialDriver& inner_;
};

using ForwardingDriver = ForwardingDriverTo<SerialDriver>;

} // namespace zorvek::testkit
