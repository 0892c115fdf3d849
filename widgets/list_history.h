// Undo and redo of one thumbnail list's edits. A record names positions and item indices only (a
// removed item stays in the list's item vector), so undo puts items back by index.
#pragma once

#include "platform/base/types.h"

#include <deque>
#include <utility>
#include <vector>

class YUIListWnd;

// (position, item index) pairs.
using YUIListPairs = std::vector<std::pair<int, int>>;

// Kinds, named by what applying the record does to the list.
enum YUIListActionKind : int {
    kListRemovePositions = 0, // take the listed positions out (records additions)
    kListReinsertPairs = 1,   // put the listed pairs back (records a removal, positions ascending)
    kListArrangement = 2,     // restore the listed arrangement (records a move)
    kListNothing = 3,         // CommitPending: record nothing; ApplyStep: nothing was done
};

struct YUIListAction {
    YUIListAction(int kind, YUIListPairs pairs) : kind(kind), pairs(std::move(pairs)) {}
    int kind;
    YUIListPairs pairs;
};

class YUIListHistory {
public:
    virtual ~YUIListHistory() = default;

    int SetOwner(YUIListWnd* list);
    // Empties both deques and both pending lists; the pending kind stays.
    void Clear();
    BOOL CanUndo() const { return !undo.empty(); }
    BOOL CanRedo() const { return !redo.empty(); }
    BOOL HasPending() const { return pendingKind > 0; }
    int SetPending(int kind, const YUIListPairs& pairs);
    // A new record: what could be redone no longer fits the list, so the redo deque is emptied.
    int PushAction(int kind, const YUIListPairs& pairs);
    int AddPendingInsert(int position, int itemIndex);
    // 0 without pending additions; kind 3 drops them without a record.
    int CommitPending(int kind);
    int Undo() { return ApplyStep(undo, redo); }
    int Redo() { return ApplyStep(redo, undo); }
    // Applies the newest record of `from` and keeps its inverse in `to`; the inverse's kind, or 3
    // when nothing was applied (empty, unknown kind, or a record whose positions no longer fit).
    int ApplyStep(std::deque<YUIListAction>& from, std::deque<YUIListAction>& to);

    std::deque<YUIListAction> undo;
    std::deque<YUIListAction> redo;
    YUIListPairs pending;
    YUIListPairs pendingAdditions;
    int pendingKind = 0;
    YUIListWnd* owner = nullptr;
    int lastPosition = -1;

private:
    bool Fits(const YUIListAction& action) const;
};
