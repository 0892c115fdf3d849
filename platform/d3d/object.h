// Reference counting shared by every object of the layer: the count callers see (AddRef/Release) and
// the references the layer holds itself (a bound texture, a resource's hold on its device). An
// object goes when both reach zero; Release reports only the caller's count, as Direct3D does.
#pragma once

#include "platform/base/types.h"

#include <atomic>

namespace plat::d3d {

class Counted {
public:
    ULONG AddPublic() {
        total_.fetch_add(1);
        return static_cast<ULONG>(public_.fetch_add(1) + 1);
    }
    ULONG ReleasePublic() {
        long left = public_.fetch_sub(1) - 1;
        if (left == 0) {
            LastPublicReleased();
        }
        DropTotal();
        return static_cast<ULONG>(left < 0 ? 0 : left);
    }
    void Hold() { total_.fetch_add(1); }
    void Unhold() { DropTotal(); }
    long PublicCount() const { return public_.load(); }

protected:
    virtual ~Counted() = default;
    // Runs once when callers let go; the object may still be held by the layer.
    virtual void LastPublicReleased() {}

private:
    void DropTotal() {
        if (total_.fetch_sub(1) == 1) {
            delete this;
        }
    }
    std::atomic<long> total_{1};
    std::atomic<long> public_{1};
};

} // namespace plat::d3d
