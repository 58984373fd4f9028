// Named move sequences stored with a problem (the main variant among them).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"

// One move of a variant: the move record, its long-notation text and the user's note.
struct TVariantMove {
    TMove m_move{};
    std::string m_text;        // long notation: "e2-e4", "Ng1-f3", "0-0"
    std::wstring m_annotation; // may be empty

    const std::string& GetText() const { return m_text; }
};

class TProblemVariant {
public:
    TProblemVariant() = default;
    explicit TProblemVariant(std::wstring name) : m_name(std::move(name)) {}
    TProblemVariant(const TProblemVariant&) = default;
    TProblemVariant(TProblemVariant&&) = default;
    TProblemVariant& operator=(const TProblemVariant& other);
    TProblemVariant& operator=(TProblemVariant&&) = default;

    // Same name, same moves (from, to, promotion) with the same annotations; texts not compared.
    bool Equals(const TProblemVariant& other) const;
    // Same move texts and annotations (and names when asked); move records not compared.
    bool IsEqual(const TProblemVariant& other, bool bCompareNames) const;

    std::vector<TVariantMove>& GetMoves() { return m_moves; }
    const std::vector<TVariantMove>& GetMoves() const { return m_moves; }
    const std::wstring& GetName() const { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }

    // Annotation of move (a - b), the difference taken as a signed 16-bit index; empty past the end.
    void GetMoveAnnotation(int a, int b, std::wstring& out) const;

    // Turns the variant into that of the left-right mirrored position. A castling move cannot be
    // mirrored: it and every later move are dropped and false is returned.
    bool MirrorFiles();

    // Text form. nameMode bit 0x80: no "{name}" header; any other non-zero nameMode writes the
    // Polish or Ukrainian main-variant name as the English one. compare1/compare2 leave out the
    // leading moves the variant shares with them. With a position the moves are played on it to
    // add check and mate marks (and, with bPositionNotation, to write the short notation).
    std::wstring ToText(bool bAnnotations, BYTE nameMode, bool bNumbering, const TProblemVariant* compare1,
                        const TProblemVariant* compare2, const TChessboard* position,
                        bool bPositionNotation) const;

    std::wstring m_name;
    std::vector<TVariantMove> m_moves;
};

using TVariantMap = std::map<std::wstring, TProblemVariant>;

// Main-variant names by language id: 0 Polish, 1 English, 2 Ukrainian.
extern const wchar_t* const g_mainVariantNames[3];
// The main-variant name of a language id; ids outside 0-2 count as English.
const wchar_t* MainVariantName(int languageId);

// MirrorFiles on every variant; false when any of them lost moves.
bool MirrorVariantMap(TVariantMap& variants);
bool AreVariantMapsEqual(const TVariantMap& a, const TVariantMap& b);
// Renames the stored main variant to the name of the given language, when another language's
// name is the one stored and the target name is not taken.
void LocaliseMainVariantName(TVariantMap& variants, int languageId);
// Suffix of a mate mark by mate kind (1 mate, 2 model mate, 3 ideal mate), in the current language.
std::wstring GetMateQualityText(BYTE mateKind);
