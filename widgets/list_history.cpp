/*
 * Keeps two stacks of list edits and moves records between them. A new edit enters through
 * PushAction, or through AddPendingInsert calls that CommitPending gathers into one record. Undo
 * and redo are the same step with the stacks swapped: the newest record is checked against the
 * list, applied to the owner's cell map, and its inverse pushed on the other stack. SetOwner must
 * come first, since without an owner no record fits.
 */
#include "widgets/list_history.h"

#include "widgets/list_wnd.h"

#include <set>

int YUIListHistory::SetOwner(YUIListWnd* list) {
    owner = list;
    return 1;
}

void YUIListHistory::Clear() {
    undo.clear();
    redo.clear();
    pending.clear();
    pendingAdditions.clear();
    lastPosition = -1;
}

// Replaces the earlier pending pairs instead of adding to them. HasPending looks at the kind
// alone, so an empty pair list with a kind above 0 still counts as pending.
int YUIListHistory::SetPending(int kind, const YUIListPairs& pairs) {
    pending = pairs;
    pendingKind = kind;
    return 1;
}

int YUIListHistory::PushAction(int kind, const YUIListPairs& pairs) {
    undo.emplace_back(kind, pairs);
    redo.clear();
    if (!pairs.empty()) {
        lastPosition = pairs.back().first;
    }
    return 1;
}

int YUIListHistory::AddPendingInsert(int position, int itemIndex) {
    pendingAdditions.emplace_back(position, itemIndex);
    return 1;
}

int YUIListHistory::CommitPending(int kind) {
    if (pendingAdditions.empty()) {
        return 0;
    }
    if (kind != kListNothing) {
        PushAction(kind, pendingAdditions);
    }
    pendingAdditions.clear();
    return 1;
}

// Runs before ApplyStep changes anything, so a record that fails leaves the list untouched and
// stays on its stack.
bool YUIListHistory::Fits(const YUIListAction& action) const {
    if (!owner) {
        return false;
    }
    const int count = owner->GetCount();
    const int items = static_cast<int>(owner->items.size());
    switch (action.kind) {
    case kListRemovePositions: {
        std::set<int> seen;
        for (const auto& [position, index] : action.pairs) {
            if (position < 0 || position >= count || !seen.insert(position).second) {
                return false;
            }
        }
        return true;
    }
    case kListReinsertPairs: {
        // Each reinsertion lengthens the list, so the limit grows with it: with 2 cells shown,
        // pairs at positions 2 and 3 both fit, because the first raises the limit to 3.
        int grown = count;
        for (const auto& [position, index] : action.pairs) {
            if (position < 0 || position > grown || index < 0 || index >= items) {
                return false;
            }
            ++grown;
        }
        return true;
    }
    case kListArrangement:
        for (const auto& [position, index] : action.pairs) {
            if (position < 0 || position >= count || index < 0 || index >= items) {
                return false;
            }
        }
        return true;
    default:
        return false;
    }
}

int YUIListHistory::ApplyStep(std::deque<YUIListAction>& from, std::deque<YUIListAction>& to) {
    if (from.empty() || !Fits(from.back())) {
        return kListNothing;
    }
    YUIListAction action = std::move(from.back());
    from.pop_back();
    std::map<int, int>& map = owner->cellMap;
    switch (action.kind) {
    case kListRemovePositions: {
        std::set<int> removed;
        for (const auto& pair : action.pairs) {
            removed.insert(pair.first);
        }
        std::map<int, int> rebuilt;
        // Renumbers the survivors without gaps, as valid positions must run from 0 to count - 1:
        // taking 1 out of 0..3 moves 2 to 1 and 3 to 2.
        int next = 0;
        for (const auto& [position, index] : map) {
            if (!removed.count(position)) {
                rebuilt[next++] = index;
            }
        }
        map = std::move(rebuilt);
        to.emplace_back(kListReinsertPairs, action.pairs);
        break;
    }
    case kListReinsertPairs:
        for (const auto& [position, index] : action.pairs) {
            const int count = static_cast<int>(map.size());
            // Shifts from the top down so that no entry is overwritten before it is copied.
            // Inserting at 1 among 3 cells copies 2 to 3, then 1 to 2, and then fills 1. Ascending
            // pairs land where they were, since each counts on the lower ones being back.
            for (int q = count; q > position; --q) {
                map[q] = map[q - 1];
            }
            map[position] = index;
            // RemoveSelectedItems empties the selection set but leaves the item's state bits, so a
            // returning item could otherwise still be marked as selected.
            owner->DeselectItem(position, TRUE);
        }
        to.emplace_back(kListRemovePositions, action.pairs);
        break;
    default: {
        // The present arrangement has to be saved before the loop overwrites it, or the opposite
        // step would have nothing to go back to.
        to.emplace_back(kListArrangement, owner->Arrangement());
        for (const auto& [position, index] : action.pairs) {
            map[position] = index;
        }
        break;
    }
    }
    if (!to.back().pairs.empty()) {
        lastPosition = to.back().pairs.back().first;
    }
    return to.back().kind;
}
