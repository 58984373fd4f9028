// The search context's material-gain test: the function-pointer seam by which
// the caller of CanWhiteForceMaterialGainWithTest (the heuristic verdict)
// hands the material-gain predicates the test a gain must pass, installed for
// the length of the call. A plain value, copied whole with its context; the
// pointer is private and written only by the named operations.
#pragma once

struct TChessboard;

namespace services {

// The test the gain of CanWhiteForceMaterialGainWithTest must pass (the
// position after White's gain).
using TMaterialGainTest = bool (*)(TChessboard& position);

} // namespace services

class TMaterialGainTestSlot {
public:
    // The caller installs its test for the length of its call and puts back
    // the one Install answers when the call ends.
    services::TMaterialGainTest Install(services::TMaterialGainTest test)
    {
        const services::TMaterialGainTest replaced = m_pfnTest;
        m_pfnTest = test;
        return replaced;
    }
    void Restore(services::TMaterialGainTest replaced) { m_pfnTest = replaced; }
    // No test: the automatic choice of heuristics starts a position without one.
    void Clear() { m_pfnTest = nullptr; }

    bool HasTest() const { return m_pfnTest != nullptr; }
    // Whether the position after White's gain passes the installed test; with
    // no test installed every gain passes.
    bool Accepts(TChessboard& after) const { return m_pfnTest == nullptr || m_pfnTest(after); }

private:
    services::TMaterialGainTest m_pfnTest = nullptr;
};
