// Name look-ups of network ports: a name server that does not answer costs the caller no
// more than its time limit.

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "link/netaddress.h"

namespace zorvek {
namespace {

// A look-up that hangs until the test lets it go, as a dead name server does.
struct HangingLookup {
    struct Gate {
        std::mutex Mutex;
        std::condition_variable Open;
        bool Released = false;
    };
    std::shared_ptr<Gate> SharedGate = std::make_shared<Gate>();

    AddressLookup Lookup() const
    {
        return [SharedGate = SharedGate](const HostPort&, std::vector<ResolvedAddress>&) {
            std::unique_lock lock(SharedGate->Mutex);
            SharedGate->Open.wait(lock, [&] { return SharedGate->Released; });
            return ENOENT;
        };
    }
    void Release() const
    {
        {
            std::lock_guard lock(SharedGate->Mutex);
            SharedGate->Released = true;
        }
        SharedGate->Open.notify_all();
    }
};

TEST(NetAddress, AHangingNameServerGivesUpAtTheTimeLimit)
{
    HangingLookup hanging;
    std::vector<ResolvedAddress> out;
    EXPECT_EQ(ResolveWithin({"slow.example", "2217"}, 50, out, hanging.Lookup()), ETIMEDOUT);
    int fd = -1;
    EXPECT_EQ(ConnectTcp({"slow.example", "2217"}, 50, fd, hanging.Lookup()), ETIMEDOUT);
    EXPECT_EQ(fd, -1);
    hanging.Release();  // the look-up threads end on their own
}

TEST(NetAddress, ALookUpThatAnswersGivesItsAddressesOrItsError)
{
    std::vector<ResolvedAddress> out;
    ASSERT_EQ(ResolveWithin({"127.0.0.1", "2217"}, 5000, out), 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().Family, AF_INET);

    const AddressLookup unknown = [](const HostPort&, std::vector<ResolvedAddress>&) { return ENOENT; };
    int fd = -1;
    EXPECT_EQ(ConnectTcp({"nowhere.invalid", "2217"}, 5000, fd, unknown), ENOENT);
}

} // namespace
} // namespace zorvek
