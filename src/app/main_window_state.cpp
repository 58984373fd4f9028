#include "app/main_window_state.h"

#include <algorithm>

#include "app/displayed_problem.h"
#include "board/chessboard.h"

std::int8_t HighlightedSquare = -1;
std::int8_t DragOriginSquare = -1;
std::int8_t HoverSquare = -1;
bool PromotionTarget = false;
bool IllegalTarget = false;
bool BoardFlipped = false;
bool ScalingDetected = false;
bool PanelEnlarged = false;
int RightPanelTab = 0;
std::uint8_t PaletteSelection = 0;
std::int16_t ProgressPreviewIndex = -1;
std::array<std::uint8_t, 64> ProgressPreviewPlacement{};
std::atomic<int> MainVariantPlayState{0};
std::atomic<int> VariantPresentationState{0};
std::atomic<bool> RegressionTestActive{false};
std::atomic<bool> RegressionThreadBusy{false};
std::atomic<bool> DisplayedProblemBusy{false};
std::atomic<bool> StartBoardRefreshPending{false};
std::atomic<int> PeekedThreadIndex{-1};
std::atomic<std::int16_t> PeekedThreadBranch{0};
std::atomic<int> ThreadCount{1};
bool PositionSettingMode = false;
std::atomic<bool> ShellInitialised{false};
std::atomic<bool> PaintFinished{false};
std::atomic<bool> FullPaintFinished{false};
std::atomic<int> PaintInProgress{0};
std::atomic<int> ProblemsLoadedSoFar{0};

bool IsMovePlayMode()
{
    if (!PositionSettingMode)
        return true;
    const TChessboard* position = DisplayedPosition.load();
    return position && position->m_pParent != nullptr;
}

wxPoint SquareOrigin(int square, bool flipped)
{
    int file = SquareFile(square);
    int rank = SquareRank(square);
    if (flipped) {
        file = 7 - file;
        rank = 7 - rank;
    }
    return wxPoint(kBoardLeft + kSquareSize * file, 380 - kSquareSize * rank);
}

int SquareAtPoint(int x, int y, bool flipped)
{
    if (x < 0 || x > 400 || y < 31 || y > 430)
        return -1;
    int file = std::min(x / kSquareSize, 7);
    int rank = std::min((430 - y) / kSquareSize, 7);
    if (flipped) {
        file = 7 - file;
        rank = 7 - rank;
    }
    return MakeSquare(file, rank);
}

int EnlargedPanelExtra(int pliesAtStart)
{
    if (pliesAtStart <= 60)
        return 82;
    if (pliesAtStart <= 128)
        return 152;
    return 402;
}
