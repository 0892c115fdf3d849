// The render pause as the panels take it: a guard that holds the engine unless an outer operation
// already does, and ends only the pause it began. Where the design hands the end of a pause to
// another operation (preset application with pause 0), the guard gives it up with HandOver.
#pragma once

class PanelPause {
public:
    PanelPause();
    ~PanelPause();
    PanelPause(const PanelPause&) = delete;
    PanelPause& operator=(const PanelPause&) = delete;

    // Whether this guard began the pause (false when an outer operation holds it).
    bool Began() const { return began_; }
    // The pause is ended by someone else from now on.
    void HandOver() { began_ = false; }

private:
    bool began_ = false;
};
