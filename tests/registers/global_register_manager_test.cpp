#include "registers/global/global_register.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include "registers/global/position_type.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kQRr = 0x24E;
constexpr std::uint64_t kNNn = 0x449 * 2;

// The manager is process-wide: each test starts and ends with it empty and
// with a loader that counts its calls.
class GlobalRegisterManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        Manager().Reset(false);
        // The loader runs on whichever thread makes the first request, and it counts the call
        // before it sleeps, so a test can tell that a load has begun while it is still under way.
        Manager().SetLoader([this](TGlobalRegister& reg, bool, bool) {
            ++m_loads;
            std::this_thread::sleep_for(m_loadTime);
            return reg.GetKey() != kNNn; // NNn stands for a type whose files are absent
        });
    }
    void TearDown() override
    {
        // The loader captures this fixture, and the manager outlives it, so the loader is replaced
        // before the fixture is destroyed.
        Manager().SetLoader({});
        // Some tests end with uses still counted (RequestsThatLoadNothing leaves 2), so the
        // clearing here cannot depend on their being given back.
        Manager().Reset(false);
    }
    static TGlobalRegisterManager& Manager() { return TGlobalRegisterManager::Instance(); }
    static TGlobalRegisterRequest Request(std::uint64_t key)
    {
        TGlobalRegisterRequest request;
        request.key = key;
        // Five men are the two kings, which the key leaves out, plus the three pieces of QRr or
        // NNn.
        request.men = 5;
        return request;
    }

    std::atomic<int> m_loads{0};
    // Not atomic, so a test sets it before it starts any thread that loads.
    std::chrono::milliseconds m_loadTime{0ms};
};

// The memory a register reports is the bytes its table takes: one element
// per index, two bytes each in a table of two-byte elements, a quarter of a
// byte in the 2-bit form.
TEST(GlobalRegisterMemory, SizeIsTheBytesOfItsTable)
{
    constexpr std::uint64_t kQRrn = 0x1279 * 2; // six men
    struct TMemoryCase {
        const char* name;
        std::uint64_t key;
        bool bTwoBitTable;
        BYTE elementSize;
        std::uint64_t bytes;
    };
    // The ull suffix keeps the product in 64 bits: 10 * 64^4 is 167772160, but the six-men count,
    // 10737418240, no longer fits in 32 bits.
    const std::uint64_t fiveMen = 10ull * 64 * 64 * 64 * 64;
    const std::uint64_t sixMen = fiveMen * 64;
    const TMemoryCase cases[] = {
        {"five men, one-byte elements", kQRr, false, 1, fiveMen},
        {"six men, one-byte elements", kQRrn, false, 1, sixMen},
        {"six men, two-byte elements", kQRrn, false, 2, 2 * sixMen},
        {"six men, 2-bit table", kQRrn, true, 1, sixMen / 4},
        {"six men, 2-bit table with a two-byte value file", kQRrn, true, 2, sixMen / 4},
    };
    for (const TMemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGlobalRegister reg(c.key);
        ASSERT_EQ(reg.GetIndexCount(), c.key == kQRr ? fiveMen : sixMen);
        // The fields are set by hand, as the size follows from them and the index count without
        // any load. In the last case the 2-bit form decides and the element size of 2 has no
        // effect.
        reg.m_bTwoBitTable = c.bTwoBitTable;
        reg.m_byElementSize = c.elementSize;
        EXPECT_EQ(reg.GetMemorySize(), c.bytes);
    }
}

TEST_F(GlobalRegisterManager, TwoThreadsAskingForOneTypeCauseOneLoad)
{
    m_loadTime = 150ms;
    // Each thread writes its own slot, and the slots are read only after both joins.
    TGlobalRegister* got[2] = {};
    std::thread first([&] { got[0] = Manager().GetRegister(Request(kQRr)); });
    std::thread second([&] { got[1] = Manager().GetRegister(Request(kQRr)); });
    first.join();
    second.join();
    EXPECT_EQ(m_loads.load(), 1);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_TRUE(got[0]->IsLoaded());
    EXPECT_EQ(got[0]->GetTypeName(), "QRr");
    // The caller that did not load still gets a use of its own, so both must give one back.
    EXPECT_EQ(Manager().GetUses(got[0]), 2);
    MarkGlobalRegisterUsed(got[0], false);
    MarkGlobalRegisterUsed(got[1], false);
    EXPECT_EQ(Manager().GetUses(got[0]), 0);
}

TEST_F(GlobalRegisterManager, MissingTypeIsRememberedUntilReleased)
{
    EXPECT_EQ(Manager().GetRegister(Request(kNNn)), nullptr);
    EXPECT_TRUE(Manager().HasEntry(kNNn));
    EXPECT_EQ(Manager().GetRegister(Request(kNNn)), nullptr);
    // The second request is answered from the recorded entry, without calling the loader again.
    EXPECT_EQ(m_loads.load(), 1);
    std::map<std::uint64_t, TGlobalRegisterStatus> status;
    Manager().GetRegisterStatus(status);
    ASSERT_EQ(status.count(kNNn), 1u);
    EXPECT_EQ(status[kNNn].name, "NNn");
    // A size of -1 marks a missing type in the status.
    EXPECT_EQ(status[kNNn].nBytes, -1);
    Manager().ReleaseKey(kNNn);
    EXPECT_FALSE(Manager().HasEntry(kNNn));
    EXPECT_EQ(Manager().GetRegister(Request(kNNn)), nullptr);
    EXPECT_EQ(m_loads.load(), 2);
}

// The status lists the registers in key order, not by name: R (key 4) before QR (key 36).
TEST_F(GlobalRegisterManager, TheStatusListsTheRegistersInKeyOrder)
{
    // Sorted by name, QR would come before R, and QR is also requested first, so the expected
    // result can come only from the key order.
    constexpr std::uint64_t kR = 0x2 * 2, kQR = 0x12 * 2;
    (void)Manager().GetRegister(Request(kQR));
    (void)Manager().GetRegister(Request(kR));
    std::map<std::uint64_t, TGlobalRegisterStatus> status;
    Manager().GetRegisterStatus(status);
    std::vector<std::string> names;
    for (const auto& [key, s] : status)
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"R", "QR"}));
}

TEST_F(GlobalRegisterManager, WithoutItsDataEveryTypeIsMissing)
{
    Manager().SetLoader({});
    EXPECT_EQ(Manager().GetRegister(Request(kQRr)), nullptr);
    EXPECT_TRUE(Manager().HasEntry(kQRr));
    // An entry may exist without a register: HasEntry is true for a type recorded as missing,
    // while FindRegister returns null.
    EXPECT_EQ(Manager().FindRegister(kQRr), nullptr);
}

TEST_F(GlobalRegisterManager, RequestsThatLoadNothing)
{
    EXPECT_EQ(Manager().GetRegister(Request(0)), nullptr);
    TGlobalRegisterRequest eightMen = Request(kQRr);
    eightMen.men = 8;
    EXPECT_EQ(Manager().GetRegister(eightMen), nullptr);
    TGlobalRegisterRequest refused = Request(kQRr);
    refused.bFirstLoadAllowed = false;
    EXPECT_EQ(Manager().GetRegister(refused), nullptr);
    EXPECT_EQ(m_loads.load(), 0);
    // A refused first load must leave no entry. Recorded as missing, the type would be denied to
    // the permitted request below as well.
    EXPECT_FALSE(Manager().HasEntry(kQRr));
    // Once loaded, a refusing request gets it all the same.
    TGlobalRegister* reg = Manager().GetRegister(Request(kQRr));
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(Manager().GetRegister(refused), reg);
    // The refusing request counts as a use like any other once it gets the register.
    EXPECT_EQ(Manager().GetUses(reg), 2);
}

TEST_F(GlobalRegisterManager, WaitForAnotherLoadEndsWhenStopped)
{
    m_loadTime = 400ms;
    std::thread loader([&] { MarkGlobalRegisterUsed(Manager().GetRegister(Request(kQRr)), false); });
    // Waits until the other thread is inside the loader; otherwise the stopped request could
    // arrive first and would not be waiting for anyone.
    while (m_loads.load() == 0)
        std::this_thread::sleep_for(1ms);
    TGlobalRegisterRequest stopped = Request(kQRr);
    stopped.isStopped = [] { return true; };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Manager().GetRegister(stopped), nullptr);
    // The load takes 400 ms, so returning within 300 ms shows that the request gave up instead of
    // waiting it out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);
    loader.join();
    EXPECT_EQ(m_loads.load(), 1);
}

TEST_F(GlobalRegisterManager, UsesAndRelease)
{
    TGlobalRegister* reg = Manager().GetRegister(Request(kQRr));
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(Manager().AcquireRegister(reg));
    EXPECT_EQ(Manager().GetUses(reg), 2);
    MarkGlobalRegisterUsed(reg, false);
    {
        // The guard takes over the one use left and gives it back at the end of the scope: the
        // count goes from 1 to 0, with no use added by the constructor.
        TGlobalRegisterUse use(reg);
        EXPECT_EQ(use.Get(), reg);
    }
    EXPECT_EQ(Manager().GetUses(reg), 0);

    // Release waits while another thread holds a use.
    ASSERT_TRUE(Manager().AcquireRegister(reg));
    std::atomic<bool> released{false};
    std::thread releaser([&] {
        Manager().ReleaseRegister(reg, false);
        released = true;
    });
    std::this_thread::sleep_for(100ms);
    // A slow start of the releasing thread cannot make this check fail; it could only hide a
    // release that did not wait.
    EXPECT_FALSE(released.load());
    MarkGlobalRegisterUsed(reg, false);
    releaser.join();
    EXPECT_TRUE(released.load());
    EXPECT_FALSE(Manager().HasEntry(kQRr));
    // A released register can no longer be acquired.
    EXPECT_FALSE(Manager().AcquireRegister(reg));
}

TEST_F(GlobalRegisterManager, ToolUsersKeepEveryRegister)
{
    TGlobalRegister* reg = Manager().GetRegister(Request(kQRr));
    ASSERT_NE(reg, nullptr);
    MarkGlobalRegisterUsed(reg, false);
    Manager().AddFileUser("QRr", true);
    Manager().AddFileUser("QRr", true);
    // Users are counted per add: two adds and one removal leave one, so the tools are still
    // present.
    Manager().AddFileUser("QRr", false);
    EXPECT_TRUE(Manager().HasToolUsers());
    EXPECT_TRUE(Manager().AcquireRegister(reg));
    // While tool users exist, acquiring succeeds but leaves the count alone, and giving back with
    // false does not push it below 0.
    EXPECT_EQ(Manager().GetUses(reg), 0);
    MarkGlobalRegisterUsed(reg, false);
    EXPECT_EQ(Manager().GetUses(reg), 0);
    MarkGlobalRegisterUsed(reg, true);
    // Passing true does change the count under tool users, from 0 to -1, and the release below
    // still goes through on this same thread.
    EXPECT_EQ(Manager().GetUses(reg), -1);
    Manager().ReleaseRegister(reg, false); // at once, without waiting
    EXPECT_FALSE(Manager().HasEntry(kQRr));
    Manager().AddFileUser("QRr", false);
    EXPECT_FALSE(Manager().HasToolUsers());
    // Released under the tools, the register can no longer be acquired once they have ended
    // (only its address is compared).
    EXPECT_FALSE(Manager().AcquireRegister(reg));
}

// The material check of the make-moves: a register of the key loaded in
// memory as a plain array; an absent key, a type recorded as missing and a
// packed register answer no.
TEST_F(GlobalRegisterManager, APlainLoadedRegisterIsToldByItsKey)
{
    EXPECT_FALSE(Manager().HasPlainLoadedRegister(kQRr));
    TGlobalRegister* reg = Manager().GetRegister(Request(kQRr));
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(Manager().HasPlainLoadedRegister(kQRr));
    EXPECT_EQ(Manager().GetRegister(Request(kNNn)), nullptr);
    EXPECT_FALSE(Manager().HasPlainLoadedRegister(kNNn));
    reg->m_byStorageMode = kStoragePackedBuffer;
    EXPECT_FALSE(Manager().HasPlainLoadedRegister(kQRr));
    // Only the mode field was changed and no packed storage was built, so the mode is put back
    // before TearDown clears the manager.
    reg->m_byStorageMode = kStorageRawArray;
}

TEST_F(GlobalRegisterManager, ResetOfRegistersNotInUse)
{
    TGlobalRegister* held = Manager().GetRegister(Request(kQRr));
    ASSERT_NE(held, nullptr);
    TGlobalRegister* idle = Manager().GetRegister(Request(0x1157 * 2));
    ASSERT_NE(idle, nullptr);
    MarkGlobalRegisterUsed(idle, false);
    EXPECT_EQ(Manager().GetRegister(Request(kNNn)), nullptr);
    // With true, only the idle register goes; the one in use and the record of the missing type
    // both stay. With false, below, that record is dropped too.
    Manager().Reset(true);
    EXPECT_EQ(Manager().FindRegister(kQRr), held);
    EXPECT_TRUE(Manager().HasEntry(kNNn));
    EXPECT_FALSE(Manager().HasEntry(0x1157 * 2));
    MarkGlobalRegisterUsed(held, false);
    Manager().Reset(false);
    EXPECT_FALSE(Manager().HasEntry(kQRr));
    EXPECT_FALSE(Manager().HasEntry(kNNn));
}

} // namespace

namespace {

TEST(GlobalRegisterComposite, RegisterOfAnotherTypeWithTheSameKeyIsNoAnswer)
{
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    manager.Reset(false);
    manager.SetLoader([](TGlobalRegister&, bool, bool) { return true; });
    // Fixed white rooks on a2 or on b2 give the same composite key (only their
    // number enters it), but types of different names.
    TChessboard a2;
    a2.PutPiece(0, WHITE_KING);
    a2.PutPiece(3, WHITE_QUEEN);
    a2.PutPiece(8, WHITE_ROOK);
    a2.PutPiece(63, BLACK_KING);
    TChessboard b2 = a2;
    b2.PutPiece(8, PIECE_EMPTY);
    b2.PutPiece(9, WHITE_ROOK);
    TSquareList65 fixedA;
    fixedA.AddUnique(8);
    TSquareList65 fixedB;
    fixedB.AddUnique(9);
    const TSquareList65 none;
    const std::uint64_t key = GetCompositeRegisterKey(a2, fixedA, none);
    // The test rests on this collision: with different keys the second request would simply load a
    // register of its own.
    ASSERT_EQ(key, GetCompositeRegisterKey(b2, fixedB, none));
    TGlobalRegisterRequest first;
    first.key = key;
    first.position = &a2;
    first.fixedSquares = fixedA;
    first.men = 4;
    TGlobalRegister* reg = manager.GetRegister(first);
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->GetTypeName(), "KQk+Ra2");
    TGlobalRegisterRequest second = first;
    second.position = &b2;
    second.fixedSquares = fixedB;
    // The entry is found by key, but its type is Ra2 and not Rb2, so the answer is null even
    // though the loader would accept any type.
    EXPECT_EQ(manager.GetRegister(second), nullptr);
    EXPECT_EQ(manager.GetRegister(first), reg);
    // Two successful requests make two uses; the rejected one adds none and leaves the stored
    // register in place.
    EXPECT_EQ(manager.GetUses(reg), 2);
    manager.SetLoader({});
    manager.Reset(false);
}

} // namespace
