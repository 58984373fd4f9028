// Cut-offs and heuristic side effects that MakeWhiteMove and MakeBlackMove
// apply at fixed steps. They prune lines in which White can no longer mate,
// keep the per-line flags other parts of the search read, and adjust the SH_
// heuristics of the line when a capture, promotion or marked defence changes
// what a heuristic assumed. A position outside a problem (move validation,
// perft) gets plain chess: none of the verdicts about mating applies to it.
#include "engine/search/make_move/make_move_hooks.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "board/black_mobility.h"
#include "board/blocking_figures.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/make_move/search_make_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_settings_of.h"
#include "board/special_heuristics.h"
#include "registers/global/register_lookup.h"
#include "board/capture_safety.h"
#include "board/locked_positions.h"
#include "board/material_patterns.h"
#include "board/pawn_races.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/short_mates/single_queen_mate.h"
#include "engine/search/short_mates/single_queen_mate_lists.h"
#include "registers/global/position_type.h"
#include "engine/search/global_register_entries.h"

namespace {

// The mate verdicts apply to positions of a problem's search only.
inline bool IsInProblemSearch(const TChessboard& p) { return p.m_pProblem != nullptr && p.m_pSearchContext != nullptr; }

inline void SwitchOff(TChessboard& p, DWORD bits) { p.m_dwSpecialHeuristics &= ~bits; }
inline void SwitchOn(TChessboard& p, DWORD bits) { p.m_dwSpecialHeuristics |= bits; }

// The man the move took on its target square, as the parent held it.
inline BYTE CapturedOnTarget(const TChessboard& p, const TMove& m)
{
    return p.m_pParent != nullptr ? p.m_pParent->m_aBoard[m.to] : static_cast<BYTE>(PIECE_EMPTY);
}

// The move that led to the parent took a man (en passant included).
bool DidPreviousMoveCapture(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    if (parent == nullptr || parent->m_pParent == nullptr || parent->m_LastMove.IsNull())
        return false;
    return parent->m_pParent->m_aBoard[parent->m_LastMove.to] != PIECE_EMPTY || parent->m_LastMove.key == 1;
}

inline BYTE PreviousPromotion(const TChessboard& p)
{
    return p.m_pParent != nullptr ? p.m_pParent->m_LastMove.Promotion() : 0;
}

int LastSquareOf(const TChessboard& p, BYTE piece)
{
    for (int square = 63; square >= 0; --square)
        if (p.m_aBoard[square] == piece)
            return square;
    return -1;
}

int FirstBlackPawn(const TChessboard& p)
{
    for (int square = 0; square < 64; ++square)
        // Marked or not: the relaxation asks for any black pawn near its first rank.
        if ((p.m_aBoard[square] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN)
            return square;
    return -1;
}

// The square of White's single bishop: the listed one when the lists are kept.
int WhiteBishopSquare(const TChessboard& p)
{
    if (p.m_bPieceSquaresValid && p.m_nWhiteBishops != 0 && p.m_aWhiteBishopSquares[0] < 64 &&
        p.m_aBoard[p.m_aWhiteBishopSquares[0]] == WHITE_BISHOP)
        return p.m_aWhiteBishopSquares[0];
    return FindFirstSquareOf(p, WHITE_BISHOP);
}

// ---- Procedure G: may this position consult the global register? ----

void SetGlobalRegisterBit(TChessboard& p, bool bOn)
{
    SetStatus(p, kStatusGlobalRegister, bOn);
}

// G4: a register of the material already in memory as a plain array.
void DecideByMaterial(TChessboard& p)
{
    const WORD plies = p.m_shPliesLeft;
    if (plies < 3 || (plies < 5 && p.m_nWhiteQueens == 0)) {
        SetGlobalRegisterBit(p, false);
        return;
    }
    SetGlobalRegisterBit(p, HasPlainLoadedGlobalRegister(GetMaterialSignature(p)));
}

// Looks the register up and releases the use at once; false when there is none.
bool LookUpWithRelease(TChessboard& p)
{
    TGlobalRegister* reg = GetGlobalRegisterForPosition(p);
    if (reg == nullptr)
        return false;
    SetGlobalRegisterBit(p, true);
    MarkGlobalRegisterUsed(reg, false);
    return true;
}

// G2: more than five men qualify only after a capture or promotion that leaves a blockade.
bool PassesBlockadeFilter(TChessboard& p, const TMove& m)
{
    if (p.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE)
        return true;
    if (p.m_shPliesLeft != p.m_shPliesAtStart && CapturedOnTarget(p, m) == PIECE_EMPTY && m.Promotion() == 0)
        return false;
    return IsQueenOnlyBlockadePosition(p, false) || IsQueenOnlyBlockadePosition(p, true);
}

enum class TListRule { LookUp, Cleared };

// G5: the single-queen-mate lists decide whether more than five men are looked up.
TListRule ApplyListRule(TChessboard& p, const TMove& m)
{
    if (p.m_shPliesLeft == p.m_shPliesAtStart)
        return TListRule::LookUp;
    if (p.m_nWhiteQueens == 0) {
        SetGlobalRegisterBit(p, false);
        return TListRule::Cleared;
    }
    const TSearchContext* ctx = p.m_pSearchContext;
    if (ctx != nullptr && CapturedOnTarget(p, m) != PIECE_EMPTY &&
        ctx->m_singleQueenState.StayList().Contains(m.to) && !ctx->m_singleQueenState.SecondList().Contains(m.to)) {
        SetGlobalRegisterBit(p, false);
        return TListRule::Cleared;
    }
    return TListRule::LookUp;
}

// The steps by the number of men, shared by both forms; true when they decided.
bool DecideByMenCount(TChessboard& p, const TMove& m, bool bBlockadeFilter)
{
    const int men = CountNonKingMen(p);
    if (men == 0) {
        SetGlobalRegisterBit(p, false);
        return true;
    }
    if (men > 5) {
        if (bBlockadeFilter && !PassesBlockadeFilter(p, m)) {
            DecideByMaterial(p);
            return true;
        }
        return ApplyListRule(p, m) == TListRule::Cleared;
    }
    return false;
}

void DecideGlobalRegisterGated(TChessboard& p, const TMove& m, bool bListRuleOnly)
{
    if (p.m_shPliesLeft < 11 || SolveSettingsOf(p).maxMemRatioForPrecalculatedData == 0) {
        DecideByMaterial(p);
        return;
    }
    if (DecideByMenCount(p, m, !bListRuleOnly))
        return;
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(p);
    if (reg == nullptr) {
        DecideByMaterial(p);
        return;
    }
    // A register that reads the disk per lookup pays off only with many plies left.
    SetGlobalRegisterBit(p, !IsGlobalRegisterReadingDisk(reg) || p.m_shPliesLeft >= 13);
    MarkGlobalRegisterUsed(reg, false);
}

void DecideGlobalRegister(TChessboard& p, const TMove& m, bool bListRuleOnly = false)
{
    const TSearchContext* ctx = p.m_pSearchContext;
    if (ctx == nullptr || ctx->m_quickerMateState.QuickerMateNesting() == 0 || ctx->m_quickerMateState.QuickerMateExtraGain() == 0) {
        DecideGlobalRegisterGated(p, m, bListRuleOnly);
        return;
    }
    if (SolveSettingsOf(p).maxMemRatioForPrecalculatedData == 0) {
        DecideByMaterial(p);
        return;
    }
    if (DecideByMenCount(p, m, true))
        return;
    if (!LookUpWithRelease(p))
        DecideByMaterial(p);
}

// ---- Pieces of the white hooks ----

inline bool HasOnlyOneBishopOfficer(const TChessboard& p)
{
    return p.m_nWhiteBishops == 1 && p.m_nWhiteRooks == 0 && p.m_nWhiteKnights == 0 && p.m_nWhiteQueens == 0;
}

// W4 and B5: the key field follows a listed figure that left its place next to it.
void DropKeyFieldNextTo(TChessboard& p, int square, BYTE man)
{
    const TSearchContext* ctx = p.m_pSearchContext;
    if (!(p.m_dwSpecialHeuristics & SH_KEYFIELD) || ctx == nullptr || ctx->m_heuristicParams.KeyFieldSquare() >= 64)
        return;
    const BYTE type = PieceType(man);
    if (KingDistance(ctx->m_heuristicParams.KeyFieldSquare(), square) != 1 || (type != TYPE_ROOK && type != TYPE_QUEEN))
        return;
    SwitchOff(p, SH_KEYFIELD);
    ClearMark(p, kMarkKeyField);
    RecomputeHeurParams(p);
}

// The quick mate test of the knights-only rule: the black king in check cannot
// escape and the checker can neither be taken by the king nor by another man.
bool IsCheckQuickMate(TChessboard& p)
{
    const int checker = p.m_chBlackKingChecker;
    if (checker == NO_CHECKER || p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank))
        return false;
    if (checker == DOUBLE_CHECK)
        return true;
    const int king = p.BlackKingSquare();
    if (KingDistance(checker, king) == 1 && !p.IsSquareAttackedByWhite(SquareFile(checker), SquareRank(checker)))
        return false;
    BYTE attacker = 0;
    return !p.FindUnpinnedBlackAttackerExceptKing(SquareFile(checker), SquareRank(checker), &attacker);
}

// W6: White is left with at most two knights against a king with heavy pieces at most.
bool ApplyKnightsOnlyRule(TChessboard& p)
{
    if (p.m_shPliesLeft <= 1 || p.m_nWhitePawns != 0 || p.m_nBlackPawns != 0 || p.m_nWhiteBishops != 0 ||
        p.m_nWhiteRooks != 0 || p.m_nWhiteQueens != 0 || p.m_nWhiteKnights > 2)
        return true;
    if (p.m_nBlackBishops != 0 || p.m_nBlackKnights != 0)
        return true;
    const int king = p.BlackKingSquare();
    if (king < 0)
        return true;
    const bool bInCheck = p.m_chBlackKingChecker != NO_CHECKER;
    if (p.m_nBlackQueens == 0 && p.m_nBlackRooks == 0)
        return p.m_nWhiteKnights == 2 && IsEdgeSquare(king) && bInCheck &&
               !p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank);
    if (p.m_nBlackRooks == 0) {
        if (IsCornerSquare(king) && bInCheck)
            return true;
        return IsCheckQuickMate(p);
    }
    if (IsCornerSquare(king))
        return !p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank);
    return IsCheckQuickMate(p);
}

// W7: a captured black piece may make the king-edge heuristics too strict.
void RelaxKingEdgeHeuristics(TChessboard& p, BYTE captured)
{
    const TSearchContext* ctx = p.m_pSearchContext;
    if (ctx == nullptr || !ctx->m_heuristicParams.DynamicRelaxation() || PieceType(captured) == TYPE_PAWN)
        return;
    const DWORD mask = p.m_dwSpecialHeuristics;
    const bool bEdge = (mask & SH_KEEPKINGONTHEEDGE) != 0;
    const bool bSurrounded = (mask & SH_ASSERTBLACKKINGSURROUNDED) != 0;
    if (bEdge || bSurrounded) {
        if (p.m_shPliesLeft <= 9 || (bEdge && ctx->m_heuristicParams.EdgeStrict()))
            return;
        if (p.m_nWhiteQueens == 0 && p.m_nWhiteRooks == 0)
            return;
        const int blackMinors = p.m_nBlackBishops + p.m_nBlackKnights;
        const bool bWeakBlack = BlackOfficers(p) == 0 || (BlackOfficers(p) == 1 && blackMinors == 1 && p.m_nWhiteQueens != 0);
        // The root's immobility search met black figures shut in (or never counted them).
        if (!bWeakBlack || ctx->m_immobilityState.ImmobileBlackPieces() == 0)
            return;
        if (bSurrounded || (p.m_nWhiteQueens == 0 && (p.m_nBlackPawns >= 5 || CountBlackPawnsNearBlackKing(p) >= 3))) {
            // Black had queens or rooks at the root, as the automatic choice counted them.
            if (ctx->m_choiceState.RootBlackHeavyCount() == 0)
                return;
            const bool bKingsNear = p.WhiteKingSquare() >= 0 && p.BlackKingSquare() >= 0 &&
                                    KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= 3;
            if (!(WhiteOfficers(p) > 1 || (p.m_nWhiteQueens != 0 && bKingsNear)))
                return;
        }
        if (CanBlackCaptureWhiteQueenOrRook(p, NO_SQUARE))
            return;
        const int pawn = FirstBlackPawn(p);
        if (pawn >= 0 && pawn <= 15)
            return;
        if (bSurrounded) {
            SwitchOff(p, SH_ASSERTBLACKKINGSURROUNDED);
        } else {
            SwitchOff(p, SH_KEEPKINGONTHEEDGE);
            SwitchOn(p, SH_KEEPKINGWITHINEXTEDGE);
        }
        if (p.m_nWhiteQueens + p.m_nWhiteRooks == 1)
            SwitchOn(p, SH_SAVEQUEENROOK);
        RecomputeHeurParams(p);
        return;
    }
    if ((mask & SH_CAPTUREKNIGHT) && captured == BLACK_KNIGHT) {
        SwitchOff(p, SH_KEEPKINGWITHINEXTEDGE | SH_CAPTUREKNIGHT);
        RecomputeHeurParams(p);
    }
}

// W8: a new queen checking along the king's line with help around lifts the king-zone heuristics.
void RelaxOnCheckingQueenPromotion(TChessboard& p, const TMove& m, TQueenPromotionCheck queenCheck)
{
    const TSearchContext* ctx = p.m_pSearchContext;
    if (m.Promotion() != TYPE_QUEEN || ctx == nullptr)
        return;
    const DWORD zone = SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE | SH_KEEPKINGONTHEEDGE;
    const DWORD on = p.m_dwSpecialHeuristics & zone;
    if (on == 0 || (on == SH_KEEPKINGONTHEEDGE && ctx->m_heuristicParams.EdgeStrict()))
        return;
    if (WhiteOfficers(p) < 2 || ctx->m_choiceState.AutomaticChoiceRunning() != 0)
        return;
    const int king = p.BlackKingSquare();
    if (king < 0 || (SquareFile(king) != SquareFile(m.to) && SquareRank(king) != SquareRank(m.to)))
        return;
    // The queen checks on its own, or (in the search) beside a check it uncovered (a double check).
    const bool bQueenChecks = p.m_chBlackKingChecker == m.to ||
                              (queenCheck == TQueenPromotionCheck::AloneOrInDoubleCheck &&
                               p.m_chBlackKingChecker == DOUBLE_CHECK && IsLineClear(p, m.to, king));
    if (!bQueenChecks)
        return;
    const int qf = SquareFile(m.to);
    const int qr = SquareRank(m.to);
    if (KingDistance(king, m.to) == 1 && !p.IsSquareAttackedByWhite(qf, qr))
        return;
    BYTE attacker = 0;
    if (p.FindUnpinnedBlackAttackerExceptKing(qf, qr, &attacker))
        return;
    SwitchOff(p, zone);
    RecomputeHeurParams(p);
}

// ---- Pieces of the black hooks ----

// What the material rules found: the move stands, White can no longer force
// mate, or a mate test decides (two knights against a king on the edge with
// queens alone, or rooks): the test searches, so make-move leaves it owed.
enum class TMaterialVerdict { Stands, MateImpossible, MateInOneOwed, MateInTwoOwed };

// The owed mate test of the material rules, for the step after make-move.
void OweMaterialMateTest(TOwedBlackMoveCuts& owed, TMaterialVerdict verdict, const TMove& move, BYTE captured,
                         bool bFinishAfterTest)
{
    owed.materialMateTest = verdict == TMaterialVerdict::MateInOneOwed ? owed.kMateInOne : owed.kMateInTwo;
    owed.captured = captured;
    owed.bFinishAfterMateTest = bFinishAfterTest;
    owed.move = move;
}

// B6: too little white material to mate: MateImpossible when White can no longer force mate.
// The bare form of the precalculated-data searches asks at any plies left and
// counts no pawn out of reach.
TMaterialVerdict ApplyMaterialRules(TChessboard& p, BYTE captured, bool bBare = false)
{
    if ((!bBare && p.m_shPliesLeft <= 2) || p.m_nWhiteQueens != 0 || p.m_nWhiteRooks != 0 || p.m_nWhiteKnights + p.m_nWhiteBishops > 2)
        return TMaterialVerdict::Stands;
    const int king = p.BlackKingSquare();
    if (king < 0)
        return TMaterialVerdict::Stands;
    const bool bOnEdge = IsEdgeSquare(king);
    if (p.m_nWhiteKnights == 2) {
        if (p.m_nWhitePawns != 0)
            return TMaterialVerdict::Stands;
        if (p.m_nBlackPawns != 0) {
            SetMark(p, kMarkMinorMaterial);
            return TMaterialVerdict::Stands;
        }
        const int officers = BlackOfficers(p);
        if (officers == 0) {
            if (!bOnEdge || (captured == PIECE_EMPTY && !DidPreviousMoveCapture(p)))
                return TMaterialVerdict::MateImpossible;
        } else if (p.m_nBlackBishops + p.m_nBlackKnights != 0) {
            // a minor piece among Black's men: nothing to decide here
        } else if (!bOnEdge) {
            return TMaterialVerdict::MateImpossible;
        } else {
            // The mark follows when the test finds the mate.
            return p.m_nBlackRooks == 0 ? TMaterialVerdict::MateInOneOwed : TMaterialVerdict::MateInTwoOwed;
        }
        SetMark(p, kMarkMinorMaterial);
        return TMaterialVerdict::Stands;
    }
    if (p.m_nWhiteKnights == 0 && p.m_nWhiteBishops == 0)
        return (p.m_nWhitePawns == 0 || (!bBare && AreWhitePawnsOutOfReach(p))) ? TMaterialVerdict::MateImpossible
                                                                                 : TMaterialVerdict::Stands;
    if (p.m_nWhitePawns != 0)
        return TMaterialVerdict::Stands;
    if (p.m_nWhiteBishops == 1 && p.m_nWhiteKnights == 0) {
        SetMark(p, kMarkMinorMaterial);
        const int around = CountBlackMenNextToBlackKing(p);
        if (around == 0)
            return TMaterialVerdict::MateImpossible;
        if (IsCornerSquare(king) || around >= 2)
            return TMaterialVerdict::Stands;
        return (king == MakeSquare(6, 7) || king == MakeSquare(1, 7)) ? TMaterialVerdict::Stands : TMaterialVerdict::MateImpossible;
    }
    if (p.m_nWhiteKnights == 1 && p.m_nWhiteBishops == 0) {
        SetMark(p, kMarkMinorMaterial);
        const int file = SquareFile(king);
        const bool bPawnOnKingsRookFile = (file == 0 || file == 7) && HasBlackPawnOnFile(p, file);
        if (!bPawnOnKingsRookFile && BlackOfficers(p) + p.m_nBlackPawns <= 1)
            return TMaterialVerdict::MateImpossible;
        if (p.m_nBlackPawns == 0) {
            const int score = (IsCornerSquare(king) ? 2 : 0) + (bOnEdge ? 3 : 0) + CountBlackMenNextToBlackKing(p);
            const int whiteKing = p.WhiteKingSquare();
            const int needed = (whiteKing < 0 || KingDistance(whiteKing, king) > 2) ? 5 : 4;
            if (score < needed)
                return TMaterialVerdict::MateImpossible;
        }
    }
    return TMaterialVerdict::Stands;
}

// The rook pawn runs into a king in front of it that the wrong bishop cannot drive away.
bool IsWrongBishopDraw(TChessboard& p)
{
    const int pawn = LastSquareOf(p, WHITE_PAWN);
    const int king = p.BlackKingSquare();
    if (pawn < 0 || SquareRank(king) < 6 || std::abs(SquareFile(king) - SquareFile(pawn)) > 1)
        return false;
    return CountBlackMenNextToBlackKing(p) == 0 && !HasWhitePawnCapture(p);
}

// B7: the wrong-bishop flag and its draw.
TMakeMoveResult ApplyWrongBishopRule(TChessboard& p)
{
    if (HasMark(p, kMarkWrongBishop)) {
        if (p.m_nWhitePawns == 0 || p.m_nWhiteBishops != 1) {
            ClearMark(p, kMarkWrongBishop);
            return BLACK_MOVE_MADE;
        }
        return IsWrongBishopDraw(p) ? BLACK_MOVE_MATE_IMPOSSIBLE : BLACK_MOVE_MADE;
    }
    if (!HasOnlyOneBishopOfficer(p) || p.m_nWhitePawns == 0 || !AreWhitePawnsAllOnOneRookFile(p))
        return BLACK_MOVE_MADE;
    const int pawn = FindFirstSquareOf(p, WHITE_PAWN);
    const int bishop = WhiteBishopSquare(p);
    if (pawn < 0 || bishop < 0)
        return BLACK_MOVE_MADE;
    const bool bWrong = (SquareFile(pawn) == 0 && SquareColour(bishop) == 0) || (SquareFile(pawn) == 7 && SquareColour(bishop) == 1);
    if (!bWrong)
        return BLACK_MOVE_MADE;
    SetMark(p, kMarkWrongBishop);
    return IsWrongBishopDraw(p) ? BLACK_MOVE_MATE_IMPOSSIBLE : BLACK_MOVE_MADE;
}

// A black pawn one rank above the square on a neighbouring file that is free to take there.
bool IsAttackedByFreeBlackPawn(const TChessboard& p, int square)
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    if (p.m_nBlackPawns == 0 || rank >= 6)
        return false;
    for (const int side : {file - 1, file + 1}) {
        if (side < 0 || side > 7)
            continue;
        if ((p.m_aBoard[MakeSquare(side, rank + 1)] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN &&
            IsBlackMoveFreeOfPin(p, side, rank + 1, file, rank))
            return true;
    }
    return false;
}

// B9: a lone queen against a weakened Black may switch on the single-queen-mate heuristic.
bool IsSingleQueenSetUpDue(const TChessboard& p, BYTE captured)
{
    const TSearchContext* ctx = p.m_pSearchContext;
    if (ctx == nullptr || p.m_shPliesLeft <= 9 || p.m_byPassMode != 1 || p.m_nWhiteQueens != 1 || p.m_nWhitePawns != 0 ||
        p.m_nWhiteRooks != 0 || ctx->m_quickerMateState.QuickerMateNesting() != 0 || ctx->m_nesting.DeepeningNesting() != 0)
        return false;
    return captured != PIECE_EMPTY || DidPreviousMoveCapture(p) || PreviousPromotion(p) != 0;
}

} // namespace

void ApplySingleQueenSetUp(TChessboard& p, const TMove& m, BYTE captured)
{
    if (!IsSingleQueenSetUpDue(p, captured))
        return;
    if (p.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) {
        DecideGlobalRegister(p, m, true);
        return;
    }
    if (p.m_dwSpecialHeuristics & SH_FINDFORCEDMATE)
        return;
    BYTE liftedSquare = NO_SQUARE;
    BYTE lifted = 0;
    if (p.m_nWhiteBishops + p.m_nWhiteKnights != 0) {
        lifted = LiftSingleWhiteMinorPiece(p, liftedSquare);
        if (lifted == 0)
            return;
    }
    if (TrySetSingleQueenMateHeuristic(p)) {
        if (lifted == 0) {
            PrepareSingleQueenMateSquareLists(p);
            DecideGlobalRegister(p, m);
            RecomputeHeurParams(p);
        } else {
            SwitchOff(p, SH_SINGLEQUEENMATE);
            SetMark(p, kMarkSingleQueen);
            const int queen = FindFirstSquareOf(p, WHITE_QUEEN);
            const bool bBothAttacked = queen >= 0 && liftedSquare < 64 && IsAttackedByFreeBlackPawn(p, queen) &&
                                       IsAttackedByFreeBlackPawn(p, liftedSquare);
            if (!bBothAttacked)
                SwitchOn(p, SH_DONTLOSEANYFIGURES);
            RecomputeHeurParams(p);
        }
    }
    if (lifted != 0 && liftedSquare < 64)
        p.PutPiece(liftedSquare, lifted);
}

// ---- White ----

bool ApplyBareKingRule(TChessboard& p)
{
    if (p.m_nBlackPawns != 0 || BlackOfficers(p) != 0)
        return true;
    if (p.m_nWhiteQueens != 0 || p.m_nWhiteRooks != 0 || p.m_nWhitePawns != 0 || p.m_nWhiteKnights != 0) {
        SetStatus(p, kStatusBareBlackKing);
        return true;
    }
    // Bishops alone mate only as a pair on both colours.
    if (p.m_nWhiteBishops < 2)
        return false;
    bool bBothColours = false;
    if (p.m_bPieceSquaresValid && p.m_aWhiteBishopSquares[0] < 64 && p.m_aWhiteBishopSquares[1] < 64) {
        bBothColours = SquareColour(p.m_aWhiteBishopSquares[0]) != SquareColour(p.m_aWhiteBishopSquares[1]);
    } else {
        bool bLight = false;
        bool bDark = false;
        for (int square = 0; square < 64; ++square) {
            if (p.m_aBoard[square] != WHITE_BISHOP)
                continue;
            if (SquareColour(square) != 0)
                bLight = true;
            else
                bDark = true;
        }
        bBothColours = bLight && bDark;
    }
    if (!bBothColours)
        return false;
    SetStatus(p, kStatusBareBlackKing);
    return true;
}

void UpdateWrongRookPawnMarker(TChessboard& p, int to, bool bPawnMoved)
{
    const bool bRookFile = SquareFile(to) == 0 || SquareFile(to) == 7;
    if (bPawnMoved) {
        if (HasMark(p, kMarkWrongBishop)) {
            if (!bRookFile)
                ClearMark(p, kMarkWrongBishop);
            return;
        }
        if (!HasOnlyOneBishopOfficer(p) || !bRookFile)
            return;
        const int bishop = WhiteBishopSquare(p);
        if (bishop >= 0 && SquareColour(bishop) != SquareColour(MakeSquare(SquareFile(to), 7)) &&
            AreWhitePawnsAllOnOneRookFile(p))
            SetMark(p, kMarkWrongBishop);
        return;
    }
    if (!HasOnlyOneBishopOfficer(p) || p.m_nWhitePawns == 0)
        return;
    const int pawn = FindFirstSquareOf(p, WHITE_PAWN);
    const int bishop = WhiteBishopSquare(p);
    if (pawn >= 0 && bishop >= 0 && SquareColour(bishop) != SquareColour(MakeSquare(SquareFile(pawn), 7)) &&
        AreWhitePawnsAllOnOneRookFile(p))
        SetMark(p, kMarkWrongBishop);
}

bool WhiteMoveCaptureHooksBeforeRecord(TChessboard& pos, const TMove& move, BYTE, bool bPawnCapture)
{
    if (!IsInProblemSearch(pos))
        return true;
    if (!ApplyBareKingRule(pos))
        return false;
    UpdateWrongRookPawnMarker(pos, move.to, bPawnCapture);
    return true;
}

bool WhiteMoveCaptureHooksAfterRecord(TChessboard& pos, const TMove& move, BYTE captured, int capturedSquare,
                                      bool bCutOffs)
{
    // The taken figure's first entry leaves the list, which the position keeps in or out of a problem's search.
    if ((pos.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) && ReplaceFirstUnblockEntry(pos, capturedSquare, NO_SQUARE))
        DropKeyFieldNextTo(pos, move.to, CapturedOnTarget(pos, move));
    if (!IsInProblemSearch(pos))
        return true;
    DecideGlobalRegister(pos, move);
    if (bCutOffs && !ApplyKnightsOnlyRule(pos))
        return false;
    RelaxKingEdgeHeuristics(pos, captured);
    return true;
}

void WhiteMovePromotionHooks(TChessboard& pos, const TMove& move, TQueenPromotionCheck queenCheck)
{
    if (!IsInProblemSearch(pos))
        return;
    DecideGlobalRegister(pos, move);
    RelaxOnCheckingQueenPromotion(pos, move, queenCheck);
    if (HasMark(pos, kMarkWrongBishop) && !(pos.m_nWhiteBishops == 1 && pos.m_nWhitePawns != 0))
        ClearMark(pos, kMarkWrongBishop);
}

// ---- Black ----

void BlackMoveOfficerCapturedHook(TChessboard& pos, const TMove& move, BYTE captured)
{
    // The low-material status below is read only by the search's reply ordering, so it is not kept outside it.
    if (!IsInProblemSearch(pos))
        return;
    const BYTE type = PieceType(captured);
    if ((type == TYPE_ROOK || type == TYPE_QUEEN) && (move.flags & kReplyExceptionMark) &&
        (pos.m_dwSpecialHeuristics & SH_SAVEQUEENROOK)) {
        // The verdict judged this very reply: its deadline, not another's.
        const auto* handOff = pos.m_pSearchContext->m_saveQueenRookHandOffs.Find(pos.m_pParent, move);
        // A reply marked without a hand-off (the edge sections' deferral) reads the deadline its own line
        // carries, never a sibling's: a deadline keeps the line's deadline mark, none gives the retake mark.
        const WORD deadline = handOff != nullptr ? handOff->wDeadline : pos.m_wSaveQueenRookDeadline;
        if (deadline == 0) {
            SetMark(pos, kMarkSaveQueenDefault);
        } else {
            SetMark(pos, kMarkSaveQueenChosen);
            pos.m_wSaveQueenRookDeadline = deadline;
        }
        RecomputeHeurParams(pos);
    }
    if (type != TYPE_PAWN && type != TYPE_KING && !HasStatus(pos, kStatusLowMaterial) &&
        IsLowMaterialWithBlackKingUnblocked(pos))
        SetStatus(pos, kStatusLowMaterial);
}

void BlackMoveKingMovedHook(TChessboard& pos, const TMove& move, TOwedBlackMoveCuts& owed)
{
    // The key square is the search context's; outside a problem's search the mask is 0, so no answer changes.
    if (!IsInProblemSearch(pos) || !(pos.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE))
        return;
    TSearchContext* ctx = pos.m_pSearchContext;
    if (ctx->m_blackMoveSwitches.InKeyFigureTest() || ctx->m_heuristicParams.KeyFigureSquare() >= 64)
        return;
    const int key = ctx->m_heuristicParams.KeyFigureSquare();
    const int king = move.to;
    const int df = SquareFile(king) - SquareFile(key);
    const int dr = SquareRank(king) - SquareRank(key);
    const bool bOnLine = ctx->m_heuristicParams.KeyFigureIsRook() ? (df == 0 || dr == 0) : std::abs(df) == std::abs(dr);
    if (bOnLine)
        return;
    // Would a checking move of White still lead somewhere new after this king
    // move? The test searches: it is owed to the step after make-move, on the
    // position as it stands now with the move recorded and its plies spent.
    pos.m_LastMove = move;
    // A castling king gives no check itself: its rook on f8 or d8 does.
    pos.m_chWhiteKingChecker =
        makemove::ComputeCheckerAfterMove(pos, move, false, -1, makemove::CastlingRookSquareAfter(move));
    pos.m_chBlackKingChecker = NO_CHECKER;
    if (pos.m_shPliesLeft - 1 > 2) {
        TChessboard& tested = owed.keyFigureTestPosition.emplace(pos);
        tested.m_shPliesLeft = static_cast<WORD>(pos.m_shPliesLeft - 1);
        return;
    }
    // Too few plies for a checking move to lead anywhere: nothing to search.
    SwitchOff(pos, SH_KEYWHITEFIGURE);
    RecomputeHeurParams(pos);
}

void SwitchOffKeyWhiteFigure(TChessboard& pos)
{
    SwitchOff(pos, SH_KEYWHITEFIGURE);
    RecomputeHeurParams(pos);
}

TMakeMoveResult BlackMoveHooksBeforeRecord(TChessboard& pos, const TMove& move, bool bDrawCutOffs)
{
    if (!IsInProblemSearch(pos))
        return BLACK_MOVE_MADE;
    TSearchContext* ctx = pos.m_pSearchContext;
    // Outside the search (the board's and the replay's forms) the mark's edge test is for king moves only.
    if ((move.flags & kReplyExceptionMark) && (bDrawCutOffs || pos.m_aBoard[move.to] == BLACK_KING)) {
        const int distance = BlackKingEdgeDistance(pos);
        if (pos.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) {
            if (ctx->m_heuristicParams.EdgeStrict() ? !IsCornerSquare(pos.BlackKingSquare()) : distance != 0)
                SetMark(pos, kMarkEdgeException);
        }
        if ((pos.m_dwSpecialHeuristics & SH_KEEPKINGWITHINEXTEDGE) && distance > 1)
            SetMark(pos, kMarkEdgeException);
        if (HasMark(pos, kMarkEdgeException)) {
            RecomputeHeurParams(pos);
            const int m = static_cast<int>(pos.m_shPliesLeft) - 2 * static_cast<int>(ctx->m_heuristicParams.BandDeferMoves());
            ctx->m_heuristicParams.SetBandDeferCompanion(static_cast<WORD>(std::max(m, 1)));
        }
    }
    if (bDrawCutOffs && HasStatus(pos, kStatusBareBlackKing) && pos.m_nWhitePawns == 1 && pos.m_nWhiteKnights == 0 &&
        pos.m_nWhiteRooks == 0 && pos.m_nWhiteQueens == 0) {
        if (pos.m_nWhiteBishops == 0 && IsWhitePawnEndingDrawn(pos))
            return BLACK_MOVE_MATE_IMPOSSIBLE;
        if (pos.m_nWhiteBishops == 1 && IsWrongBishopRookPawnDraw(pos))
            return BLACK_MOVE_MATE_IMPOSSIBLE;
    }
    return BLACK_MOVE_MADE;
}

void BlackMoveHooksAfterPlies(TChessboard& pos, const TMove& move)
{
    // The list is the position's own, kept in or out of a problem's search, as
    // the castling rook and the pawn taken en passant keep it.
    if (!(pos.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return;
    // The listed figure is followed: the first entry on its square names its new one.
    if (ReplaceFirstUnblockEntry(pos, move.from, move.to))
        DropKeyFieldNextTo(pos, move.from, pos.m_aBoard[move.to]);
}

namespace {

// The material rules look at a move that captured, follows a minor promotion,
// or comes while a minor-piece ending or the wrong bishop is watched.
bool TriggersMaterialRules(const TChessboard& pos, BYTE captured)
{
    const BYTE previousPromotion = PreviousPromotion(pos);
    return captured != PIECE_EMPTY || HasMark(pos, kMarkMinorMaterial | kMarkWrongBishop) ||
           previousPromotion == TYPE_BISHOP || previousPromotion == TYPE_KNIGHT;
}

} // namespace

namespace {

// The steps after the material rules: the wrong bishop and the register
// decision; the single-queen set-up, which follows them, is the caller's.
TMakeMoveResult ApplyRulesAfterMaterial(TChessboard& pos, const TMove& move, TBlackMoveCutOffs cutOffs, bool bMaterialRules)
{
    if (cutOffs != TBlackMoveCutOffs::None) {
        if (bMaterialRules && ApplyWrongBishopRule(pos) == BLACK_MOVE_MATE_IMPOSSIBLE)
            return BLACK_MOVE_MATE_IMPOSSIBLE;
        if (bMaterialRules || move.Promotion() != 0)
            DecideGlobalRegister(pos, move);
    }
    return BLACK_MOVE_MADE;
}

} // namespace

TMakeMoveResult BlackMoveMaterialAndRegisterHooks(TChessboard& pos, const TMove& move, BYTE captured, TBlackMoveCutOffs cutOffs,
                                                  TOwedBlackMoveCuts& owed)
{
    if (!IsInProblemSearch(pos))
        return BLACK_MOVE_MADE;
    const bool bMaterialRules = TriggersMaterialRules(pos, captured);
    if (cutOffs == TBlackMoveCutOffs::All && bMaterialRules) {
        const TMaterialVerdict verdict = ApplyMaterialRules(pos, captured);
        if (verdict == TMaterialVerdict::MateImpossible)
            return BLACK_MOVE_MATE_IMPOSSIBLE;
        if (verdict != TMaterialVerdict::Stands) {
            // The rest waits for the mate test (BlackMoveHooksAfterMateTest).
            OweMaterialMateTest(owed, verdict, move, captured, true);
            return BLACK_MOVE_MADE;
        }
    }
    if (ApplyRulesAfterMaterial(pos, move, cutOffs, bMaterialRules) == BLACK_MOVE_MATE_IMPOSSIBLE)
        return BLACK_MOVE_MATE_IMPOSSIBLE;
    // The set-up lifts a man off the board: it is owed to the step after make-move.
    if (IsSingleQueenSetUpDue(pos, captured)) {
        owed.bSingleQueenSetUp = true;
        owed.captured = captured;
        owed.move = move;
    }
    return BLACK_MOVE_MADE;
}

TMakeMoveResult BlackMoveHooksAfterMateTest(TChessboard& pos, const TMove& move, BYTE captured)
{
    SetMark(pos, kMarkMinorMaterial);
    if (ApplyRulesAfterMaterial(pos, move, TBlackMoveCutOffs::All, true) == BLACK_MOVE_MATE_IMPOSSIBLE)
        return BLACK_MOVE_MATE_IMPOSSIBLE;
    ApplySingleQueenSetUp(pos, move, captured);
    makemove::TSearchContextHooks::ClearRepetitionEntry(pos);
    return BLACK_MOVE_MADE;
}

TMakeMoveResult BlackMoveMinorMaterialCutOff(TChessboard& pos, const TMove& move, BYTE captured, TOwedBlackMoveCuts& owed)
{
    if (pos.m_pSearchContext == nullptr || !TriggersMaterialRules(pos, captured))
        return BLACK_MOVE_MADE;
    const TMaterialVerdict verdict = ApplyMaterialRules(pos, captured, true);
    if (verdict == TMaterialVerdict::MateImpossible)
        return BLACK_MOVE_MATE_IMPOSSIBLE;
    if (verdict != TMaterialVerdict::Stands)
        OweMaterialMateTest(owed, verdict, move, captured, false);
    return BLACK_MOVE_MADE;
}

bool WhiteMoveKnightsOnlyCutOff(TChessboard& pos) { return ApplyKnightsOnlyRule(pos); }
