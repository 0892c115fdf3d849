// Data exchange between a dialog's controls and the values behind them: loading shows the values,
// saving reads them back and checks them. The first field refused while saving shows a warning box,
// gets the focus (its text selected), and the exchange reports failure so that the dialog stays open.
#pragma once

#include <string>

#include "platform/win/dialog.h"

namespace plat::win {

class DataExchange {
public:
    DataExchange(HWND dialog, bool save) : dialog_(dialog), save_(save) {}

    bool Saving() const { return save_; }
    bool Failed() const { return failed_; }

    // Decimal integers; a text that is not one is refused, and so is a value outside [min, max].
    void Int(int id, int& value);
    void Int(int id, int& value, int min, int max);
    // Numbers with a fraction (written with "%g" when loading).
    void Float(int id, float& value);
    void Float(int id, float& value, float min, float max);
    // Texts; a positive `maxBytes` also limits the edit (EM_LIMITTEXT) and refuses a longer text.
    void Text(int id, std::string& value, int maxBytes = 0);
    // Check boxes and radio buttons: 0 or 1.
    void Check(int id, int& value);

private:
    void Fail(int id, const std::string& message);

    HWND dialog_;
    bool save_;
    bool failed_ = false;
};

} // namespace plat::win
