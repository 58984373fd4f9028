/*
 * Holds the one table that ties a resource id to an image file and its pixel size, and looks ids
 * up in it. BitmapFiles builds the table at its first call and hands out the same vector from then
 * on; FindBitmapFile walks that vector, so both give views of shared, constant data that the
 * caller must not free. Icons and bitmaps stand side by side in the table, which works because the
 * icon numbers (300 to 318) and the bitmap numbers (320 to 399) in resources/ids.h do not overlap.
 */
#include "resources/bitmaps.h"

#include "resources/ids.h"

namespace res {

// Callers may keep the reference: the vector is a function-local static, built once on first use
// and left in place until the program's statics are destroyed. Being built on demand, it can also
// be asked for while other files' globals are still being initialised. Nothing here opens an
// image, so a row with a misspelt path goes unnoticed until something loads the file.
const std::vector<TBitmapFile>& BitmapFiles()
{
    // Each row gives id, path, width and height. A new image needs both its constant in
    // resources/ids.h and a row here, since a constant alone makes FindBitmapFile return null, as
    // it does for BMP_365, BMP_368 and BMP_374. The piece rows go light before dark while the ids
    // number the dark image first, so a row's position can't be worked out from its id:
    // BMP_WHITE_PAWN_LIGHT is 343 but stands in the third row.
    static const std::vector<TBitmapFile> files = {
        {BMP_EMPTY_LIGHT, "pieces/empty_light.png", 50, 50},
        {BMP_EMPTY_DARK, "pieces/empty_dark.png", 50, 50},
        {BMP_WHITE_PAWN_LIGHT, "pieces/white_pawn_light.png", 50, 50},
        {BMP_WHITE_PAWN_DARK, "pieces/white_pawn_dark.png", 50, 50},
        {BMP_BLACK_PAWN_LIGHT, "pieces/black_pawn_light.png", 50, 50},
        {BMP_BLACK_PAWN_DARK, "pieces/black_pawn_dark.png", 50, 50},
        {BMP_WHITE_KNIGHT_LIGHT, "pieces/white_knight_light.png", 50, 50},
        {BMP_WHITE_KNIGHT_DARK, "pieces/white_knight_dark.png", 50, 50},
        {BMP_BLACK_KNIGHT_LIGHT, "pieces/black_knight_light.png", 50, 50},
        {BMP_BLACK_KNIGHT_DARK, "pieces/black_knight_dark.png", 50, 50},
        {BMP_WHITE_BISHOP_LIGHT, "pieces/white_bishop_light.png", 50, 50},
        {BMP_WHITE_BISHOP_DARK, "pieces/white_bishop_dark.png", 50, 50},
        {BMP_BLACK_BISHOP_LIGHT, "pieces/black_bishop_light.png", 50, 50},
        {BMP_BLACK_BISHOP_DARK, "pieces/black_bishop_dark.png", 50, 50},
        {BMP_WHITE_ROOK_LIGHT, "pieces/white_rook_light.png", 50, 50},
        {BMP_WHITE_ROOK_DARK, "pieces/white_rook_dark.png", 50, 50},
        {BMP_BLACK_ROOK_LIGHT, "pieces/black_rook_light.png", 50, 50},
        {BMP_BLACK_ROOK_DARK, "pieces/black_rook_dark.png", 50, 50},
        {BMP_WHITE_QUEEN_LIGHT, "pieces/white_queen_light.png", 50, 50},
        {BMP_WHITE_QUEEN_DARK, "pieces/white_queen_dark.png", 50, 50},
        {BMP_BLACK_QUEEN_LIGHT, "pieces/black_queen_light.png", 50, 50},
        {BMP_BLACK_QUEEN_DARK, "pieces/black_queen_dark.png", 50, 50},
        {BMP_WHITE_KING_LIGHT, "pieces/white_king_light.png", 50, 50},
        {BMP_WHITE_KING_DARK, "pieces/white_king_dark.png", 50, 50},
        {BMP_BLACK_KING_LIGHT, "pieces/black_king_light.png", 50, 50},
        {BMP_BLACK_KING_DARK, "pieces/black_king_dark.png", 50, 50},

        {BMP_FILES_STRIP, "images/files_strip.png", 397, 38},
        {BMP_FILES_STRIP_FLIPPED, "images/files_strip_flipped.png", 397, 38},
        {BMP_RANKS_STRIP, "images/ranks_strip.png", 28, 395},
        {BMP_RANKS_STRIP_FLIPPED, "images/ranks_strip_flipped.png", 28, 395},
        {BMP_PROMOTION_BLACK, "images/promotion_black.png", 50, 50},
        {BMP_PROMOTION_WHITE, "images/promotion_white.png", 50, 50},
        {BMP_PALETTE, "images/palette.png", 193, 55},
        {BMP_PALETTE_GRAYED, "images/palette_grayed.png", 193, 55},
        {BMP_UNDO, "images/undo.png", 29, 29},
        {BMP_VARIANT_BRANCH, "images/variant_branch.png", 13, 13},
        {BMP_MAIN_VARIANT_EQUAL, "images/main_variant_equal.png", 16, 16},
        {BMP_MAIN_VARIANT_DIFFERENT, "images/main_variant_different.png", 16, 16},
        {BMP_MAIN_VARIANT_NONE, "images/main_variant_none.png", 16, 16},
        {BMP_HAND, "images/hand.png", 34, 38},
        {BMP_HAND_GRAYED, "images/hand_grayed.png", 34, 38},
        {BMP_NEXT_PROBLEM, "images/next_problem.png", 29, 29},
        {BMP_PREVIOUS_PROBLEM, "images/previous_problem.png", 29, 29},
        {BMP_OPTIONS, "images/options.png", 26, 28},
        {BMP_REDO, "images/redo.png", 31, 31},
        {BMP_SAVE_CHANGED, "images/save_changed.png", 33, 33},
        {BMP_SAVE_UNCHANGED, "images/save_unchanged.png", 33, 33},
        {BMP_START, "images/start.png", 51, 39},
        {BMP_START_EXCLAMATION, "images/start_exclamation.png", 51, 39},
        {BMP_START_BOOK_EXCLAMATION, "images/start_book_exclamation.png", 51, 39},
        {BMP_START_BOOKS, "images/start_books.png", 51, 39},
        {BMP_START_BOOK, "images/start_book.png", 51, 39},
        {BMP_START_GRAYED, "images/start_grayed.png", 51, 39},
        {BMP_STOP, "images/stop.png", 51, 39},
        {BMP_RESUME, "images/resume.png", 34, 34},
        {BMP_TAG, "images/tag.png", 33, 33},
        {BMP_THREADS, "images/threads.png", 28, 33},
        {BMP_THREADS_GRAYED, "images/threads_grayed.png", 28, 33},
        {BMP_PEEKED_THREAD, "images/peeked_thread.png", 10, 11},
        {BMP_STIPULATION_ARROWS, "images/stipulation_arrows.png", 22, 30},
        {BMP_STIPULATION_ARROWS_GRAYED, "images/stipulation_arrows_grayed.png", 22, 30},
        {BMP_COMMENT_MARK, "images/comment_mark.png", 18, 15},
        {BMP_STARTUP_PICTURE, "images/startup_picture.png", 332, 480},

        {BMP_MENU_MOVE_BACK, "images/menu_move_back.png", 16, 16},
        {BMP_MENU_SAVE_VARIANT, "images/menu_save_variant.png", 16, 16},
        {BMP_MENU_POSITION_SETTING, "images/menu_position_setting.png", 16, 16},
        {BMP_MENU_NEXT_PROBLEM, "images/menu_next_problem.png", 16, 16},
        {BMP_MENU_PREVIOUS_PROBLEM, "images/menu_previous_problem.png", 16, 16},
        {BMP_MENU_OPTIONS, "images/menu_options.png", 16, 16},
        {BMP_MENU_REDO_MOVE, "images/menu_redo_move.png", 16, 16},
        {BMP_MENU_ROTATE_BOARD, "images/menu_rotate_board.png", 16, 16},
        {BMP_MENU_SAVE, "images/menu_save.png", 16, 16},
        {BMP_MENU_BEST_DEFENCE, "images/menu_best_defence.png", 16, 16},
        {BMP_MENU_SOLVE, "images/menu_solve.png", 16, 16},
        {BMP_MENU_STOP, "images/menu_stop.png", 16, 16},
        {BMP_MENU_RESUME, "images/menu_resume.png", 16, 16},
        {BMP_MENU_TAG, "images/menu_tag.png", 16, 16},

        {ICON_MAIN, "images/icon_32.png", 32, 32},
        {ICON_SMALL, "images/icon_16.png", 16, 16},
        {ICON_LARGE_BUSY, "images/icon_busy_32.png", 32, 32},
        {ICON_LARGE_PAUSED, "images/icon_paused_32.png", 32, 32},
        {ICON_BUSY_FIRST + 0, "images/busy_0.png", 16, 16},
        {ICON_BUSY_FIRST + 1, "images/busy_1.png", 16, 16},
        {ICON_BUSY_FIRST + 2, "images/busy_2.png", 16, 16},
        {ICON_BUSY_FIRST + 3, "images/busy_3.png", 16, 16},
        {ICON_BUSY_FIRST + 4, "images/busy_4.png", 16, 16},
        {ICON_BUSY_FIRST + 5, "images/busy_5.png", 16, 16},
        {ICON_BUSY_FIRST + 6, "images/busy_6.png", 16, 16},
        {ICON_BUSY_FIRST + 7, "images/busy_7.png", 16, 16},
    };
    return files;
}

// Gives the row of an image, or null for an id that has none, so callers must test the result. The
// pointer leads into the static vector, which is not changed after it is built, and so stays valid
// as long as the table does.
const TBitmapFile* FindBitmapFile(int id)
{
    // A linear scan over fewer than a hundred rows. With two rows of the same id the earlier one
    // would win and the later one could not be found.
    for (const TBitmapFile& f : BitmapFiles())
        if (f.id == id)
            return &f;
    // Reached for 0 and for other numbers outside the table. A command number that equals an image
    // number is not caught: 320 is CMD_LINK_OPEN as well as BMP_EMPTY_DARK, and it yields the row
    // of the empty dark square.
    return nullptr;
}

} // namespace res
