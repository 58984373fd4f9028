// The check of a text file's FEN piece placements against the open
// collection: the lines whose placements the collection lacks are written to
// the input path + ".FENNotFound.txt".
#pragma once

#include <istream>
#include <string>
#include <vector>

// The complete FEN placements found in a line (each followed by a blank, a
// tab, a line feed or the line's end, a carriage return before the end
// included), in order.
std::vector<std::string> FindFENPlacements(const std::string& line);
// The next piece of the input: up to and including its line feed, at most
// 2046 characters (a CR LF line end counting as one). False at the end of the
// input.
bool ReadLinePiece(std::istream& in, std::string& piece);
// Command 218 once a file is chosen: asks, scans, writes and reports.
void CheckFENCodesOfFile(const std::wstring& path);
