#pragma once
// One contact as the terminal logs it, and the ADIF record it is written as.

#include <optional>
#include <string>
#include <string_view>

#include "log/adif.h"

namespace zorvek {

struct Qso {
    std::string Call;         // the other station (the HisCall box)
    std::string StationCall;  // My Call
    std::string DateOn;       // "YYYYMMDD", UTC
    std::string TimeOn;       // "HHMMSS", UTC: when HisCall was filled or the first transmission to him began
    std::string DateOff;
    std::string TimeOff;      // when the contact was logged
    std::string Code;         // the line code: "BAUDOT" or "ASCII"
    std::optional<double> FrequencyMHz;  // from the radio through rigctld, when it is reached
    std::string RstSent = "599";
    std::string RstReceived = "599";
    std::string ExchangeSent;      // STX_STRING
    std::string ExchangeReceived;  // SRX_STRING
};

// The ADIF band of a frequency in MHz ("20m"), empty outside the amateur bands.
std::string BandOfFrequency(double mhz);

// Why a call cannot be logged, in the operator's words; empty when it can. A call is
// letters, digits and "/" (portable and country prefixes), 3 to 20 of them.
std::string CallProblem(std::string_view call);

// The record of a contact: CALL, QSO_DATE, TIME_ON, QSO_DATE_OFF, TIME_OFF, BAND and FREQ
// (when known), MODE ("RTTY"; ASCII as its SUBMODE "ASCI"), RST_SENT, RST_RCVD,
// STATION_CALLSIGN, STX_STRING, SRX_STRING (when not empty). Calls in capitals.
AdifRecord QsoRecord(const Qso& qso);

} // namespace zorvek
