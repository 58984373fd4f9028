// Numeric ids of the program's resources: menus, commands, accelerators,
// controls, icons and bitmaps. The numbers are fixed: collection files, logs
// and the command handlers refer to them.
#pragma once

namespace res {

// ---- Menus and the accelerator table ----
inline constexpr int MENU_MAIN = 100;
// The popup ids from 105 to 119 are the arguments CreatePopupMenuById accepts. MENU_MAIN is not
// among them and yields null there, as the menu bar comes from CreateMainMenuBar.
inline constexpr int MENU_TRAY = 105;
inline constexpr int MENU_ANALYSIS_LINE = 110;  // first moves of the analysis
// Built from VariantPopupTexts rather than from a plain id list, because some items are worded
// differently here than in the menu bar.
inline constexpr int MENU_VARIANTS = 115;
inline constexpr int MENU_MOVE_COMMENT = 117;
inline constexpr int MENU_DESCRIPTION_LINK = 118;
inline constexpr int MENU_STORED_VARIANTS = 119;
inline constexpr int ACCELERATORS_MAIN = 600;

// ---- File ----
inline constexpr int CMD_OPEN_DEFAULT_FILE = 120;
inline constexpr int CMD_OPEN_SAMPLE_FILE = 121;
inline constexpr int CMD_OPEN_FILE = 122;
inline constexpr int CMD_SAVE = 123;
inline constexpr int CMD_SAVE_AS = 124;
inline constexpr int CMD_NEW_FILE = 125;
inline constexpr int CMD_APPEND_PROBLEMS = 126;
inline constexpr int CMD_REMOVE_PROBLEMS_OF_FILE = 128;
inline constexpr int CMD_EXIT = 129;
inline constexpr int CMD_SAVE_ALT = 148;

// ---- Position ----
inline constexpr int CMD_COPY_FULL_FEN = 131;
inline constexpr int CMD_COPY = 132;
inline constexpr int CMD_PASTE = 133;
inline constexpr int CMD_PASTE_MIRROR = 134;
inline constexpr int CMD_COPY_MOVES_FULL = 135;
inline constexpr int CMD_COPY_MOVES_SHORT = 136;
inline constexpr int CMD_POSITION_SETTING = 137;
inline constexpr int CMD_SWAP_COLOURS = 138;
inline constexpr int CMD_ROTATE_POSITION = 139;
// The group jumps from 139 to 208 here, as 140 and the numbers after it are Problem commands.
// Position commands therefore can't be recognised by testing a number range.
inline constexpr int CMD_UNDO_CHANGE = 208;
inline constexpr int CMD_REDO_CHANGE = 209;
inline constexpr int CMD_STIPULATION_UP = 210;
inline constexpr int CMD_STIPULATION_DOWN = 211;
inline constexpr int CMD_STIPULATION_UP10 = 212;
inline constexpr int CMD_STIPULATION_DOWN10 = 213;
// The number between this and the short form, 215, is CMD_QUICK_REGRESSION_TEST, so the two
// variant copies are not neighbours as the two move copies 135 and 136 are.
inline constexpr int CMD_COPY_VARIANTS_FULL = 214;
inline constexpr int CMD_COPY_VARIANTS_SHORT = 216;
// Left, right and up are 295 to 297, but down is 305, with the copy commands 298 and 299 right
// after up. Code that treats the four shifts alike has to name each of them.
inline constexpr int CMD_SHIFT_LEFT = 295;
inline constexpr int CMD_SHIFT_RIGHT = 296;
inline constexpr int CMD_SHIFT_UP = 297;
inline constexpr int CMD_COPY_NO_VARIANTS = 298;
inline constexpr int CMD_COPY_NO_VARIANTS_NO_TAGS = 299;
inline constexpr int CMD_SHIFT_DOWN = 305;

// ---- Problem ----
inline constexpr int CMD_SOLVE = 140;
inline constexpr int CMD_ALL_SOLUTIONS = 141;
inline constexpr int CMD_STOP = 142;
inline constexpr int CMD_PAUSE = 143;
inline constexpr int CMD_RESUME = 144;
inline constexpr int CMD_NEXT_PROBLEM = 145;
inline constexpr int CMD_PREVIOUS_PROBLEM = 146;
inline constexpr int CMD_NEW_PROBLEM = 147;
// Grouped with the Problem commands by number, but kAdvancedLayout shows it in the Advanced menu.
inline constexpr int CMD_SKIP_FIRST_MOVE = 149;
inline constexpr int CMD_MOVE_BACK = 150;
inline constexpr int CMD_REDO_MOVE = 151;
// Its menu text names F5, as that of CMD_SOLVE does. The key itself arrives as ACC_SOLVE, so
// whoever handles that id has to decide which of the two actions is meant.
inline constexpr int CMD_BEST_DEFENCE = 152;
inline constexpr int CMD_BEST_DEFENCE_THOROUGH = 153;
inline constexpr int CMD_SELECT_NUMBER = 154;
inline constexpr int CMD_SELECT_FROM_LIST = 155;
inline constexpr int CMD_FIND = 156;
inline constexpr int CMD_FIND_PREVIOUS = 157;
inline constexpr int CMD_FIND_NEXT = 158;
inline constexpr int CMD_FIRST_PROBLEM = 159;
inline constexpr int CMD_LAST_PROBLEM = 160;
inline constexpr int CMD_ADD_TAG = 161;
inline constexpr int CMD_REMOVE_TAG = 162;
inline constexpr int CMD_APPEND_TAGS = 163;
inline constexpr int CMD_SOLVE_SHOW_MAIN_VARIANT = 164;
inline constexpr int CMD_HISTORY_BACK = 167;
inline constexpr int CMD_HISTORY_FORWARD = 168;
inline constexpr int CMD_PAUSE_ONE_THREAD = 169;
// The menu bar's item, about the last move. The popup on a move uses its own id,
// CMD_MOVE_COMMENT_POPUP (290), and its own text, about the move it was opened on.
inline constexpr int CMD_MOVE_COMMENT = 176;
// 195 to 197 must stay one unbroken run with direct mate first and helpmate last: IsCheckItem
// tests the range to make these items checkable. The neighbours 194 and 198 are ordinary commands,
// so the run can't grow in place.
inline constexpr int CMD_TYPE_DIRECT_MATE = 195;
inline constexpr int CMD_TYPE_SELFMATE = 196;
inline constexpr int CMD_TYPE_HELPMATE = 197;
inline constexpr int CMD_FIND_SIMILAR = 207;

// ---- View ----
inline constexpr int CMD_ROTATE_BOARD = 190;
inline constexpr int CMD_PROGRESS_AREA_SIZE = 192;

// ---- Variant (menu bar and popup 115) ----
inline constexpr int CMD_SAVE_MAIN_VARIANT = 270;
// The popup reuses the menu bar's ids, so one handler serves both places; just the wording
// differs, through kVariantPopupWording.
inline constexpr int CMD_SAVE_VARIANT = 271;
inline constexpr int CMD_SHOW_MAIN_VARIANT = 274;
inline constexpr int CMD_ANIMATE_MAIN_VARIANT = 275;
inline constexpr int CMD_SHOW_VARIANT = 276;
inline constexpr int CMD_ANIMATE_VARIANT = 277;
inline constexpr int CMD_STOP_VARIANT_ANIMATION = 278;
// Appears in the popup only; kVariantLayout has no item for it.
inline constexpr int CMD_RENAME_VARIANT = 279;
inline constexpr int CMD_REMOVE_VARIANT = 280;

// ---- Advanced ----
inline constexpr int CMD_OPTIONS = 170;
inline constexpr int CMD_SORT_INDICATIONS = 171;
inline constexpr int CMD_PRECALCULATE = 172;
inline constexpr int CMD_MAX_MATE_NEXT = 173;
inline constexpr int CMD_MAX_MATE_PREVIOUS = 174;
inline constexpr int CMD_POSITION_INFORMATION = 175;
inline constexpr int CMD_CLEAR_TEMP_REGISTER = 177;
inline constexpr int CMD_SAVE_TEMP_REGISTER = 178;
inline constexpr int CMD_READ_TEMP_REGISTER = 179;
inline constexpr int CMD_GLOBAL_REGISTER_STATUS = 180;
inline constexpr int CMD_NEXT_POSITION_OF_TYPE = 181;
inline constexpr int CMD_PREVIOUS_POSITION_OF_TYPE = 182;
inline constexpr int CMD_POSITION_ID = 183;
inline constexpr int CMD_REGRESSION_TEST = 184;
inline constexpr int CMD_VERIFY_GENERATED_DATA = 188;
inline constexpr int CMD_VERIFY_PRECALC_FILES = 189;
inline constexpr int CMD_SAVE_TEMP_REGISTER_AS = 193;
inline constexpr int CMD_READ_TEMP_REGISTER_FROM = 194;
inline constexpr int CMD_VERIFY_PRECALC_FILES_RESUME = 199;
inline constexpr int CMD_PASTE_POSITION_BY_INDEX = 205;
inline constexpr int CMD_VERIFY_PARTIAL_DATA = 206;
inline constexpr int CMD_QUICK_REGRESSION_TEST = 215;
inline constexpr int CMD_CHECK_FEN_CODES_OF_FILE = 218;
// Although these two numbers lie among those of the accelerator commands, the menu items and the
// keys Ctrl+F5 and Ctrl+Shift+F5 share them, so there is no separate ACC_ twin to handle.
inline constexpr int CMD_HEURISTICS_AND_SOLVE = 677;
inline constexpr int CMD_HEURISTICS_AND_ALL_SOLUTIONS = 679;

// ---- Priority and processor affinity ----
inline constexpr int CMD_PRIORITY_HIGH = 200;
// The five priorities, 200 to 204, are checkable through a range test in IsCheckItem that runs
// from high to low. 205 is already CMD_PASTE_POSITION_BY_INDEX, so a further level would need a
// number elsewhere and a change to that test.
inline constexpr int CMD_PRIORITY_ABOVE_NORMAL = 201;
inline constexpr int CMD_PRIORITY_NORMAL = 202;
inline constexpr int CMD_PRIORITY_BELOW_NORMAL = 203;
inline constexpr int CMD_PRIORITY_LOW = 204;
// Processor 0 is 2000 and processor 5 is 2005; subtracting this constant from a command gives the
// processor back.
inline constexpr int CMD_AFFINITY_FIRST = 2000; // + logical processor index
// Bounds the affinity ids to 2000 up to 2063. IsCheckItem treats 2064 as an ordinary command, so
// an item for a 65th processor would not be checkable unless this number grows.
inline constexpr int kMaxAffinityProcessors = 64;

// ---- Help ----
inline constexpr int CMD_THREADS = 165;
inline constexpr int CMD_BONUS = 166;
inline constexpr int CMD_ABOUT = 185;
inline constexpr int CMD_README = 187;
inline constexpr int CMD_MANUAL = 198;

// ---- Language (never relabelled) ----
inline constexpr int CMD_LANGUAGE_POLISH = 285;
// English has to keep its place between Polish (285) and Ukrainian (287), because IsCheckItem
// tests the range from the first to the last. Their labels are fixed strings in CreateMainMenuBar,
// not rows of the text table.
inline constexpr int CMD_LANGUAGE_ENGLISH = 286;
inline constexpr int CMD_LANGUAGE_UKRAINIAN = 287;

// ---- Popup menus ----
inline constexpr int CMD_ANALYSIS_COPY_POSITION = 250;
inline constexpr int CMD_ANALYSIS_COPY_FEN = 251;
inline constexpr int CMD_ANALYSIS_NEW_INSTANCE = 252;
inline constexpr int CMD_ANALYSIS_SKIP_MOVE = 255;
inline constexpr int CMD_ANALYSIS_SWAP_WITH_NEXT = 256;
inline constexpr int CMD_ANALYSIS_MOVE_TO_END = 257;
inline constexpr int CMD_MOVE_COMMENT_POPUP = 290;
// The same number as ICON_MAIN. Commands and images are looked up in separate places, so a number
// has to be unique within its own kind only; 320, 321 and 325 below likewise reappear as piece
// bitmaps.
inline constexpr int CMD_TRAY_SHOW = 300;
inline constexpr int CMD_TRAY_CLOSE = 310;
inline constexpr int CMD_LINK_OPEN = 320;
inline constexpr int CMD_LINK_COPY = 321;
inline constexpr int CMD_EDIT_DESCRIPTION = 325;
// Entry 3 becomes command 1903. The ids from 1900 to 1999 hold a hundred entries; index 100 would
// give 2000, which is CMD_AFFINITY_FIRST.
inline constexpr int CMD_STORED_VARIANT_FIRST = 1900; // + entry index

// ---- Commands of accelerator table 600 ----
inline constexpr int ACC_COPY = 610;
// An exception to the pairs around it: kPositionLayout puts this very id into the Position menu,
// so the item and Ctrl+Shift+C send the same command.
inline constexpr int ACC_COPY_FEN = 612;
inline constexpr int ACC_PASTE = 620;
inline constexpr int ACC_FIND = 630;
inline constexpr int ACC_SELECT_NUMBER = 634;
inline constexpr int ACC_NEW_PROBLEM = 636;
inline constexpr int ACC_OPEN_FILE = 637;
inline constexpr int ACC_SAVE = 638;
inline constexpr int ACC_PROGRESS_AREA_SIZE = 639;
inline constexpr int ACC_SELECT_FROM_LIST = 640;
inline constexpr int ACC_FIND_NEXT = 653;
inline constexpr int ACC_SOLVE = 655;
inline constexpr int ACC_FIND_PREVIOUS = 673;
inline constexpr int ACC_ALL_SOLUTIONS = 675;
inline constexpr int ACC_SOLVE_SHOW_MAIN_VARIANT = 680;
inline constexpr int ACC_FIRST_PROBLEM = 685;
inline constexpr int ACC_LAST_PROBLEM = 686;
inline constexpr int ACC_NEXT_PROBLEM = 688;
inline constexpr int ACC_PREVIOUS_PROBLEM = 689;
// Bound to Ctrl+Shift+D. No menu layout contains it, so the key is the way the menu tables offer
// to reach it.
inline constexpr int ACC_DOUBTFUL_CHECK = 695;

// ---- Child controls of the main window ----
inline constexpr int CTRL_REMAINING_PLIES_CHECKBOX = 502;

// ---- Timers of the main window ----
inline constexpr int TIMER_STATUS = 10; // 250 ms while the first collection loads
inline constexpr int TIMER_PROBLEM_CLOCKS = 11; // 1 s, the clocks of running solves
inline constexpr int TIMER_BUSY_ICON = 1;         // 100 ms, the busy icon's animation

// ---- Icons ----
inline constexpr int ICON_MAIN = 300;
inline constexpr int ICON_SMALL = 301; // also the notification-area icon
inline constexpr int ICON_LARGE_BUSY = 302;   // while an engine job runs
inline constexpr int ICON_LARGE_PAUSED = 303; // while every running job is paused
// Frame n has the id 311 + n, for n from 0 to 7. A loop over the frames can therefore use
// FindBitmapFile(ICON_BUSY_FIRST + n) as long as the run has no gaps.
inline constexpr int ICON_BUSY_FIRST = 311; // 311..318, the busy animation
// Changing the count also takes a row per frame in BitmapFiles. Only 319 is left before the
// bitmaps begin at 320, so the run has room for one more frame.
inline constexpr int ICON_BUSY_COUNT = 8;

// ---- Bitmaps ----
// Pieces, 50 x 50, on dark and light squares.
inline constexpr int BMP_EMPTY_DARK = 320;
// For each piece the light image is the dark one plus 1, and the white piece is the black one plus
// 13: black bishop 321 and 322, white bishop 334 and 335. The empty square breaks the first rule,
// with dark at 320 and light at 333.
inline constexpr int BMP_BLACK_BISHOP_DARK = 321;
inline constexpr int BMP_BLACK_BISHOP_LIGHT = 322;
inline constexpr int BMP_BLACK_KING_DARK = 323;
inline constexpr int BMP_BLACK_KING_LIGHT = 324;
inline constexpr int BMP_BLACK_KNIGHT_DARK = 325;
inline constexpr int BMP_BLACK_KNIGHT_LIGHT = 326;
inline constexpr int BMP_BLACK_QUEEN_DARK = 327;
inline constexpr int BMP_BLACK_QUEEN_LIGHT = 328;
inline constexpr int BMP_BLACK_PAWN_DARK = 329;
inline constexpr int BMP_BLACK_PAWN_LIGHT = 330;
inline constexpr int BMP_BLACK_ROOK_DARK = 331;
inline constexpr int BMP_BLACK_ROOK_LIGHT = 332;
inline constexpr int BMP_EMPTY_LIGHT = 333;
inline constexpr int BMP_WHITE_BISHOP_DARK = 334;
inline constexpr int BMP_WHITE_BISHOP_LIGHT = 335;
inline constexpr int BMP_WHITE_KING_DARK = 336;
inline constexpr int BMP_WHITE_KING_LIGHT = 337;
inline constexpr int BMP_WHITE_KNIGHT_DARK = 338;
inline constexpr int BMP_WHITE_KNIGHT_LIGHT = 339;
inline constexpr int BMP_WHITE_QUEEN_DARK = 340;
inline constexpr int BMP_WHITE_QUEEN_LIGHT = 341;
inline constexpr int BMP_WHITE_PAWN_DARK = 342;
inline constexpr int BMP_WHITE_PAWN_LIGHT = 343;
inline constexpr int BMP_WHITE_ROOK_DARK = 344;
inline constexpr int BMP_WHITE_ROOK_LIGHT = 345;
// Board furniture and the right panel.
inline constexpr int BMP_FILES_STRIP = 346;          // 397 x 38
// Has the same size as the unflipped strip in the image table, as the flipped ranks strip has with
// its own counterpart.
inline constexpr int BMP_FILES_STRIP_FLIPPED = 347;
inline constexpr int BMP_RANKS_STRIP = 348;          // 28 x 395
inline constexpr int BMP_RANKS_STRIP_FLIPPED = 349;
inline constexpr int BMP_PROMOTION_BLACK = 350;      // 50 x 50, rank 1
inline constexpr int BMP_PROMOTION_WHITE = 351;      // 50 x 50, rank 8
inline constexpr int BMP_PALETTE = 352;              // 193 x 55
inline constexpr int BMP_PALETTE_GRAYED = 353;
inline constexpr int BMP_UNDO = 354;                 // 29 x 29
// The BMP_MENU_ images are the 16 x 16 pictures of menu items. MenuItemBitmapId chooses them by
// command, so a new one shows up only once it has a case there.
inline constexpr int BMP_MENU_MOVE_BACK = 355;
inline constexpr int BMP_VARIANT_BRANCH = 356;       // 13 x 13
inline constexpr int BMP_MAIN_VARIANT_EQUAL = 357;   // 16 x 16
inline constexpr int BMP_MAIN_VARIANT_DIFFERENT = 358;
inline constexpr int BMP_MAIN_VARIANT_NONE = 359;
inline constexpr int BMP_MENU_SAVE_VARIANT = 360;
inline constexpr int BMP_HAND = 361;                 // 34 x 38
inline constexpr int BMP_HAND_GRAYED = 362;
inline constexpr int BMP_MENU_POSITION_SETTING = 363;
inline constexpr int BMP_NEXT_PROBLEM = 364;         // 29 x 29
// Has no row in BitmapFiles: FindBitmapFile(365) returns null. The same goes for 368 and 374, so a
// loop over the bitmap numbers must expect gaps.
inline constexpr int BMP_365 = 365;
inline constexpr int BMP_MENU_NEXT_PROBLEM = 366;
inline constexpr int BMP_PREVIOUS_PROBLEM = 367;     // 29 x 29
inline constexpr int BMP_368 = 368;
inline constexpr int BMP_MENU_PREVIOUS_PROBLEM = 369;
inline constexpr int BMP_OPTIONS = 370;              // 26 x 28
inline constexpr int BMP_MENU_OPTIONS = 371;
inline constexpr int BMP_REDO = 372;                 // 31 x 31
inline constexpr int BMP_MENU_REDO_MOVE = 373;
inline constexpr int BMP_374 = 374;
inline constexpr int BMP_MENU_ROTATE_BOARD = 375;
inline constexpr int BMP_SAVE_CHANGED = 376;         // 33 x 33
inline constexpr int BMP_SAVE_UNCHANGED = 377;
inline constexpr int BMP_MENU_SAVE = 378;
inline constexpr int BMP_START = 379;                // start/stop button, 51 x 39
inline constexpr int BMP_START_EXCLAMATION = 380;
inline constexpr int BMP_START_BOOK_EXCLAMATION = 381;
inline constexpr int BMP_MENU_BEST_DEFENCE = 382;
inline constexpr int BMP_START_BOOKS = 383;
inline constexpr int BMP_START_BOOK = 384;
inline constexpr int BMP_START_GRAYED = 385;
inline constexpr int BMP_MENU_SOLVE = 386;
// The same 51 x 39 as the start images, so it can take their place on the button without a change
// of layout.
inline constexpr int BMP_STOP = 387;
inline constexpr int BMP_MENU_STOP = 388;
inline constexpr int BMP_RESUME = 389;               // 34 x 34
inline constexpr int BMP_MENU_RESUME = 390;
inline constexpr int BMP_TAG = 391;                  // 33 x 33
inline constexpr int BMP_MENU_TAG = 392;
inline constexpr int BMP_THREADS = 393;              // 28 x 33
inline constexpr int BMP_THREADS_GRAYED = 394;
// Serves also as the menu image of CMD_THREADS, where at 10 x 11 it is smaller than the 16 x 16 of
// the other menu images.
inline constexpr int BMP_PEEKED_THREAD = 395;        // 10 x 11
inline constexpr int BMP_STIPULATION_ARROWS = 396;   // 22 x 30
inline constexpr int BMP_STIPULATION_ARROWS_GRAYED = 397;
inline constexpr int BMP_COMMENT_MARK = 398;         // 18 x 15
inline constexpr int BMP_STARTUP_PICTURE = 399;      // 332 x 480

// ---- Heuristics dialog (controls keep the numbers the tooltips and logs name) ----
inline constexpr int DLG_HEURISTICS = 1000;
inline constexpr int HD_DONT_LET_KING_MOVE = 1010;
inline constexpr int HD_ALLOW_EXCEPTIONS = 1015;
inline constexpr int HD_KING_ON_EDGE = 1020;
inline constexpr int HD_INCL_CORNER = 1025;
inline constexpr int HD_OUT_OF_EXT_EDGE = 1030;
inline constexpr int HD_MOVE_UNLESS_ON_EDGE = 1031;
inline constexpr int HD_SURROUNDED = 1040;
inline constexpr int HD_NEAR_CORNER = 1041;
inline constexpr int HD_NEAR_CORNER_DISTANCE = 1042;
inline constexpr int HD_NEAR_CORNER_SQUARES = 1043;
inline constexpr int HD_NEAR_CORNER_MOVES = 1044;
inline constexpr int HD_SURROUNDED_STRICT = 1046;
inline constexpr int HD_KINGS_NEAR = 1050;
inline constexpr int HD_DONT_RECEDE = 1060;
inline constexpr int HD_SAVE_QUEEN_ROOK = 1070;
inline constexpr int HD_DONT_LOSE_FIGURES = 1080;
inline constexpr int HD_MAIN_DIAGONAL = 1090;
inline constexpr int HD_MAIN_DIAGONAL_SQUARE = 1091;
inline constexpr int HD_KEY_LINE = 1300;
inline constexpr int HD_KEY_LINE_FILE = 1310;
inline constexpr int HD_KEY_DIAGONAL = 1320;
inline constexpr int HD_KEY_DIAGONAL_FIRST = 1330;
inline constexpr int HD_KEY_DIAGONAL_SECOND = 1340;
// From here on the list no longer follows the numbers: 1082 belongs between HD_DONT_LOSE_FIGURES
// (1080) and HD_MAIN_DIAGONAL (1090). Search the whole block before giving a new control a number.
inline constexpr int HD_INCL_PAWNS = 1082;
inline constexpr int HD_INCL_PROMOTABLE_PAWNS = 1084;
inline constexpr int HD_QUEEN_CHECK_TWICE = 1110;
inline constexpr int HD_SINGLE_QUEEN_MATE = 1170;
inline constexpr int HD_SKIP_WORST_WHITE_MOVES = 1174;
inline constexpr int HD_REDUCTION_TO_GLOBAL_REGISTER = 1178;
inline constexpr int HD_THREE_MOVES_TO_MATE = 1180;
inline constexpr int HD_ONE_COLOR_PLAY = 1210;
inline constexpr int HD_SWEEPING_ROOK = 1211;
inline constexpr int HD_CAPTURE_KNIGHT = 1350;
inline constexpr int HD_FIND_FORCED_MATE = 1600;
inline constexpr int HD_FFM_CHECK = 1601;
inline constexpr int HD_FFM_THREAT1 = 1602;
inline constexpr int HD_FFM_1PLUS = 1603;
inline constexpr int HD_FFM_2 = 1604;
inline constexpr int HD_FFM_2PLUS = 1605;
// The HD_FFM_ numbers are not one run. They go from 1601 to 1606, then on to 1611, 1612, 1614 and
// 1631, while 1608 to 1610 belong to other controls, so a range test from 1601 to 1614 would take
// in those as well.
inline constexpr int HD_FFM_3 = 1611;
inline constexpr int HD_FFM_4 = 1612;
inline constexpr int HD_FFM_5 = 1614;
inline constexpr int HD_FFM_RELAXATIONS = 1631;
// Lies far outside the 1010 to 1631 that the other controls of the dialog span, so a loop over
// that span misses it.
inline constexpr int HD_QUICK_MODE_TEXT = 222;
inline constexpr int HD_BAND_ADVANCED_PAWN = 1407;
inline constexpr int HD_BAND_CAPTURES = 1420;
inline constexpr int HD_BAND_DEFER = 1440;
inline constexpr int HD_BAND_EXT_EDGE_ONLY = 1445;
inline constexpr int HD_BAND_SKIP_DEFER = 1450;
inline constexpr int HD_BAND_AUTOMATIC = 1452;
inline constexpr int HD_PROMOTED = 1100;
inline constexpr int HD_PROMOTED_QUEEN = 1102;
inline constexpr int HD_PROMOTED_ANY = 1104;
inline constexpr int HD_PROMOTED_STRICT = 1106;
inline constexpr int HD_UNBLOCK = 1120;
// Eight consecutive controls, the nth being 1131 + n for n from 0 to 7. The next number, 1139, is
// HD_UNBLOCK_DYNAMIC, so an index of 8 would hit that control instead.
inline constexpr int HD_UNBLOCK_FIRST_SQUARE = 1131; // 1131..1138
inline constexpr int HD_UNBLOCK_DYNAMIC = 1139;
inline constexpr int HD_SINGLE_QUEEN_TARGETS = 1172;
inline constexpr int HD_KEY_WHITE_FIGURE = 1190;
inline constexpr int HD_KEY_WHITE_FIGURE_SQUARE = 1200;
inline constexpr int HD_SEA_SNAKE = 1360;
inline constexpr int HD_SEA_SNAKE_APPROACH = 1362;
inline constexpr int HD_SEA_SNAKE_TURN_BACK = 1366;
inline constexpr int HD_SEA_SNAKE_PENDULUM1 = 1375;
inline constexpr int HD_SEA_SNAKE_PENDULUM2 = 1376;
inline constexpr int HD_SEA_SNAKE_AFTER = 1377;
// 1370 and 1371 sit inside the span of the HD_SEA_SNAKE_ numbers, 1360 to 1377. Enabling or
// disabling that group by range would also change these two.
inline constexpr int HD_ZUGZWANG = 1370;
inline constexpr int HD_ZUGZWANG_MOVES = 1371;
inline constexpr int HD_FFM_ADD_CAPTURES = 1606;
inline constexpr int HD_VERIFY_YES = 1620;
inline constexpr int HD_VERIFY_NO = 1621;
inline constexpr int HD_VERIFY_PARTIAL = 1622;
inline constexpr int HD_VERIFY_PARTIAL_EDGE = 1623;
inline constexpr int HD_RELAX = 1608;
inline constexpr int HD_FALLBACK = 1609;
inline constexpr int HD_PASS2 = 1610;
inline constexpr int HD_SORT_INDICATIONS = 1255;
inline constexpr int HD_SHOW = 1256;

} // namespace res
