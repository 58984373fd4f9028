#include "problems/variants.h"

#include <algorithm>
#include <vector>

#include "board/legality.h"
#include "board/make_move.h"
#include "board/mate_classification.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "platform/program_settings.h"

const wchar_t* const g_mainVariantNames[3] = {L"Wariant główny", L"Main variant", L"Основний варіант"};

const wchar_t* MainVariantName(int languageId)
{
    if (languageId < 0 || languageId > 2)
        languageId = 1;
    return g_mainVariantNames[languageId];
}

TProblemVariant& TProblemVariant::operator=(const TProblemVariant& other)
{
    m_name = other.m_name;
    if (this != &other)
        m_moves = other.m_moves;
    return *this;
}

bool TProblemVariant::Equals(const TProblemVariant& other) const
{
    if (m_name != other.m_name || m_moves.size() != other.m_moves.size())
        return false;
    for (std::size_t i = 0; i < m_moves.size(); ++i)
        if (!IsSameMove(m_moves[i].m_move, other.m_moves[i].m_move) ||
            m_moves[i].m_annotation != other.m_moves[i].m_annotation)
            return false;
    return true;
}

bool TProblemVariant::IsEqual(const TProblemVariant& other, bool bCompareNames) const
{
    if (bCompareNames && m_name != other.m_name)
        return false;
    if (m_moves.size() != other.m_moves.size())
        return false;
    for (std::size_t i = 0; i < m_moves.size(); ++i)
        if (m_moves[i].m_text != other.m_moves[i].m_text || m_moves[i].m_annotation != other.m_moves[i].m_annotation)
            return false;
    return true;
}

void TProblemVariant::GetMoveAnnotation(int a, int b, std::wstring& out) const
{
    const auto index = static_cast<std::int16_t>(a - b);
    if (index >= 0 && static_cast<std::size_t>(index) < m_moves.size())
        out = m_moves[static_cast<std::size_t>(index)].m_annotation;
    else
        out.clear();
}

bool TProblemVariant::MirrorFiles()
{
    for (std::size_t i = 0; i < m_moves.size(); ++i) {
        auto& vm = m_moves[i];
        if (!vm.m_text.empty() && vm.m_text[0] == '0') {
            m_moves.erase(m_moves.begin() + static_cast<std::ptrdiff_t>(i), m_moves.end());
            return false;
        }
        for (char& c : vm.m_text)
            if (c >= 'a' && c <= 'h')
                c = static_cast<char>(201 - c);
        auto mirror = [](BYTE s) { return s < 64 ? static_cast<BYTE>(s - 2 * (s % 8) + 7) : s; };
        vm.m_move.from = mirror(vm.m_move.from);
        vm.m_move.to = mirror(vm.m_move.to);
    }
    return true;
}

bool MirrorVariantMap(TVariantMap& variants)
{
    bool all = true;
    for (auto& [name, variant] : variants)
        if (!variant.MirrorFiles())
            all = false;
    return all;
}

bool AreVariantMapsEqual(const TVariantMap& a, const TVariantMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !ia->second.Equals(ib->second))
            return false;
    return true;
}

void LocaliseMainVariantName(TVariantMap& variants, int languageId)
{
    if (variants.empty())
        return;
    const std::wstring target = MainVariantName(languageId);
    if (variants.count(target) != 0)
        return;
    for (const wchar_t* oldName : g_mainVariantNames) {
        const auto it = variants.find(oldName);
        if (it == variants.end())
            continue;
        TProblemVariant moved = std::move(it->second);
        variants.erase(it);
        moved.m_name = target;
        variants[target] = std::move(moved);
        return;
    }
}

std::wstring GetMateQualityText(BYTE mateKind)
{
    if (mateKind <= 1)
        return std::wstring();
    const int lang = engine_settings::LanguageId;
    if (mateKind == 3)
        return lang == 0 ? L" mat idealny" : lang == 2 ? L" ідеальний мат" : L" ideal mate";
    return lang == 0 ? L" mat wzorowy" : lang == 2 ? L" зразковий мат" : L" model mate";
}

namespace {

std::wstring WidenAscii(const std::string& s)
{
    // Move texts are ASCII; UTF-8 sequences are passed through byte by byte as a last resort.
    return std::wstring(s.begin(), s.end());
}

// The text form cannot carry the character that closes its field: a name ends at the
// first '}', an annotation at the first ']'. They become ')' so that the text reads back.
std::wstring WithoutCloser(std::wstring text, wchar_t closer)
{
    std::replace(text.begin(), text.end(), closer, L')');
    return text;
}

bool SameMoveAt(const TProblemVariant* other, std::size_t index, const TMove& move)
{
    return other != nullptr && index < other->m_moves.size() && IsSameMove(other->m_moves[index].m_move, move);
}

// The positions a variant's moves reach from a start position, played with the
// board's make-move; dropped for the rest of the variant once a move is not a
// legal move where it is played.
class TVariantPlay {
public:
    TVariantPlay(const TChessboard* start, std::size_t moves)
    {
        if (start == nullptr)
            return;
        m_positions.reserve(moves + 1);
        m_positions.push_back(*start);
        // Plies left for every move (the check state is kept only while plies
        // remain), with the side to move and the distance to the starting ply kept.
        TChessboard& first = m_positions.back();
        const WORD room = static_cast<WORD>(2 * (moves + 1));
        first.m_shPliesLeft = static_cast<WORD>(first.m_shPliesLeft + room);
        first.m_shPliesAtStart = static_cast<WORD>(first.m_shPliesAtStart + room);
    }

    // The position after the last move played, or null once the play was dropped.
    TChessboard* Current() { return m_positions.empty() ? nullptr : &m_positions.back(); }

    // Plays the stored move; false (and the position dropped) when it is not
    // a legal move of the side to move.
    bool Play(const TMove& stored)
    {
        TChessboard* before = Current();
        if (before == nullptr)
            return false;
        const bool bWhite = before->IsWhiteToMove();
        TMove legal[kMaxMoves];
        const BYTE count = bWhite ? GenerateLegalWhiteMoves(*before, legal) : GenerateLegalBlackMoves(*before, legal);
        const TMove* end = legal + count;
        const TMove* found = std::find_if(static_cast<const TMove*>(legal), end, [&](const TMove& m) { return IsSameMove(m, stored); });
        if (found != end) {
            m_positions.push_back(*before);
            TChessboard& after = m_positions.back();
            after.m_pParent = &m_positions[m_positions.size() - 2];
            TMove move = *found;
            if ((bWhite ? MakePlainWhiteMove(after, move) : MakePlainBlackMove(after, move)) != 0)
                return true;
        }
        m_positions.clear();
        return false;
    }

private:
    std::vector<TChessboard> m_positions;
};

// The mark after a move, read from the position it reached: "x" and the mate's
// grade for a checkmate, "+" or "++" for a check, "=" when a White move
// stalemates Black.
std::wstring MarkAfterMove(TChessboard& after)
{
    if (after.IsWhiteToMove()) {
        if (after.m_chWhiteKingChecker == NO_CHECKER)
            return {};
        TMove moves[kMaxMoves];
        // The mate grades (model, ideal) are given to a mated black king only.
        if (GenerateLegalWhiteMoves(after, moves) == 0)
            return L"x" + GetMateQualityText(1);
        return after.m_chWhiteKingChecker == DOUBLE_CHECK ? L"++" : L"+";
    }
    if (after.m_chBlackKingChecker == NO_CHECKER)
        return after.IsBlackStalemated() ? L"=" : std::wstring();
    if (!after.CanBlackEscapeCheck())
        return L"x" + GetMateQualityText(static_cast<BYTE>(1 + ClassifyMate(after)));
    return after.m_chBlackKingChecker == DOUBLE_CHECK ? L"++" : L"+";
}

} // namespace

std::wstring TProblemVariant::ToText(bool bAnnotations, BYTE nameMode, bool bNumbering, const TProblemVariant* compare1,
                                     const TProblemVariant* compare2, const TChessboard* position,
                                     bool bPositionNotation) const
{
    std::wstring out;
    if ((nameMode & 0x80) == 0) {
        const bool localMain = nameMode != 0 && (m_name == g_mainVariantNames[0] || m_name == g_mainVariantNames[2]);
        out += L"{";
        out += localMain ? std::wstring(g_mainVariantNames[1]) : WithoutCloser(m_name, L'}');
        out += L"}";
    }
    TVariantPlay play(position, m_moves.size());

    bool comparing = compare1 != nullptr || compare2 != nullptr;
    bool previousWhiteLeftOut = false;
    for (std::size_t i = 0; i < m_moves.size(); ++i) {
        const TVariantMove& vm = m_moves[i];
        TChessboard* after = play.Play(vm.m_move) ? play.Current() : nullptr;
        if (comparing) {
            const bool leftOut = compare1 == nullptr || SameMoveAt(compare1, i, vm.m_move) || SameMoveAt(compare2, i, vm.m_move);
            if (leftOut) {
                previousWhiteLeftOut = (i % 2) == 0;
                continue;
            }
            comparing = false;
        }
        if (!out.empty())
            out += L" ";
        if (bNumbering) {
            const std::wstring number = std::to_wstring(i / 2 + 1);
            if (i % 2 == 0) {
                out += number + L".";
            } else {
                const bool previousAnnotated = !m_moves[i - 1].m_annotation.empty();
                if (previousAnnotated || previousWhiteLeftOut)
                    out += number + L". ...";
            }
        }
        if (after != nullptr && bPositionNotation) {
            char text[kShortMoveTextSize] = {};
            after->LastMoveToShortText(text);
            out += WidenAscii(text);
        } else {
            out += WidenAscii(vm.m_text);
        }
        if (after != nullptr)
            out += MarkAfterMove(*after);
        if (bAnnotations && !vm.m_annotation.empty())
            out += bNumbering ? L"(" + vm.m_annotation + L")" : L"[" + WithoutCloser(vm.m_annotation, L']') + L"]";
        previousWhiteLeftOut = false;
    }
    return out;
}
