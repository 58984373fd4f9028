UTF-8
// A collection that uses every construct of the .cp format.
/* Block comments may span
   several lines. */
//!default #2 AllSolutions
//!default #3 allsolutions

// A mate in two given by piece lists, with options, tags, variants and sort indications.
1 #2 NoMirror StopOnDual THREADS 4^2 GUICHECK 3 Requires QR SH_KEYFIELD ( c4 , c1 ) SH_ZUGZWANG OFF
//#TAGS
//#miniature
//#Łódź, zażółć gęślą jaźń
//!VARIANTS
//!{Main variant} Rd4-c4[zugzwang] Kb1-a1 Rc4-c1
//!{Try} Rd4-d1 Kb1-c2
//!ENDVARIANTS
//@SortIndications: 1.Rd4-c4; ~Rd4:d1+
{
	Description:   Rook and king against the bare king — Kraków 2026  
	W: Ka3, Rd4, d5
	B: kb1
	Solution: Rd4-c4
}

/* Two keys in the expected order of White's first moves. */
2 #2 MirrorOnly STOPON3SOL STOPON4SOL USEMAINVARIANTASSORTINDICATIONS GUICHECKBESTDEFENCE
//#TAGS
//#two keys
{ D: Expected order of the first moves
  FEN: 1k6/8/8/8/4N3/5Q2/7R/3KN3
  SWM: Qf3-f7, Rh2-h7 }

3 #3 SAFEMODE RequiresSyzygy AllSolutionsRequiresSyzygy ONLYIFAVAIL BNP ALLSOLUTIONSREQUIRES RB
{
	DESC: The default clause for #3 adds AllSolutions
	WHITE: Ka3, Rg8, Ba4, Nd3, b2, e7
	BLACK: kf7, bg6
	A: e7-e8Q
}

4 #2 NOGLOBREG SCHEDULERLEVELS 3 GLOBREGMB 512 LICHESSLEVELS 2 STOPRELAXHEURISTICSONFIRSTSOLUTION
//@SomethingElse: lines like this one are comments
{
	FEN: 2Q5/8/8/3PR1K1/4R3/2B5/8/3k4
	ANSWER: Bc3-a1, Bc3-b2 Bc3-d2
}

// A selfmate stipulation (no solution given).
5 s#3
{
	Description: Stipulation example: White forces Black to mate
	WH: Ka1, Qb3, Rc2
	BL: kh8, h7
}

6 #2 THREADS 0
{
	Description: The only move of the black king leads to mate
	FEN: 8/8/8/3P4/3R4/K7/8/1k6
	ExpectedSortWhiteMovesOnly: Rd4-c4
}

// A free-play entry: a game from the initial position.
9
//#TAGS
//#opening
{
	Description: Italian game, White castles
	W: Ke1 B: ke8
	MOVES: e2-e4 e7-e5 Ng1-f3 Nb8-c6 Bf1-c4 Ng8-f6 0-0
}
// Only blanks and comments may follow the last entry.
