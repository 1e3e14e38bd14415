#pragma once
// The check marks of the menu bar, as the operations that apply a setting move them.
// The menu implements it; the mode controls, the port link and the status panel show
// their settings through it without knowing the menu's items.

#include <string>

namespace zorvek {

class MenuMarks {
public:
    virtual ~MenuMarks() = default;

    virtual void CheckRate(const std::string& rate) = 0;  // the one item of this rate text, if any
    virtual void CheckCode(bool baudot) = 0;
    virtual void CheckMode(const std::string& mode) = 0;  // CHAR, WORD or LINE
    virtual void CheckUSOS(bool on) = 0;
    virtual void CheckSync(bool on) = 0;
    virtual void CheckASR(bool on) = 0;
    virtual void CheckTXEnabled(bool on) = 0;
    virtual void CheckCTSMode(const std::string& cts) = 0;  // ACTIVE or IGNORE
    virtual void CheckEcho(bool on) = 0;
    virtual void CheckPort(int item) = 0;  // 0: "None", 1..8: COMn
    virtual void CheckToolBar(bool on) = 0;
    virtual void CheckStatusBar(bool on) = 0;
    virtual void CheckHereIsBar(bool on) = 0;
};

} // namespace zorvek
