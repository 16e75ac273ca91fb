#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ModelCoreExport.h"

// A placement path names an instance by the chain of placement IDs that leads from the
// document's default top prototype down to it. The forms in which libraries keep paths
// differ; each form has its own explicit parse and format pair here.
//
// Decimal form (the one ModelCore reads and writes): "PATH|0" names the default top
// prototype itself; each further "|<id>" selects a child instance one level down, the
// ID written as a signed 32-bit decimal number.
class MODELCORE_API Mox_PlacementPath {
public:
    Mox_PlacementPath() = default;
    explicit Mox_PlacementPath(std::vector<std::uint32_t> levels) : m_levels(std::move(levels)) {}

    const std::vector<std::uint32_t>& Levels() const { return m_levels; }
    bool IsTop() const { return m_levels.empty(); }
    std::size_t Depth() const { return m_levels.size(); }
    // The path one level down, and the path one level up (the top stays the top).
    Mox_PlacementPath Child(std::uint32_t placementID) const;
    Mox_PlacementPath Parent() const;

    bool operator==(const Mox_PlacementPath& other) const { return m_levels == other.m_levels; }
    bool operator!=(const Mox_PlacementPath& other) const { return !(*this == other); }

    // ---- decimal form ----
    static const wchar_t* DecimalTop() { return L"PATH|0"; }

    // "PATH|0" followed by "|<id>" per level.
    std::wstring ToDecimalText() const;
    // Appends one level to a path text: "<parent>|<id>"; an empty parent stands for "PATH|0".
    static std::wstring AppendDecimal(const std::wstring& parentText, std::uint32_t placementID);
    // True for "PATH|0" and for the empty text, which stands for it.
    static bool IsDecimalTop(const std::wstring& text);
    // The text before the last "|"; empty when the text holds none.
    static std::wstring ParentText(const std::wstring& text);

    // The levels of a decimal path as the resolver compares them: the text is cut at every
    // "|", empty pieces do not count, the first two pieces are passed over unexamined, and
    // each further piece is read like atoi (leading blanks and a sign allowed, digits up to
    // the first other character, 0 without digits). A value outside the signed 32-bit range
    // matches no placement ID and is kept as such.
    static std::vector<std::int64_t> ParseDecimalLevels(const std::wstring& text);
    // Strict parse of the form the document builds: "PATH|0" then "|<id>" per level, each ID
    // a decimal number in the signed 32-bit range. False for anything else.
    static bool FromDecimalText(const std::wstring& text, Mox_PlacementPath& out);

    // One piece read as the resolver does (see ParseDecimalLevels).
    static std::int64_t DecimalPieceValue(const std::wstring& piece);
    // The u32 placement ID as the text shows it: formatted as a signed 32-bit number.
    static std::wstring FormatPlacementID(std::uint32_t placementID);
    // True when a level value names this placement ID (compared as signed 32-bit numbers).
    static bool LevelMatches(std::int64_t level, std::uint32_t placementID) {
        return level == static_cast<std::int64_t>(static_cast<std::int32_t>(placementID));
    }

    // ---- hexadecimal form ----
    // The levels' IDs in lower-case hexadecimal joined with "|"; empty for the top.
    std::string ToHexText() const;
    // The levels of a hexadecimal text: "0" and the empty text name the top. Otherwise the
    // text is cut at every "|" (a trailing empty piece left out, an inner one kept) and each
    // piece read as hexadecimal digits up to the first other character (0 without digits,
    // 0xffffffff past the 32-bit range).
    static std::vector<std::uint32_t> ParseHexLevels(const std::wstring& text);
    // A decimal path text ("PATH|0|12|345", or "12|345") in the hexadecimal form ("c|159"): a
    // leading "PATH" piece and the one after it are dropped, every other piece (an empty inner
    // one too) read as DecimalPieceValue reads it and held as DecimalLevelID holds it.
    static std::string DecimalTextToHexText(const std::wstring& text);
    // A decimal level value (as DecimalPieceValue gives it) as the ID it stands for: values
    // outside the signed 32-bit range are held at its ends.
    static std::uint32_t DecimalLevelID(std::int64_t level);

    // ---- animation form ----
    // The IDs in unsigned decimal joined by "\" ("12\34\5"); the top is "0". A first ID of 0
    // stands for the top itself, so "0\12" and "12" name the same instance.
    std::wstring ToEngineText() const;
    // Strict parse of the animation form: empty pieces are skipped, every other piece is an
    // unsigned decimal number below 2^32. False for anything else.
    static bool FromEngineText(const std::wstring& text, Mox_PlacementPath& out);

    // ---- scene form ----
    // "PATH|0" followed by "|<id>" per level, the IDs in lower-case hexadecimal.
    std::wstring ToSceneHexText() const;
    // Accepts "PATH|0|c|22", the bare "c|22", and "", "0" or "PATH|0" for the top; every ID
    // hexadecimal (either case) below 2^32. False for anything else.
    static bool FromSceneHexText(const std::wstring& text, Mox_PlacementPath& out);

private:
    std::vector<std::uint32_t> m_levels;
};
